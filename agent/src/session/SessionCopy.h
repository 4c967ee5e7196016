#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UserSessions.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/Sessions.h"
#include "shared/LogCallback.h"

namespace dw {

// The key, below a user's hive, through which the session copy hands its result back.
inline constexpr std::string_view kAgentUserKey = "Software\\Tollerwick\\Dozewell\\dwAgent";
inline constexpr std::string_view kIdleValue = "Idle";
// The most idle time a session can report: its millisecond tick count wraps at 2^32.
inline constexpr std::uint32_t kMaxIdleSeconds = 4294967;

// The agent's command-line switches that make it the session copy.
inline constexpr std::string_view kIdleTimeSwitch = "/idletime";
inline constexpr std::string_view kResetIdleSwitch = "/resetidle";

// Runs a copy of the agent program in the logged-on user's session.
class SessionCopyRunner {
 public:
  virtual ~SessionCopyRunner() = default;
  // Starts the agent as the logged-on user with the switch as its only argument and waits for it
  // to end; false when nobody is logged on or the program could not be started.
  [[nodiscard]] virtual bool RunAsLoggedOnUser(std::string_view switchText) = 0;
};

class SessionCopy : public SessionCopyRunner {
 public:
  // log receives the start's progress lines.
  SessionCopy(ImpersonationFactory& impersonations, ProcessLauncher& launcher,
              InteractiveSession& session, int windowsFamily, std::string agentProgram,
              LogCallback log);
  [[nodiscard]] bool RunAsLoggedOnUser(std::string_view switchText) override;

 private:
  ImpersonationFactory& impersonations_;
  ProcessLauncher& launcher_;
  InteractiveSession& session_;
  const int family_;
  const std::string agentProgram_;
  const LogCallback log_;
};

// Two presses and releases of Ctrl in the calling program's session.
void SendCtrlPresses(InteractiveSession& session);

// The session copy's work for a switch (letter case ignored): measures the idle time into the
// current user's hive, or presses Ctrl. Every error is ignored. False when the text is not one of
// the switches.
[[nodiscard]] bool RunSessionCopyMode(std::string_view switchText, InteractiveSession& session,
                                      Registry& registry);

}  // namespace dw
