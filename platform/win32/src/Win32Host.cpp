#include "win32/Win32Host.h"

namespace dw::win32 {

Win32Host::Win32Host()
    : system_(makeSystemInfo()),
      registry_(makeRegistry()),
      powerProfile_(makePowerProfile(*system_)),
      powerControl_(makePowerControl()),
      powerBroadcasts_(makePowerBroadcasts()),
      identity_(makeIdentity()),
      session_(makeSession()),
      processes_(makeProcessLauncher()),
      serviceControl_(makeServiceControl()),
      serviceFramework_(makeServiceFramework()),
      files_(makeFiles()),
      network_(makeNetwork()),
      firewall_(makeFirewall()),
      clock_(makeClock()),
      beeper_(makeBeeper()) {}

}  // namespace dw::win32

namespace dw {

Result<std::unique_ptr<Host>> openHost() {
  return std::unique_ptr<Host>(std::make_unique<win32::Win32Host>());
}

}  // namespace dw
