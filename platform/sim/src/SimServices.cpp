#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/Power.h"
#include "platform/Services.h"
#include "sim/CommandLine.h"
#include "sim/ControlChannel.h"
#include "sim/Fleet.h"
#include "sim/MachineRuntime.h"
#include "sim/OwnProcess.h"
#include "sim/SimHost.h"
#include "sim/SleepingListeners.h"
#include "sim/Spawn.h"
#include "sim/StopSignals.h"
#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// As long as the service manager would wait for a stop to be taken.
constexpr int kSignalStopTimeoutMs = 5000;

// The service manager of one machine, as seen from any process of the host.
class SimServiceManager : public ServiceManager {
 public:
  explicit SimServiceManager(Machine machine)
      : machine_(std::move(machine)), runtime_(machine_.root()) {}

  Result<void> createService(const ServiceConfig& config) override {
    return runtime_.services().create(config);
  }

  Result<void> setDescription(std::string_view name, std::string_view description) override {
    return runtime_.services().update(name, [&](ServiceRecord& r) -> Result<void> {
      if (r.deletePending) {
        return sysError(errc::ServiceMarkedForDelete);
      }
      r.config.description = std::string(description);
      return {};
    });
  }

  Result<void> startService(std::string_view name) override {
    return runtime_.services().update(name, [&](ServiceRecord& r) { return start(r); });
  }

  Result<ServiceState> stopService(std::string_view name) override {
    const auto record = runtime_.services().find(name);
    if (!record) {
      return sysError(errc::ServiceDoesNotExist);
    }
    switch (record->state) {
      case ServiceState::Stopped:
        return sysError(errc::ServiceNotActive);
      case ServiceState::StartPending:
      case ServiceState::StopPending:
        return sysError(errc::ServiceCannotAcceptControl);
      default:
        break;
    }
    // Whether stops are accepted lives in the running program, which refuses the control itself.
    return runtime_.sendServiceControl(record->pid, "stop");
  }

  Result<void> deleteService(std::string_view name) override {
    return runtime_.services().update(name, [](ServiceRecord& r) -> Result<void> {
      if (r.deletePending) {
        return sysError(errc::ServiceMarkedForDelete);
      }
      r.deletePending = true;
      return {};
    });
  }

  Result<ServiceState> queryState(std::string_view name) override {
    const auto record = runtime_.services().find(name);
    if (!record) {
      return sysError(errc::ServiceDoesNotExist);
    }
    return record->state;
  }

 private:
  Result<void> start(ServiceRecord& r) {
    if (r.deletePending) {
      return sysError(errc::ServiceMarkedForDelete);
    }
    if (r.config.startType == ServiceStartType::Disabled) {
      return sysError(errc::ServiceDisabled);
    }
    if (r.state != ServiceState::Stopped) {
      return sysError(errc::ServiceAlreadyRunning);
    }
    // Registering needs no running machine; starting a program does.
    if (!runtime_.isOn()) {
      return SysError{errc::NotReady,
                      "The machine is " + std::string(powerStateName(runtime_.powerState())) + "."};
    }
    const auto args = splitCommandLine(r.config.commandLine);
    if (args.empty()) {
      return sysError(errc::FileNotFound);
    }
    auto image = machine_.paths().toHost(args.front());
    if (!image) {
      return image.error();
    }

    const fs::path logs = runtime_.runFolder() / "log";
    std::error_code ignored;
    fs::create_directories(logs, ignored);
    SpawnRequest request;
    request.image = image.value();
    request.args = args;
    request.environment = {{"DOZEWELL_MACHINE", machine_.root().string()},
                           {"DOZEWELL_SERVICE", r.config.name},
                           {"DOZEWELL_SID", ""}};
    request.output = logs / (toLower(r.config.name) + ".log");
    const Spawned spawned = spawnDetached(request);
    if (spawned.error != 0) {
      return spawnError(spawned.error, args.front());
    }

    const auto started = processStartTime(spawned.pid);
    runtime_.processes().add({spawned.pid, started.value_or(0), args.front(), "", r.config.name});
    r.state = ServiceState::StartPending;
    r.pid = spawned.pid;
    r.pidStart = started.value_or(0);
    r.exitCode = 0;
    return {};
  }

  Machine machine_;
  MachineRuntime runtime_;
};

class SimServiceControl : public ServiceControl {
 public:
  explicit SimServiceControl(Machine machine)
      : machine_(std::move(machine)), fleet_(Fleet::ofMachine(machine_.root())) {}

  Result<std::unique_ptr<ServiceManager>> open(std::string_view machineName,
                                               ServiceManagerAccess) override {
    while (machineName.starts_with("\\")) {
      machineName.remove_prefix(1);
    }
    auto target = machineName.empty() ? std::optional<Machine>(machine_) : find(machineName);
    if (!target) {
      return sysError(errc::RpcServerUnavailable);
    }
    // The own database is there even while the machine is off (dwsim sets services up then);
    // another machine's manager answers only while that machine runs.
    const bool remote = target->root() != machine_.root();
    if (remote && !MachineRuntime(target->root()).isOn()) {
      return sysError(errc::RpcServerUnavailable);
    }
    return std::unique_ptr<ServiceManager>(std::make_unique<SimServiceManager>(*target));
  }

 private:
  std::optional<Machine> find(std::string_view name) const {
    if (auto own = machine_.config(); own && iequals(own.value().name, name)) {
      return machine_;
    }
    if (!fleet_) {
      return std::nullopt;
    }
    if (auto byName = fleet_->findByName(name)) {
      return byName;
    }
    return fleet_->findByAddress(name);
  }

  Machine machine_;
  // Kept, so that its lookups are remembered between requests.
  std::optional<Fleet> fleet_;
};

