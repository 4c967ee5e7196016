#include "sim/SimHost.h"

#include <cstdlib>
#include <system_error>

namespace dw::sim {

SimHost::SimHost(Machine machine)
    : machine_(std::move(machine)),
      registry_(makeSimRegistry(machine_)),
      powerProfile_(makeSimPowerProfile(machine_, *registry_)),
      powerControl_(makeSimPowerControl(machine_)),
      powerBroadcasts_(makeSimPowerBroadcasts(machine_)),
      identity_(makeSimIdentity(machine_)),
      session_(makeSimSession(machine_)),
      processes_(makeSimProcessLauncher(machine_)),
      serviceControl_(makeSimServiceControl(machine_)),
      serviceFramework_(makeSimServiceFramework(machine_)),
      files_(makeSimFiles(machine_, *registry_)),
      network_(makeSimNetwork(machine_)),
      firewall_(makeSimFirewall(machine_, *registry_)),
      clock_(makeSimClock(machine_)),
      beeper_(makeSimBeeper(machine_)),
      system_(makeSimSystemInfo(machine_)) {}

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
