#include <thread>

#include "platform/Power.h"
#include "sim/ExecutionState.h"
#include "sim/PowerManager.h"
#include "sim/SimHost.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {

namespace {

constexpr std::string_view kShutdownPrivilege = "SeShutdownPrivilege";

class SimPowerControl : public PowerControl {
 public:
  explicit SimPowerControl(Machine machine)
      : machine_(std::move(machine)), runtime_(machine_.root()), execution_(runtime_) {}

  Result<void> setSuspendState(bool hibernate, bool, bool) override {
    if (!privilegeEnabled(machine_, kShutdownPrivilege)) {
      return sysError(errc::PrivilegeNotHeld);
    }
    return PowerManager(machine_).suspend(hibernate);
  }

  Result<void> shutdown(const ShutdownRequest& request) override {
    if (!privilegeEnabled(machine_, kShutdownPrivilege)) {
      return sysError(errc::PrivilegeNotHeld);
    }
    // Nothing of the machine would be left to power it on again.
    if (request.reboot) {
      return sysError(errc::NotSupported);
    }
    if (!runtime_.isOn()) {
      return sysError(errc::ShutdownInProgress);
    }
    // The request only starts the shutdown, as the system's does: the caller goes on (to tell
    // its client, say) until the shutdown reaches it.
    std::thread([machine = machine_] { PowerManager(machine).shutdown(); }).detach();
    return {};
  }

  Result<std::uint32_t> setThreadExecutionState(std::uint32_t flags) override {
    return execution_.set(flags);
  }

 private:
  Machine machine_;
  MachineRuntime runtime_;
  ExecutionRequests execution_;
};

}  // namespace

std::unique_ptr<PowerControl> makeSimPowerControl(const Machine& machine) {
  return std::make_unique<SimPowerControl>(machine);
}

}  // namespace dw::sim
