#include <unistd.h>

#include <cctype>
#include <system_error>

#include "platform/Processes.h"
#include "platform/Sessions.h"
#include "sim/CommandLine.h"
#include "sim/MachineRuntime.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"
#include "sim/Text.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

class SimProcess : public Process {
 public:
  explicit SimProcess(pid_t pid) : pid_(pid), start_(processStartTime(pid)) {}

  std::uint32_t pid() const override { return static_cast<std::uint32_t>(pid_); }

  // The process is not our child (it belongs to the machine), so its exit code is not ours to
  // collect: an ended process reports 0.
  Result<std::uint32_t> wait() override {
    while (running()) {
      waitForExit(pid_, -1);
    }
    return 0u;
  }

  bool running() override { return start_ && processStartTime(pid_) == start_; }

 private:
  pid_t pid_;
  std::optional<std::uint64_t> start_;
};

class SimProcessLauncher : public ProcessLauncher {
 public:
  explicit SimProcessLauncher(Machine machine)
      : machine_(std::move(machine)), runtime_(machine_.root()) {}

  Result<std::unique_ptr<Process>> start(const ProcessStart& request) override {
    if (!runtime_.isOn()) {
      return sysError(errc::NotReady);
    }
    // The program may be named in the machine's own form or as a file of its root; either way
    // it must be a file of this machine.
    auto image = isWindowsPath(request.program) ? machine_.paths().toHost(request.program)
                                                : Result<fs::path>(fs::path(request.program));
    if (!image) {
      return image.error();
    }
    const auto windowsName = machine_.paths().toWindows(image.value());
    std::error_code ec;
    if (!windowsName || !fs::is_regular_file(image.value(), ec)) {
      return SysError{errc::FileNotFound, systemMessage(errc::FileNotFound)};
    }

    auto args = splitCommandLine("\"" + *windowsName + "\" " + request.arguments);
    // Without a token the program runs as its starter, whose identity it inherits.
    const std::string sid = request.user ? request.user->userSid() : processSid();
    SpawnRequest spawn;
    spawn.image = image.value();
    spawn.args = std::move(args);
    spawn.environment = {{"DOZEWELL_MACHINE", machine_.root().string()},
                         {"DOZEWELL_SID", sid},
                         {"DOZEWELL_SERVICE", ""}};
    // Nobody is there to read what it prints: it goes to the machine's log folder.
    const fs::path logs = runtime_.runFolder() / "log";
    fs::create_directories(logs, ec);
    spawn.output = logs / (toLower(image.value().stem().string()) + ".log");
    const Spawned spawned = spawnDetached(spawn);
    if (spawned.error != 0) {
      return spawnError(spawned.error, *windowsName);
    }
    runtime_.processes().add(
        {spawned.pid, processStartTime(spawned.pid).value_or(0), *windowsName, sid, ""});
    return std::unique_ptr<Process>(std::make_unique<SimProcess>(spawned.pid));
  }

 private:
  static bool isWindowsPath(const std::string& path) {
    return path.find('\\') != std::string::npos ||
           (path.size() >= 2 && path[1] == ':' &&
            std::isalpha(static_cast<unsigned char>(path[0])));
  }

  Machine machine_;
  MachineRuntime runtime_;
};

}  // namespace

std::unique_ptr<ProcessLauncher> makeSimProcessLauncher(const Machine& machine) {
  return std::make_unique<SimProcessLauncher>(machine);
}

}  // namespace dw::sim
