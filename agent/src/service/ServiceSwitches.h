#pragma once

#include <string>
#include <string_view>

#include "platform/Services.h"

namespace dw {

// The service program's own switches, "/INSTALL", "/UNINSTALL", "/START" and "/STOP" (given in
// upper case): register the agent with its registration properties, remove it, start or stop it
// through the local service manager. False when the word is none of them.
bool RunServiceSwitch(std::string_view word, ServiceControl& control,
                      const std::string& programPath);

// The framework's guards: registering is skipped while the service is registered and not
// running (state 2), removing while it is not registered (state 1).
[[nodiscard]] bool NtServiceBeforeInstall(ServiceControl& control);
[[nodiscard]] bool NtServiceBeforeUninstall(ServiceControl& control);

// How the agent registers itself.
[[nodiscard]] ServiceConfig AgentServiceConfig(const std::string& programPath);

}  // namespace dw
