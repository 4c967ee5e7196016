#include "uIdler.h"

#include "uGetLastInputInfo.h"

namespace dw {
namespace {

std::string userAgentKey(const std::string& sid) {
  return "\\" + sid + "\\" + std::string(kAgentUserKey);
}

}  // namespace

TIdler::TIdler(InteractiveSession& session, Registry& registry, LoggedOnUser& user,
               SessionCopyRunner& sessionCopy, LogCallback log)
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
  const std::uint32_t ownSession = GetInputIdleSeconds(session_);
  const auto sid = user_.GetLoggedOnUserSid();
  if (sid) {
    // A value left by an earlier run must not pass for this run's result.
    (void)registry_.deleteValue(RegRoot::Users, userAgentKey(*sid), kIdleValue);
  }
  if (!sessionCopy_.RunAsLoggedOnUser(kIdleTimeSwitch)) {
    return ownSession;
  }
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

void TIdler::ResetIdleTimers() {
  log("     Resetting System Idle Timer");
  SendCtrlPresses(session_);
  (void)sessionCopy_.RunAsLoggedOnUser(kResetIdleSwitch);
}

}  // namespace dw
