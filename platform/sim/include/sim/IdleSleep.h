#pragma once

#include <optional>

#include "sim/Machine.h"
#include "sim/MachineRuntime.h"

namespace dw::sim {

// The system's own idle sleep on a simulated machine: once its user has been idle past the active
// scheme's idle time-out on the power source in use (the session's idle time, counted from the
// last wake at the latest), no program holds a power request and no other session has a user,
// the machine goes to standby or hibernation by itself. The fleet's receiver (dwsim serve) asks
// every machine in turn.
class IdleSleeper {
 public:
  explicit IdleSleeper(Machine machine);

  // The sleep the machine went into; nothing when it stays as it is.
  std::optional<PowerState> sleepIfIdle();

 private:
  std::optional<IdleSleep> activeIdleSleep(const MachineConfig& config);

  Machine machine_;
};

}  // namespace dw::sim
