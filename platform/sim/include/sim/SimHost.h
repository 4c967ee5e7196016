#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/OwnedAreasHost.h"
#include "sim/Machine.h"

namespace dw::sim {

// The areas of a simulated machine, one factory per area, each defined beside the area's
// implementation.
std::unique_ptr<Registry> makeSimRegistry(const Machine& machine);
std::unique_ptr<PowerProfile> makeSimPowerProfile(const Machine& machine, Registry& registry);
std::unique_ptr<PowerControl> makeSimPowerControl(const Machine& machine);
std::unique_ptr<Identity> makeSimIdentity(const Machine& machine);
std::unique_ptr<InteractiveSession> makeSimSession(const Machine& machine);
std::unique_ptr<ProcessLauncher> makeSimProcessLauncher(const Machine& machine);
std::unique_ptr<ServiceControl> makeSimServiceControl(const Machine& machine);
std::unique_ptr<ServiceFramework> makeSimServiceFramework(const Machine& machine);
// program: the file the running program is, in the machine's form; empty for this process's own.
std::unique_ptr<Files> makeSimFiles(const Machine& machine, Registry& registry,
                                    std::string program);
std::unique_ptr<Network> makeSimNetwork(const Machine& machine);
std::unique_ptr<Firewall> makeSimFirewall(const Machine& machine, Registry& registry);
std::unique_ptr<Clock> makeSimClock(const Machine& machine);
std::unique_ptr<Beeper> makeSimBeeper(const Machine& machine);
std::unique_ptr<SystemInfo> makeSimSystemInfo(const Machine& machine);
std::unique_ptr<PowerBroadcasts> makeSimPowerBroadcasts(const Machine& machine);

// Every area of the machine, as its own programs see them. The areas keep references to machine.
HostAreas makeSimAreas(const Machine& machine, std::string program = {});

// The Host of one simulated machine.
class SimHost : public OwnedAreasHost {
 public:
  explicit SimHost(Machine machine);
  ~SimHost() override { releaseAreas(); }
  // The areas keep references to machine_.
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  const Machine& machine() const { return machine_; }
  std::string description() override;

 private:
  Machine machine_;
};

}  // namespace dw::sim
