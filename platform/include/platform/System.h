#pragma once

#include <cstdint>
#include <string>

#include "platform/Error.h"

namespace dw {

// The version query's answer.
struct OsVersion {
  std::uint32_t platformId = 2;  // 0 Win32s, 1 the Windows 95 family, 2 NT
  std::uint32_t major = 5;
  std::uint32_t minor = 1;
  std::uint32_t build = 2600;
  std::uint32_t productType = 1;  // 1 workstation, 2 domain controller, 3 server
  std::string servicePack;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  virtual Result<OsVersion> osVersion() = 0;
};

}  // namespace dw
