#include "sim/PowerManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Power.h"
#include "platform/Services.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"

namespace dw::sim {

namespace {

// Services get this long to stop at shutdown, and to report running at power-on.
constexpr int kServiceStopMs = 5000;
constexpr auto kServiceStartLimit = std::chrono::seconds(30);
constexpr int kProcessEndGraceMs = 3000;
constexpr int kStatusPollMs = 20;

// The machine's power lock; flock on a file, held through a descriptor we keep, so that a
// helper process can release it for us once we are frozen.
class PowerLock {
 public:
  explicit PowerLock(const std::filesystem::path& file)
      : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0) {
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~PowerLock() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  PowerLock(const PowerLock&) = delete;
  PowerLock& operator=(const PowerLock&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads the state letter of a process with async-signal-safe calls only.
char processStateLetter(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  char buffer[512];
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) {
    return 0;
  }
  buffer[n] = 0;
  const char* close = std::strrchr(buffer, ')');
  return close && close[1] == ' ' ? close[2] : 0;
}

// Freezes the calling process with its process group while the power lock is held, and lets
// the lock go only once it is frozen: a wake can then never come before the freeze. A helper
// child does the freezing and the unlocking; it holds no lock of its own and ends at once.
void freezeSelf(const PowerLock& lock) {
  const pid_t self = ::getpid();
  const bool leader = ::getpgid(0) == self;
  const pid_t helper = ::fork();
  if (helper == 0) {
    ::setpgid(0, 0);  // out of our group, which is about to be stopped
    ::kill(leader ? -self : self, SIGSTOP);
    const timespec pause{0, 1000000};
    for (int i = 0; i < 5000 && processStateLetter(self) != 'T'; ++i) {
      ::nanosleep(&pause, nullptr);
    }
    ::flock(lock.fd(), LOCK_UN);
    ::_exit(0);
  }
  if (helper > 0) {
    while (::waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

bool isOwnProcess(const MachineRuntime& runtime) {
  for (const auto& p : runtime.processes().list()) {
    if (p.pid == ::getpid()) {
      return true;
    }
  }
  return false;
}

}  // namespace

PowerManager::PowerManager(Machine machine)
    : machine_(std::move(machine)), runtime_(machine_.root()) {}

std::vector<ServiceStartFailure> PowerManager::powerOn() {
  {
    PowerLock lock(runtime_.powerLockFile());
    const PowerState state = runtime_.powerState();
    if (state == PowerState::On) {
      return {};
    }
    if (state == PowerState::Off || state == PowerState::ShuttingDown) {
      (void)machine_.updateConfig([](MachineConfig& c) { c.bootedMs = utcNowMs(); });
      runtime_.setPowerState(PowerState::On);
      std::vector<std::string> automatic;
      for (const auto& record : runtime_.services().all()) {
        if (record.config.startType == ServiceStartType::Automatic) {
          automatic.push_back(record.config.name);
        }
      }
      return startServices(automatic);
    }
  }
  wake();
  return {};
}

std::vector<ServiceStartFailure> PowerManager::startServices(
    const std::vector<std::string>& names) {
  std::vector<ServiceStartFailure> failures;
  auto manager = makeSimServiceControl(machine_)->open("", ServiceManagerAccess::All);
  if (!manager) {
    return {{"", manager.error()}};
  }
  std::vector<std::string> started;
  for (const auto& name : names) {
    if (auto result = manager.value()->startService(name); !result) {
      failures.push_back({name, result.error()});
    } else {
      started.push_back(name);
    }
  }
  // A started service counts once it reports running; one that ends first has failed.
  for (const auto& name : started) {
    const auto deadline = std::chrono::steady_clock::now() + kServiceStartLimit;
    for (;;) {
      const auto record = runtime_.services().find(name);
      if (!record || record->state == ServiceState::Stopped) {
        failures.push_back({name, SysError{errc::ServiceRequestTimeout,
                                           "The service ended before it reported running."}});
        break;
      }
      if (record->state == ServiceState::Running) {
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        failures.push_back({name, sysError(errc::ServiceRequestTimeout)});
        break;
      }
      // Returns early when the service's process ends.
      waitForExit(record->pid, kStatusPollMs);
    }
  }
  return failures;
}

Result<void> PowerManager::suspend(bool hibernate) {
  auto config = machine_.config();
  if (!config) {
    return config.error();
  }
  const PowerCapabilities& can = config.value().power;
  const bool able = hibernate ? can.systemS4 && can.hiberFilePresent
                              : can.systemS1 || can.systemS2 || can.systemS3;
  if (!able) {
    return sysError(errc::NotSupported);
  }
  PowerLock lock(runtime_.powerLockFile());
  if (!runtime_.isOn()) {
    return SysError{errc::InvalidParameter,
                    "The machine is " + std::string(powerStateName(runtime_.powerState())) + "."};
  }
  runtime_.broadcastPowerEvent(powerEvent::Suspend);
  runtime_.setPowerState(hibernate ? PowerState::Hibernated : PowerState::Suspended);
  const bool own = isOwnProcess(runtime_);
  runtime_.processes().signalAll(SIGSTOP, own ? ::getpid() : 0);
  if (own) {
    freezeSelf(lock);
  }
  return {};
}

bool PowerManager::wake() {
  {
    PowerLock lock(runtime_.powerLockFile());
    const PowerState state = runtime_.powerState();
    if (state != PowerState::Suspended && state != PowerState::Hibernated) {
      return false;
    }
    // The system's idle timer counts from the wake, as it does from a power-on.
    (void)machine_.updateConfig([](MachineConfig& c) { c.resumedMs = utcNowMs(); });
    runtime_.processes().signalAll(SIGCONT);
    runtime_.setPowerState(PowerState::On);
  }
  runtime_.broadcastPowerEvent(powerEvent::ResumeAutomatic);
  runtime_.broadcastPowerEvent(powerEvent::ResumeSuspend);
  return true;
}

void PowerManager::shutdown() {
  PowerLock lock(runtime_.powerLockFile());
  if (runtime_.powerState() == PowerState::Off) {
    // Nothing should run on a machine that is off; what does (left by a crash) goes.
    runtime_.processes().endAll(kProcessEndGraceMs);
    return;
  }
  runtime_.setPowerState(PowerState::ShuttingDown);
  const pid_t self = isOwnProcess(runtime_) ? ::getpid() : 0;
  // A frozen machine is thawed for its shutdown, as a sleeping PC is woken to be turned off.
  runtime_.processes().signalAll(SIGCONT);
  for (const auto& record : runtime_.services().all()) {
    if (record.state == ServiceState::Stopped || record.pid == self) {
      continue;
    }
    if (runtime_.sendServiceControl(record.pid, "shutdown")) {
      waitForExit(record.pid, kServiceStopMs);
    }
  }
  runtime_.processes().endAll(kProcessEndGraceMs, self);
  runtime_.services().markAllStopped(self);
  (void)machine_.updateConfig([](MachineConfig& c) { c.session = SimSession{}; });
  runtime_.setPowerState(PowerState::Off);
  if (self == 0) {
    return;
  }
  // The caller's own service stops like the others, then power is cut under it.
  for (const auto& record : runtime_.services().all()) {
    if (record.pid == self && record.state != ServiceState::Stopped &&
        runtime_.sendServiceControl(self, "shutdown")) {
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(kServiceStopMs);
      while (std::chrono::steady_clock::now() < deadline) {
        const auto now = runtime_.services().find(record.config.name);
        if (!now || now->state == ServiceState::Stopped || now->pid != self) {
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStatusPollMs));
      }
    }
  }
  runtime_.processes().remove(self);
  signalProcess(self, SIGKILL);
}

}  // namespace dw::sim
