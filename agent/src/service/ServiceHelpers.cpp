/*
 * Thin wrappers over the local service manager and the process launcher. Each opens its own
 * manager connection per call. GetServiceState needs only connect access, while stopping and
 * deleting ask for full access.
 */
#include "ServiceHelpers.h"

namespace dw {

int GetServiceState(ServiceControl& control, std::string_view name) {
  auto manager = control.open("", ServiceManagerAccess::Connect);
  if (!manager) {
    return kNoServiceManager;
  }
  const auto state = manager.value()->queryState(name);
  if (!state) {
    // Only a missing service counts as not registered; any other query failure reads as other
    // state.
    return state.error().code == errc::ServiceDoesNotExist ? kServiceNotRegistered
                                                           : kServiceOtherState;
  }
  switch (state.value()) {
    case ServiceState::Running:
      return kServiceRunning;
    case ServiceState::StartPending:
      return kServiceStarting;
    default:
      return kServiceOtherState;
  }
}

bool StopService(ServiceControl& control, std::string_view name) {
  auto manager = control.open("", ServiceManagerAccess::All);
  return manager && manager.value()->stopService(name).ok();
}

bool RemoveService(ServiceControl& control, std::string_view name) {
  auto manager = control.open("", ServiceManagerAccess::All);
  return manager && manager.value()->deleteService(name).ok();
}

bool RunAndWait(ProcessLauncher& launcher, std::string_view program, std::string_view arguments,
                bool showWindow) {
  auto process = launcher.start({.program = std::string(program),
                                 .arguments = std::string(arguments),
                                 .showWindow = showWindow});
  if (!process) {
    return false;
  }
  (void)process.value()->wait();
  return true;
}

}  // namespace dw
