#pragma once

#include <optional>
#include <string_view>

namespace dw {

// The answer of the platform's version query that the classification looks at.
struct WindowsVersion {
  unsigned platformId = 2;  // 0 Win32s, 1 Windows 9x, 2 NT
  unsigned major = 0;
  unsigned minor = 0;
  // The extended query's product type (1 workstation, 2 domain controller, 3 server); none when
  // that query failed.
  std::optional<unsigned> productType;
};

enum WindowsFamily : int {
  kWinUnknown = 0,
  kWin32s = 1,
  kWin95 = 2,
  kWin98 = 3,
  kWinME = 4,
  kWinNT4 = 5,
  kWin2000 = 6,
  kWinXP = 7,
  kWin2003 = 9,
  kWinVista = 10,
  kWin2008 = 11,
};

// 0 unknown ... 11 Windows Server 2008; none as input means the version query failed.
[[nodiscard]] int GetWindowsFamily(const std::optional<WindowsVersion>& version);

// A display name of the family, as the debug log's header shows it.
[[nodiscard]] std::string_view WindowsFamilyName(int family);

// The 9x family (2 to 4).
[[nodiscard]] inline bool IsWindows9x(int family) {
  return family >= kWin95 && family <= kWinME;
}

}  // namespace dw
