/*
 * Adds the calling process to the simulated process table unless its pid is already listed. The
 * entry records the start time (0 if unknown), the executable as a Windows path where the mapper
 * can translate it or else as the host path, and the given service name.
 */
#include "sim/OwnProcess.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "sim/Spawn.h"

namespace dw::sim {

void registerOwnProcess(const Machine& machine, const ProcessTable& processes,
                        const std::string& service) {
  const pid_t pid = ::getpid();
  for (const auto& p : processes.list()) {
    if (p.pid == pid) {
      return;
    }
  }
  std::error_code ec;
  // A read error is left in ec and yields an empty path, which is then recorded as is.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  processes.add({pid, processStartTime(pid).value_or(0),
                 machine.paths().toWindows(exe).value_or(exe.string()), "", service});
}

}  // namespace dw::sim
