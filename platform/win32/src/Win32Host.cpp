/*
 * Builds the Windows host by creating every platform area through its maker and handing the whole
 * set to setAreas. openHost returns it as the generic host.
 */
#include "win32/Win32Host.h"

namespace dw::win32 {

Win32Host::Win32Host() {
  HostAreas areas;
  areas.system = makeSystemInfo();
  areas.registry = makeRegistry();
  // Created after the system area, because the power profile is built from it.
  areas.powerProfile = makePowerProfile(*areas.system);
  areas.powerControl = makePowerControl();
  areas.powerBroadcasts = makePowerBroadcasts();
  areas.identity = makeIdentity();
  areas.session = makeSession();
  areas.processes = makeProcessLauncher();
  areas.serviceControl = makeServiceControl();
  areas.serviceFramework = makeServiceFramework();
  areas.files = makeFiles();
  areas.network = makeNetwork();
  areas.firewall = makeFirewall();
  areas.clock = makeClock();
  areas.beeper = makeBeeper();
  setAreas(std::move(areas));
}

}  // namespace dw::win32

namespace dw {

Result<std::unique_ptr<Host>> openHost() {
  return std::unique_ptr<Host>(std::make_unique<win32::Win32Host>());
}

}  // namespace dw
