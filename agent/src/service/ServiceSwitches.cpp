/*
 * Handles the agent's service switches through the local service manager and prints failures to
 * standard error. RunServiceSwitch opens one manager with full access. For install or uninstall it
 * first asks the guards, which query the state over a connection of their own. Any recognised word
 * yields true, even when a step fails.
 */
#include "ServiceSwitches.h"

#include <iostream>

#include "ServiceHelpers.h"
#include "srvmain.h"

namespace dw {
namespace {

void report(const std::string& action, const Result<void>& result) {
  if (!result) {
    std::cerr << "dwAgent: " << action << ": " << errorText(result.error()) << "\n";
  }
}

}  // namespace

ServiceConfig AgentServiceConfig(const std::string& programPath) {
  return {.name = std::string(kAgentServiceName),
          .displayName = std::string(kAgentDisplayName),
          .description = std::string(kAgentDisplayName),
          // Quoted, so that a path with blanks ("C:\Program Files\...") cannot start a program
          // named by its first word.
          .commandLine = "\"" + programPath + "\"",
          .startType = ServiceStartType::Automatic,
          .errorControl = ServiceErrorControl::Ignore,
          .ownProcess = false,
          .interactive = true};
}

bool NtServiceBeforeInstall(ServiceControl& control) {
  // Registering goes ahead in every state but 2: not registered, running, starting, or with no
  // manager reachable.
  return GetServiceState(control, kAgentServiceName) != kServiceOtherState;
}

bool NtServiceBeforeUninstall(ServiceControl& control) {
  // Removal goes ahead unless the query found no such service.
  return GetServiceState(control, kAgentServiceName) != kServiceNotRegistered;
}

bool RunServiceSwitch(std::string_view word, ServiceControl& control,
                      const std::string& programPath) {
  const bool install = word == "/INSTALL";
  const bool uninstall = word == "/UNINSTALL";
  const bool start = word == "/START";
  const bool stop = word == "/STOP";
  if (!install && !uninstall && !start && !stop) {
    return false;
  }
  auto manager = control.open("", ServiceManagerAccess::All);
  if (!manager) {
    report("opening the service manager", manager.error());
    return true;
  }
  auto& services = *manager.value();
  // A word whose guard refuses falls through every branch and does nothing.
  if (install && NtServiceBeforeInstall(control)) {
    report("registering", services.createService(AgentServiceConfig(programPath)));
  } else if (uninstall && NtServiceBeforeUninstall(control)) {
    report("removing", services.deleteService(kAgentServiceName));
  } else if (start) {
    report("starting", services.startService(kAgentServiceName));
  } else if (stop) {
    const auto state = services.stopService(kAgentServiceName);
    // The stop call's state value is dropped; only its error reaches the report.
    report("stopping", state ? Result<void>() : Result<void>(state.error()));
  }
  return true;
}

}  // namespace dw
