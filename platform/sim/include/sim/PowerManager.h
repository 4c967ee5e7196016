#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/Error.h"
#include "sim/Machine.h"
#include "sim/MachineRuntime.h"

namespace dw::sim {

// A service that did not come up at power-on, and why.
struct ServiceStartFailure {
  std::string service;
  SysError error;
};

// The power transitions of one simulated machine. Each runs under the machine's power lock, so
// that transitions asked for by different processes (dwsim, the fleet's wake receiver, the
// machine's own programs) happen one after the other.
class PowerManager {
 public:
  explicit PowerManager(Machine machine);

  // Off: on, then every automatic service started; returns once each runs or has failed.
  // Suspended or hibernated: woken. On: nothing.
  std::vector<ServiceStartFailure> powerOn();

  // Announces the suspend broadcast, marks the machine suspended or hibernated and freezes its
  // processes; unreachable from then on. When the caller is itself a process of the machine it
  // freezes last and this returns once the machine has been woken. InvalidParameter (with a
  // message) when the machine is not on, NotSupported when its hardware cannot sleep that way.
  Result<void> suspend(bool hibernate);

  // Thaws a suspended or hibernated machine and delivers the resume broadcasts; false when the
  // machine was not asleep.
  bool wake();

  // Services are told the system is shutting down, then every process is ended; the machine is
  // off and nobody is logged on. Called from a process of the machine, that process ends too,
  // last: this then never returns.
  void shutdown();

  [[nodiscard]] PowerState state() const { return runtime_.powerState(); }

  // Starts services of the running machine; returns once each runs or has failed.
  std::vector<ServiceStartFailure> startServices(const std::vector<std::string>& names);

 private:
  Machine machine_;
  MachineRuntime runtime_;
};

}  // namespace dw::sim
