#pragma once

#include <string_view>

#include "platform/Processes.h"
#include "platform/Services.h"

namespace dw {

inline constexpr std::string_view kAgentServiceName = "dwAgent";

// The agent's view of a service's state.
enum AgentServiceState : int {
  kNoServiceManager = 0,
  kServiceNotRegistered = 1,
  kServiceOtherState = 2,  // registered; stopped, pausing, or the query failed
  kServiceRunning = 3,
  kServiceStarting = 4,
};

// All three act on the local service manager.
[[nodiscard]] int GetServiceState(ServiceControl& control, std::string_view name);
// Sends the stop control; true when the manager accepted it.
bool StopService(ServiceControl& control, std::string_view name);
// Marks the service for deletion.
bool RemoveService(ServiceControl& control, std::string_view name);

// Starts the program with the arguments and waits until it has ended; false only when it could
// not be started.
bool RunAndWait(ProcessLauncher& launcher, std::string_view program, std::string_view arguments,
                bool showWindow);

}  // namespace dw
