#pragma once

#include <memory>

#include "platform/OwnedAreasHost.h"

namespace dw::linuxhost {

// The areas of the real Linux PC a console runs on, one factory per area.
std::unique_ptr<Registry> makeRegistry();
std::unique_ptr<PowerProfile> makePowerProfile();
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

// The Host of this Linux PC: real networking and files; the Windows areas fail plainly.
class LinuxHost : public OwnedAreasHost {
 public:
  LinuxHost();
  std::string description() override;
};

}  // namespace dw::linuxhost
