/*
 * Starts a program through the launcher, and turns start failures into texts. The program runs as
 * the set token's user on non-9x systems and as the agent otherwise. Run clears the last error,
 * grants the token desktop access, starts the program and can wait for it to end. Each failure
 * sets LastErrorText and sends it to the debug callback.
 */
#include "RunAs.h"

#include "shared/WindowsFamily.h"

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
  // The joined command line is used only for logging and error texts; the program and its
  // parameters reach the launcher separately.
  const std::string commandLine = program + " " + parameters;
  debug("Starting " + commandLine);
  // On the 9x family a set token is ignored and the program runs as the agent.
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
    // The 9x family reports a fixed text instead of one built from the error.
    if (IsWindows9x(family_)) {
      lastErrorText_ = "Unknown Failure";
    } else {
      lastErrorText_ = ProgramStartErrorText(started.error(), commandLine);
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

std::string ProgramStartErrorText(const SysError& error, const std::string& commandLine) {
  switch (error.code) {
    case errc::FileNotFound:
      return "Command or filename not found: \"" + commandLine + "\"";
    case errc::AccessDenied:
      return "Access Denied";
    case errc::PrivilegeNotHeld:
      return "This account does not have one (or more) of the following privileges: "
             "SeAssignPrimaryTokenPrivilege (Replace a process level token), "
             "SeIncreaseQuotaPrivilege (Adjust memory quotas for a process)";
    default:
      return "Starting App failed (" + errorText(error) + ")";
  }
}

}  // namespace dw
