#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "PowerRoles.h"
#include "SessionCopy.h"
#include "UserSessions.h"
#include "platform/Registry.h"
#include "platform/Sessions.h"
#include "shared/LogCallback.h"

namespace dw {

// The user's keyboard and mouse idle time as the task engine and the scheme activation see it:
// the logged-on user's idle seconds, else those of the agent's own session; a reset counts as
// input both in the agent's session and in the user's.
class TIdler : public UserIdle {
 public:
  TIdler(InteractiveSession& session, Registry& registry, LoggedOnUser& user,
         SessionCopyRunner& sessionCopy, LogCallback log);

  [[nodiscard]] std::uint32_t GetUserIdleSeconds() override;
  void ResetIdleTimers() override;

 private:
  void log(const std::string& line) const;

  InteractiveSession& session_;
  Registry& registry_;
  LoggedOnUser& user_;
  SessionCopyRunner& sessionCopy_;
  LogCallback log_;
};

}  // namespace dw
