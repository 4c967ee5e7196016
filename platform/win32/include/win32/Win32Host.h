#pragma once

#include <memory>

#include "platform/OwnedAreasHost.h"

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
class Win32Host : public OwnedAreasHost {
 public:
  Win32Host();
};

}  // namespace dw::win32
