#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Error.h"

namespace dw {

class AccessToken;

// A process this program started.
class Process {
 public:
  virtual ~Process() = default;
  virtual std::uint32_t pid() const = 0;
  // Waits until the process has ended and gives its exit code.
  virtual Result<std::uint32_t> wait() = 0;
  virtual bool running() = 0;
};

struct ProcessStart {
  std::string program;    // full path of the program file
  std::string arguments;  // the rest of the command line
  bool showWindow = true;
  const AccessToken* user = nullptr;  // run as this user in the user's session; null: as ourselves
};

// Starts programs of the machine.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // FileNotFound when the program is missing, AccessDenied, PrivilegeNotHeld when the caller may
  // not start a process as another user.
  virtual Result<std::unique_ptr<Process>> start(const ProcessStart& request) = 0;
};

}  // namespace dw
