#pragma once

#include <filesystem>
#include <memory>

#include "platform/Host.h"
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
std::unique_ptr<Files> makeSimFiles(const Machine& machine, Registry& registry);
std::unique_ptr<Network> makeSimNetwork(const Machine& machine);
std::unique_ptr<Firewall> makeSimFirewall(const Machine& machine, Registry& registry);
std::unique_ptr<Clock> makeSimClock(const Machine& machine);
std::unique_ptr<Beeper> makeSimBeeper(const Machine& machine);
std::unique_ptr<SystemInfo> makeSimSystemInfo(const Machine& machine);
std::unique_ptr<PowerBroadcasts> makeSimPowerBroadcasts(const Machine& machine);

// The Host of one simulated machine.
class SimHost : public Host {
 public:
  explicit SimHost(Machine machine);
  // The areas keep references to machine_.
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  const Machine& machine() const { return machine_; }

  Registry& registry() override { return *registry_; }
  PowerProfile& powerProfile() override { return *powerProfile_; }
  PowerControl& powerControl() override { return *powerControl_; }
  PowerBroadcasts& powerBroadcasts() override { return *powerBroadcasts_; }
  Identity& identity() override { return *identity_; }
  InteractiveSession& session() override { return *session_; }
  ProcessLauncher& processes() override { return *processes_; }
  ServiceControl& serviceControl() override { return *serviceControl_; }
  ServiceFramework& serviceFramework() override { return *serviceFramework_; }
  Files& files() override { return *files_; }
  Network& network() override { return *network_; }
  Firewall& firewall() override { return *firewall_; }
  Clock& clock() override { return *clock_; }
  Beeper& beeper() override { return *beeper_; }
  SystemInfo& system() override { return *system_; }

 private:
  Machine machine_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<PowerProfile> powerProfile_;
  std::unique_ptr<PowerControl> powerControl_;
  std::unique_ptr<PowerBroadcasts> powerBroadcasts_;
  std::unique_ptr<Identity> identity_;
  std::unique_ptr<InteractiveSession> session_;
  std::unique_ptr<ProcessLauncher> processes_;
  std::unique_ptr<ServiceControl> serviceControl_;
  std::unique_ptr<ServiceFramework> serviceFramework_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Network> network_;
  std::unique_ptr<Firewall> firewall_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Beeper> beeper_;
  std::unique_ptr<SystemInfo> system_;
};

}  // namespace dw::sim