// The service side: carries a service program's status to the database and the service
// manager's requests, which arrive on the process's control channel, to the handler.
class SimServiceFramework : public ServiceFramework {
 public:
  explicit SimServiceFramework(Machine machine)
      : machine_(std::move(machine)), runtime_(machine_.root()) {}

  Result<void> run(std::string_view serviceName, ServiceHandler& handler) override {
    name_ = std::string(serviceName);
    const auto record = runtime_.services().find(serviceName);
    const char* startedAs = std::getenv("DOZEWELL_SERVICE");
    managed_ = record && record->pid == ::getpid() && startedAs && iequals(startedAs, name_);
    registerOwnProcess(machine_, runtime_.processes(), name_);
    {
      const auto channelPath = runtime_.processes().channelPath(::getpid());
      ControlChannelServer channel(
          channelPath, [&](std::string_view request) { return dispatch(request, handler); });
      handler.start();
      reportStatus(ServiceState::Running, 0);
      // Run by hand, the program is ended from its terminal: that stops it as the system's
      // shutdown would (a stop could be refused while a client is connected), through the
      // channel so that it is handled in turn with the other requests. Taken only once running,
      // when a stop can be; until then the signal ends the program at once.
      std::optional<StopSignals> signals;
      if (!managed_) {
        signals.emplace([channelPath] {
          (void)sendControlRequest(channelPath, "service shutdown", kSignalStopTimeoutMs);
        });
      }
      handler.run();
      reportStatus(ServiceState::Stopped, 0);
    }
    return {};
  }

  // Kept in memory only: the control channel answers stop and pause from it, so a program that
  // toggles it for every client costs nothing outside its own process.
  void setAcceptStopAndPause(bool accept) override { acceptStop_ = accept; }

  void reportStatus(ServiceState state, std::uint32_t) override {
    {
      std::lock_guard lock(mutex_);
      state_ = state;
    }
    updateRecord([&](ServiceRecord& r) { r.state = state; });
  }

 private:
  void updateRecord(const std::function<void(ServiceRecord&)>& change) {
    if (!managed_) {
      return;
    }
    (void)runtime_.services().update(name_, [&](ServiceRecord& r) -> Result<void> {
      if (r.pid == ::getpid()) {
        change(r);
      }
      return {};
    });
  }

  std::string dispatch(std::string_view request, ServiceHandler& handler) {
    const auto blank = request.find(' ');
    const std::string_view verb = request.substr(0, blank);
    const std::string_view what = blank == std::string_view::npos ? "" : request.substr(blank + 1);
    if (verb == "power" || verb == "session") {
      const auto code = parseInteger(what);
      if (!code || *code < 0) {
        return controlReplyError(errc::InvalidParameter);
      }
      if (verb == "power") {
        deliverPowerEvent(static_cast<std::uint32_t>(*code), handler);
      } else {
        handler.sessionChange(static_cast<std::uint32_t>(*code));
      }
      return "ok";
    }
    if (verb != "service") {
      return controlReplyError(errc::InvalidServiceControl);
    }
    return serviceControl(what, handler);
  }

  // The program hears of a suspend before its machine leaves the network, and of a resume
  // once the machine is back on it.
  void deliverPowerEvent(std::uint32_t code, ServiceHandler& handler) {
    const bool resume = code == powerEvent::ResumeAutomatic || code == powerEvent::ResumeSuspend ||
                        code == powerEvent::ResumeCritical;
    if (resume) {
      setListenersAsleep(ownAddress(), false);
    }
    handler.powerEvent(code);
    if (code == powerEvent::Suspend) {
      setListenersAsleep(ownAddress(), true);
    }
  }

  std::string ownAddress() const {
    const auto config = machine_.config();
    return config ? config.value().ip : std::string();
  }

  std::string serviceControl(std::string_view control, ServiceHandler& handler) {
    ServiceState state;
    {
      std::lock_guard lock(mutex_);
      state = state_;
    }
    if (control == "interrogate") {
      return controlReplyOk(state);
    }
    const bool running = state == ServiceState::Running || state == ServiceState::Paused;
    if (!running) {
      return controlReplyError(errc::ServiceCannotAcceptControl);
    }
    // The system's own shutdown cannot be refused.
    if (control == "shutdown" || (control == "stop" && acceptStop_)) {
      reportStatus(ServiceState::StopPending, 0);
      handler.stopRequested();
      return controlReplyOk(ServiceState::StopPending);
    }
    if (control == "pause" && acceptStop_ && state == ServiceState::Running) {
      handler.pauseRequested();
      reportStatus(ServiceState::Paused, 0);
      return controlReplyOk(ServiceState::Paused);
    }
    if ((control == "stop" || control == "pause") && !acceptStop_) {
      return controlReplyError(errc::ServiceCannotAcceptControl);
    }
    if (control == "continue" && state == ServiceState::Paused) {
      handler.continueRequested();
      reportStatus(ServiceState::Running, 0);
      return controlReplyOk(ServiceState::Running);
    }
    return controlReplyError(errc::InvalidServiceControl);
  }

  Machine machine_;
  MachineRuntime runtime_;
  std::string name_;
  bool managed_ = false;
  std::atomic<bool> acceptStop_{true};
  std::mutex mutex_;
  ServiceState state_ = ServiceState::StartPending;
};

}  // namespace

std::unique_ptr<ServiceControl> makeSimServiceControl(const Machine& machine) {
  return std::make_unique<SimServiceControl>(machine);
}

std::unique_ptr<ServiceFramework> makeSimServiceFramework(const Machine& machine) {
  return std::make_unique<SimServiceFramework>(machine);
}

}  // namespace dw::sim
