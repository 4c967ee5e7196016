#pragma once

#include <cstdint>
#include <string>

#include "platform/Error.h"

namespace dw {

struct AuthorizedApplication {
  std::string imagePath;  // the program's full path
  std::string name;
  std::uint32_t scope = 0;      // 0 all networks
  std::uint32_t ipVersion = 2;  // 2 any
  bool enabled = true;
};

// The firewall's automation object. Machines without it give CallNotImplemented; the caller then
// writes the firewall's authorised-applications registry lists itself.
class Firewall {
 public:
  virtual ~Firewall() = default;
  // Adds the application to the current profile's authorised applications.
  virtual Result<void> addAuthorizedApplication(const AuthorizedApplication& application) = 0;
};

}  // namespace dw
