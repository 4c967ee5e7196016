/*
 * Builds the simulated host. makeSimAreas makes every platform area from one machine, and the
 * registry area is shared by the areas that keep data there. openHost finds the machine's
 * directory, opens the machine and wraps it in a SimHost.
 */
#include "sim/SimHost.h"

#include <cstdlib>
#include <system_error>

namespace dw::sim {

HostAreas makeSimAreas(const Machine& machine, std::string program) {
  HostAreas areas;
  // The registry is made first because the power profile, the files and the firewall are handed a
  // reference to it and keep it.
  areas.registry = makeSimRegistry(machine);
  areas.powerProfile = makeSimPowerProfile(machine, *areas.registry);
  areas.powerControl = makeSimPowerControl(machine);
  areas.powerBroadcasts = makeSimPowerBroadcasts(machine);
  areas.identity = makeSimIdentity(machine);
  areas.session = makeSimSession(machine);
  areas.processes = makeSimProcessLauncher(machine);
  areas.serviceControl = makeSimServiceControl(machine);
  areas.serviceFramework = makeSimServiceFramework(machine);
  areas.files = makeSimFiles(machine, *areas.registry, std::move(program));
  areas.network = makeSimNetwork(machine);
  areas.firewall = makeSimFirewall(machine, *areas.registry);
  areas.clock = makeSimClock(machine);
  areas.beeper = makeSimBeeper(machine);
  areas.system = makeSimSystemInfo(machine);
  return areas;
}

// machine_ is set before the areas are made from it, so areas that keep a reference to the
// machine, such as identity and power profile, refer to this member.
SimHost::SimHost(Machine machine) : machine_(std::move(machine)) {
  setAreas(makeSimAreas(machine_));
}

std::string SimHost::description() {
  const auto config = machine_.config();
  // Falls back to the machine's root path when its configuration cannot be read.
  return "the simulated PC " + (config ? config.value().name : machine_.root().string());
}

}  // namespace dw::sim

namespace dw {

Result<std::unique_ptr<Host>> openHost() {
  std::error_code ec;
  // The error is not checked: on failure the program path is empty and is passed on as it is.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // std::getenv gives null when DOZEWELL_MACHINE is unset, and that null is passed on unchanged.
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
