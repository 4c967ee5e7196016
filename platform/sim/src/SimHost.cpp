#include "sim/SimHost.h"

#include <cstdlib>
#include <system_error>

namespace dw::sim {

SimHost::SimHost(Machine machine) : machine_(std::move(machine)) {
  HostAreas areas;
  areas.registry = makeSimRegistry(machine_);
  areas.powerProfile = makeSimPowerProfile(machine_, *areas.registry);
  areas.powerControl = makeSimPowerControl(machine_);
  areas.powerBroadcasts = makeSimPowerBroadcasts(machine_);
  areas.identity = makeSimIdentity(machine_);
  areas.session = makeSimSession(machine_);
  areas.processes = makeSimProcessLauncher(machine_);
  areas.serviceControl = makeSimServiceControl(machine_);
  areas.serviceFramework = makeSimServiceFramework(machine_);
  areas.files = makeSimFiles(machine_, *areas.registry);
  areas.network = makeSimNetwork(machine_);
  areas.firewall = makeSimFirewall(machine_, *areas.registry);
  areas.clock = makeSimClock(machine_);
  areas.beeper = makeSimBeeper(machine_);
  areas.system = makeSimSystemInfo(machine_);
  setAreas(std::move(areas));
}

std::string SimHost::description() {
  const auto config = machine_.config();
  return "the simulated PC " + (config ? config.value().name : machine_.root().string());
}

}  // namespace dw::sim

namespace dw {

Result<std::unique_ptr<Host>> openHost() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  auto root = sim::locateMachineRoot(std::getenv("DOZEWELL_MACHINE"), program);
  if (!root) {
    return root.error();
  }
  auto machine = sim::Machine::open(root.value());
  if (!machine) {
    return machine.error();
  }
  return std::unique_ptr<Host>(std::make_unique<sim::SimHost>(std::move(machine).value()));
}

}  // namespace dw
