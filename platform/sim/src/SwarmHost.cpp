/*
 * Runs a fleet machine as a PC of the swarm inside the current process. SwarmHost takes the
 * simulation's areas and swaps in power control and a service framework, both acting on one
 * SwarmMachineState. That state records the service handler and its status in the machine's
 * service database, keeps the power state both in memory and in the machine's runtime, and tells
 * the handler of suspend and resume events. Listeners at the machine's address are put to sleep on
 * suspend or power-off and woken again by wake().
 */
#include "sim/SwarmHost.h"

#include <unistd.h>

#include "sim/ExecutionState.h"
#include "sim/SimHost.h"
#include "sim/SleepingListeners.h"
#include "sim/Spawn.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {

namespace {

constexpr std::string_view kShutdownPrivilege = "SeShutdownPrivilege";

// The framework's calls land on the machine's state, which outlives the areas.
class SwarmServiceFramework : public ServiceFramework {
 public:
  explicit SwarmServiceFramework(SwarmMachineState& state) : state_(state) {}

  Result<void> run(std::string_view serviceName, ServiceHandler& handler) override {
    return state_.run(serviceName, handler);
  }
  void setAcceptStopAndPause(bool accept) override { state_.setAcceptStopAndPause(accept); }
  void reportStatus(ServiceState state, std::uint32_t waitHintMs) override {
    state_.reportStatus(state, waitHintMs);
  }

 private:
  SwarmMachineState& state_;
};

// Sleep and shutdown change the machine's state in memory: freezing or ending processes, as the
// simulated PC does, would stop every PC of the swarm.
class SwarmPowerControl : public PowerControl {
 public:
  SwarmPowerControl(const Machine& machine, SwarmMachineState& state)
      : machine_(machine), runtime_(machine.root()), execution_(runtime_), state_(state) {}

  // Both trailing flags are ignored; the call succeeds only when the shutdown privilege was marked
  // enabled for this machine.
  Result<void> setSuspendState(bool hibernate, bool, bool) override {
    if (!privilegeEnabled(machine_, kShutdownPrivilege)) {
      return sysError(errc::PrivilegeNotHeld);
    }
    state_.suspend(hibernate);
    return {};
  }

  // Reboot is refused, and so is a second shutdown once the power state is no longer On.
  Result<void> shutdown(const ShutdownRequest& request) override {
    if (!privilegeEnabled(machine_, kShutdownPrivilege)) {
      return sysError(errc::PrivilegeNotHeld);
    }
    if (request.reboot) {
      return sysError(errc::NotSupported);
    }
    if (state_.powerState() != PowerState::On) {
      return sysError(errc::ShutdownInProgress);
    }
    state_.powerOff();
    return {};
  }

  Result<std::uint32_t> setThreadExecutionState(std::uint32_t flags) override {
    return execution_.set(flags);
  }

 private:
  const Machine& machine_;
  MachineRuntime runtime_;
  ExecutionRequests execution_;
  SwarmMachineState& state_;
};

std::string addressOf(const Machine& machine) {
  const auto config = machine.config();
  // An unreadable config gives an empty address.
  return config ? config.value().ip : std::string();
}

}  // namespace

SwarmMachineState::SwarmMachineState(const Machine& machine)
    : machine_(machine), runtime_(machine.root()), address_(addressOf(machine)) {
  (void)machine_.updateConfig([](MachineConfig& c) { c.bootedMs = utcNowMs(); });
  runtime_.setPowerState(PowerState::On);
}

SwarmMachineState::~SwarmMachineState() {
  reportStatus(ServiceState::Stopped, 0);
  runtime_.setPowerState(PowerState::Off);
}

void SwarmMachineState::become(PowerState state) {
  power_ = state;
  runtime_.setPowerState(state);
}

// handler.start() runs on the calling thread, so Running is reported only after it returns; the
// handler is stored first so power events reach it from then on.
Result<void> SwarmMachineState::run(std::string_view serviceName, ServiceHandler& handler) {
  {
    std::lock_guard lock(mutex_);
    handler_ = &handler;
    service_ = std::string(serviceName);
  }
  reportStatus(ServiceState::StartPending, 0);
  handler.start();
  reportStatus(ServiceState::Running, 0);
  return {};
}

// The machine's service database says the service runs in this process, so that its service
// manager answers for it as for a service of its own process.
void SwarmMachineState::reportStatus(ServiceState state, std::uint32_t) {
  std::lock_guard lock(mutex_);
  state_ = state;
  // Until run() names the service, only state_ changes and nothing is written to the database.
  if (service_.empty()) {
    return;
  }
  (void)runtime_.services().update(service_, [state](ServiceRecord& record) -> Result<void> {
    record.state = state;
    record.pid = ::getpid();
    // A start time that cannot be read is stored as 0.
    record.pidStart = processStartTime(::getpid()).value_or(0);
    return {};
  });
}

ServiceState SwarmMachineState::serviceState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void SwarmMachineState::suspend(bool hibernate) {
  // The handler hears of the suspend before the power state changes.
  broadcast(powerEvent::Suspend);
  become(hibernate ? PowerState::Hibernated : PowerState::Suspended);
  setListenersAsleep(address_, true);
}

void SwarmMachineState::powerOff() {
  become(PowerState::Off);
  setListenersAsleep(address_, true);
}

void SwarmMachineState::wake() {
  // Only a suspended or hibernated machine wakes; any other state is left alone.
  if (power_ != PowerState::Suspended && power_ != PowerState::Hibernated) {
    return;
  }
  (void)machine_.updateConfig([](MachineConfig& c) { c.resumedMs = utcNowMs(); });
  become(PowerState::On);
  setListenersAsleep(address_, false);
  broadcast(powerEvent::ResumeAutomatic);
  broadcast(powerEvent::ResumeSuspend);
}

void SwarmMachineState::broadcast(std::uint32_t eventCode) {
  ServiceHandler* handler = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The pointer is copied under the lock and the call made outside it, so a handler that calls
    // reportStatus, which takes the same non-recursive mutex, does not deadlock.
    handler = handler_;
  }
  if (handler != nullptr) {
    handler->powerEvent(eventCode);
  }
}

SwarmHost::SwarmHost(Machine machine, std::string program)
    : machine_(std::move(machine)), state_(machine_) {
  HostAreas areas = makeSimAreas(machine_, std::move(program));
  // These two areas are set to the swarm versions so that power and service calls act on the
  // shared state_.
  areas.powerControl = std::make_unique<SwarmPowerControl>(machine_, state_);
  areas.serviceFramework = std::make_unique<SwarmServiceFramework>(state_);
  setAreas(std::move(areas));
}

std::string SwarmHost::description() {
  const auto config = machine_.config();
  return "the swarm PC " + (config ? config.value().name : machine_.root().string());
}

}  // namespace dw::sim
