#include "RunAs.h"

#include "WindowsFamily.h"

namespace dw {

TRunAs::TRunAs(ProcessLauncher& launcher, InteractiveSession& session, int windowsFamily)
    : launcher_(launcher), session_(session), family_(windowsFamily) {}

void TRunAs::debug(std::string_view text) const {
  if (onDebug_) {
    onDebug_("RunAs: " + std::string(text));
  }
}

bool TRunAs::Run(const std::string& program, const std::string& parameters, bool showWindow,
                 bool wait) {
  lastErrorText_.clear();
  const std::string commandLine = program + " " + parameters;
  debug("Starting " + commandLine);
  const bool asUser = token_ != nullptr && !IsWindows9x(family_);
  if (asUser) {
    if (const auto allowed = session_.allowDesktopAccess(*token_); !allowed) {
      lastErrorText_ = "AllowDesktopAccess Failed (" + errorText(allowed.error()) + ")";
      debug(lastErrorText_);
      return false;
    }
  }
  ProcessStart request;
  request.program = program;
  request.arguments = parameters;
  request.showWindow = showWindow;
  request.user = asUser ? token_ : nullptr;
  auto started = launcher_.start(request);
  if (!started) {
    if (IsWindows9x(family_)) {
      lastErrorText_ = "Unknown Failure";
    } else {
      setStartError(started.error(), commandLine);
    }
    debug(lastErrorText_);
    return false;
  }
  if (wait) {
    // The exit code means nothing to the callers; only the end of the program does.
    (void)started.value()->wait();
    debug("Program ended");
  }
  return true;
}

void TRunAs::setStartError(const SysError& error, const std::string& commandLine) {
  switch (error.code) {
    case errc::FileNotFound:
      lastErrorText_ = "Command or filename not found: \"" + commandLine + "\"";
      break;
    case errc::AccessDenied:
      lastErrorText_ = "Access Denied";
      break;
    case errc::PrivilegeNotHeld:
      lastErrorText_ =
          "This account does not have one (or more) of the following privileges: "
          "SeAssignPrimaryTokenPrivilege (Replace a process level token), "
          "SeIncreaseQuotaPrivilege (Adjust memory quotas for a process)";
      break;
    default:
      lastErrorText_ = "Starting App failed (" + errorText(error) + ")";
      break;
  }
}

}  // namespace dw
