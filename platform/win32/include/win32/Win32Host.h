#pragma once

#include <memory>

#include "platform/Host.h"

namespace dw::win32 {

// The areas of the real Windows host, one factory per area, each defined beside the area's
// implementation.
std::unique_ptr<Registry> makeRegistry();
std::unique_ptr<PowerProfile> makePowerProfile(SystemInfo& system);
std::unique_ptr<PowerControl> makePowerControl();
std::unique_ptr<PowerBroadcasts> makePowerBroadcasts();
std::unique_ptr<Identity> makeIdentity();
std::unique_ptr<InteractiveSession> makeSession();
std::unique_ptr<ProcessLauncher> makeProcessLauncher();
std::unique_ptr<ServiceControl> makeServiceControl();
std::unique_ptr<ServiceFramework> makeServiceFramework();
std::unique_ptr<Files> makeFiles();
std::unique_ptr<Network> makeNetwork();
std::unique_ptr<Firewall> makeFirewall();
std::unique_ptr<Clock> makeClock();
std::unique_ptr<Beeper> makeBeeper();
std::unique_ptr<SystemInfo> makeSystemInfo();

// The Host of the Windows PC the program runs on.
class Win32Host : public Host {
 public:
  Win32Host();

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
  std::unique_ptr<SystemInfo> system_;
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
};

}  // namespace dw::win32
