#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Power.h"
#include "platform/Sessions.h"
#include "shared/LogCallback.h"

namespace dw {

// Narrow roles through which the power task engine, the power events and the maintenance jobs
// reach the rest of the agent and the machine. Errors come back as the usual "%s ($%x)" text.

// The interactive user's input idle time.
class UserIdle {
 public:
  virtual ~UserIdle() = default;
  // Whole seconds since the user's last keyboard or mouse input.
  virtual std::uint32_t GetUserIdleSeconds() = 0;
  // Makes the machine and the user's session count as just used.
  virtual void ResetIdleTimers() = 0;
};

// Taking the machine down.
class MachinePower {
 public:
  virtual ~MachinePower() = default;
  // Enables the shutdown privilege in the agent's own token; the result is not needed.
  virtual void EnableShutdownPrivilege() = 0;
  // Power off at once, forcing applications to close. The error text on failure.
  virtual std::optional<std::string> PowerOff() = 0;
  // Shut the machine down without a message or delay, forcing applications, no restart.
  virtual std::optional<std::string> Shutdown() = 0;
  // Suspend or hibernate, forced, wake events left enabled.
  virtual std::optional<std::string> SetSuspendState(bool hibernate) = 0;
};

// What the machine says about its power state and its network adapters.
class MachinePowerInfo {
 public:
  virtual ~MachinePowerInfo() = default;
  // The system execution state, or the error text of the query.
  struct ExecutionState {
    std::optional<std::uint32_t> value;
    std::string error;
  };
  virtual ExecutionState SystemExecutionState() = 0;
  // Any of the sleep states S1, S2 or S3 is supported.
  virtual bool CanSleep() = 0;
  // The adapters' MAC addresses, first adapter first.
  virtual std::vector<std::array<std::uint8_t, 6>> MacAddresses() = 0;
};

// What may keep the machine on past its idle time-out.
class AwakeSources {
 public:
  virtual ~AwakeSources() = default;
  // The user idle seconds after which the scheme in force puts the machine to sleep on the power
  // source in use; none when it never does or cannot be read.
  virtual std::optional<std::uint32_t> IdleSleepSeconds() = 0;
  // The programs that hold power requests now (an empty name where the system does not say).
  virtual std::vector<PowerRequest> PowerRequests() = 0;
  // Users connected remotely, or disconnected with their programs left running.
  virtual std::vector<OtherSession> OtherSessions() = 0;
};

}  // namespace dw
