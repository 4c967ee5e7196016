/*
 * Maps the platform's version answer to a family number, and a family number to a display name.
 * The platform id picks the branch. The major and minor numbers then narrow it, and for major 6 so
 * does the product type. Anything unmatched is unknown.
 */
#include "WindowsFamily.h"

namespace dw {

int GetWindowsFamily(const std::optional<WindowsVersion>& version) {
  if (!version) {
    return kWinUnknown;
  }
  switch (version->platformId) {
    case 0:
      return kWin32s;
    case 1:
      if (version->minor < 10) {
        return kWin95;
      }
      // A minor from 10 to 89 is 98 and a minor of 90 or more is ME; for example minor 10 gives
      // kWin98 and minor 90 gives kWinME.
      return version->minor < 90 ? kWin98 : kWinME;
    case 2:
      if (version->major <= 4) {
        return kWinNT4;
      }
      if (version->major == 5) {
        if (version->minor == 0) {
          return kWin2000;
        }
        return version->minor == 1 ? kWinXP : kWin2003;
      }
      if (version->major == 6) {
        // A missing product type counts as a workstation, so major 6 with a failed extended query
        // gives Vista; any type other than 1 gives Server 2008.
        return (!version->productType || *version->productType == 1) ? kWinVista : kWin2008;
      }
      return kWinUnknown;
    default:
      return kWinUnknown;
  }
}

std::string_view WindowsFamilyName(int family) {
  switch (family) {
    case kWin32s:
      return "Win32s";
    case kWin95:
      return "Windows 95";
    case kWin98:
      return "Windows 98";
    case kWinME:
      return "Windows ME";
    case kWinNT4:
      return "Windows NT 4";
    case kWin2000:
      return "Windows 2000";
    case kWinXP:
      return "Windows XP";
    case kWin2003:
      return "Windows Server 2003";
    case kWinVista:
      return "Windows Vista";
    case kWin2008:
      return "Windows Server 2008";
    default:
      return "Unknown Windows";
  }
}

}  // namespace dw
