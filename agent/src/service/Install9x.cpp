/*
 * Installs the agent on the 9x family by copying it into the Windows directory and then driving
 * that copy through its own switches. The steps run in order: stop a running service before a
 * newer program replaces its copy, copy the settings companions, copy the program, then register
 * and start.
 */
#include "Install9x.h"

#include <filesystem>

#include "HostHelpers.h"
#include "ServiceHelpers.h"
#include "SystemPaths.h"
#include "shared/VersionText.h"

namespace dw {

void Install9x(Files& files, ServiceControl& services, ProcessLauncher& launcher, int windowsFamily,
               const std::string& programPath) {
  namespace fs = std::filesystem;
  if (!IsWindows9x(windowsFamily)) {
    return;
  }
  const fs::path windows(files.windowsDirectory());
  const auto name = SystemFileName(programPath);
  const auto target = windows / name;
  std::error_code ec;
  bool copyNeeded = !fs::exists(target, ec);
  if (!copyNeeded && CompareVersions(GetFileVersionText(files, programPath),
                                     GetFileVersionText(files, target.string())) > 0) {
    copyNeeded = true;
    if (GetServiceState(services, kAgentServiceName) == kServiceRunning) {
      StopService(services, kAgentServiceName);
    }
  }
  // Companion files found beside the program are copied over the Windows copies on every run,
  // whether or not the program itself is copied.
  for (const auto* extension : {".INI", ".CFG"}) {
    const auto companion = SystemPathWithExtension(programPath, extension);
    if (fs::exists(HostFile(files, companion), ec)) {
      (void)files.copyFile(companion, (windows / SystemFileName(companion)).string(), true);
    }
  }
  if (copyNeeded && !files.copyFile(programPath, target.string(), true)) {
    return;
  }
  // The state is asked again after registering, so a service registered just now is also started.
  if (GetServiceState(services, kAgentServiceName) == kServiceNotRegistered) {
    RunAndWait(launcher, target.string(), "/install", true);
  }
  if (GetServiceState(services, kAgentServiceName) == kServiceOtherState) {
    RunAndWait(launcher, target.string(), "/start", true);
  }
}

}  // namespace dw
