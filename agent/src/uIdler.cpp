/*
 * Finds the logged-on user's input idle time by starting a copy of the agent program as that user
 * and reading back what the copy leaves in the user's registry hive. SessionCopy starts that copy
 * with the token of a fresh impersonation. TIdler clears the old value, runs the copy with the
 * idle-time switch and then reads a DWORD under the user's SID; every failure falls back to the
 * agent's own session. RunSessionCopyMode is the copy's side of the same switches.
 */
#include "uIdler.h"

#include "RunAs.h"
#include "TextCase.h"
#include "uGetLastInputInfo.h"

namespace dw {
namespace {

constexpr std::uint16_t kVkControl = 0x11;

std::string userAgentKey(const std::string& sid) {
  return "\\" + sid + "\\" + std::string(kAgentUserKey);
}

}  // namespace

SessionCopy::SessionCopy(ImpersonationFactory& impersonations, ProcessLauncher& launcher,
                         InteractiveSession& session, int windowsFamily, std::string agentProgram)
    : impersonations_(impersonations),
      launcher_(launcher),
      session_(session),
      family_(windowsFamily),
      agentProgram_(std::move(agentProgram)) {}

bool SessionCopy::RunAsLoggedOnUser(std::string_view switchText) {
  // The unique_ptr holds the impersonation only for this call and releases it when the method
  // returns, after Run.
  const auto impersonation = impersonations_.NewImpersonation();
  if (!impersonation->Start()) {
    return false;
  }
  TRunAs runAs(launcher_, session_, family_);
  runAs.SetToken(impersonation->Token());
  return runAs.Run(agentProgram_, std::string(switchText), true, true);
}

TIdler::TIdler(InteractiveSession& session, Registry& registry, LoggedOnUser& user,
               SessionCopyRunner& sessionCopy, std::function<void(const std::string&)> log)
    : session_(session),
      registry_(registry),
      user_(user),
      sessionCopy_(sessionCopy),
      log_(std::move(log)) {}

void TIdler::log(const std::string& line) const {
  if (log_) {
    log_(line);
  }
}

std::uint32_t TIdler::GetUserIdleSeconds() {
  // This is read first so that every fallback below returns the same own-session figure.
  const std::uint32_t ownSession = GetInputIdleSeconds(session_);
  const auto sid = user_.GetLoggedOnUserSid();
  if (sid) {
    // A value left by an earlier run must not pass for this run's result.
    (void)registry_.deleteValue(RegRoot::Users, userAgentKey(*sid), kIdleValue);
  }
  // If the impersonation or the launch fails, no copy ran, so only the agent's own session counts.
  if (!sessionCopy_.RunAsLoggedOnUser(kIdleTimeSwitch)) {
    return ownSession;
  }
  // The copy may have run even though the SID could not be read; with no key to read, the
  // own-session figure stands.
  if (!sid) {
    log("  ** Impersonated OK, but failed reading the user idle time: no user SID");
    return ownSession;
  }
  const auto value = registry_.readValue(RegRoot::Users, userAgentKey(*sid), kIdleValue);
  if (!value) {
    log("  ** Impersonated OK, but failed reading the user idle time: " + errorText(value.error()));
    return ownSession;
  }
  // The user's hive is the user's to write: take only a value the session copy could have made.
  if (value.value().type != RegType::DWord || value.value().dword > kMaxIdleSeconds) {
    log("  ** Impersonated OK, but the user idle time is not valid");
    return ownSession;
  }
  return value.value().dword;
}

void SendCtrlPresses(InteractiveSession& session) {
  // There are two pairs of Ctrl key calls, and their results are ignored.
  for (int i = 0; i < 2; ++i) {
    (void)session.sendKey(kVkControl, false);
    (void)session.sendKey(kVkControl, true);
  }
}

void TIdler::ResetIdleTimers() {
  log("     Resetting System Idle Timer");
  SendCtrlPresses(session_);
  (void)sessionCopy_.RunAsLoggedOnUser(kResetIdleSwitch);
}

bool RunSessionCopyMode(std::string_view switchText, InteractiveSession& session,
                        Registry& registry) {
  // Switches match regardless of letter case; any other switch returns false, so the caller learns
  // that this is no session-copy run.
  if (EqualsIgnoringCase(switchText, kIdleTimeSwitch)) {
    const auto seconds = GetInputIdleSeconds(session);
    // The value is written only when createKey succeeds, but the switch still counts as handled;
    // the agent side then finds no valid value and falls back.
    if (registry.createKey(RegRoot::CurrentUser, kAgentUserKey)) {
      (void)registry.writeValue(RegRoot::CurrentUser, kAgentUserKey, kIdleValue,
                                RegValue::dwordValue(seconds));
    }
    return true;
  }
  if (EqualsIgnoringCase(switchText, kResetIdleSwitch)) {
    SendCtrlPresses(session);
    return true;
  }
  return false;
}

}  // namespace dw
