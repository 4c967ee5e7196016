#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "linuxhost/LinuxHost.h"
#include "platform/Host.h"
#include "sim/Machine.h"

namespace dw {

Result<std::unique_ptr<Host>> openConsoleHost() {
  const char* machine = std::getenv("DOZEWELL_MACHINE");
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A console placed on a simulated PC runs on it even without the variable.
  if ((machine != nullptr && *machine != '\0') || sim::locateMachineRoot(nullptr, program)) {
    return openHost();
  }
  return std::unique_ptr<Host>(std::make_unique<linuxhost::LinuxHost>());
}

}  // namespace dw
