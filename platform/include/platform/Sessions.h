#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

namespace dw {

// A running process of the machine.
struct ProcessEntry {
  std::uint32_t pid = 0;
  std::string imagePath;  // full path of its program, empty when unknown
  std::string fileName;   // program file name without folder
};

// An identity a thread can take on: the user of a logon session.
class AccessToken {
 public:
  virtual ~AccessToken() = default;
  virtual std::string userSid() const = 0;  // standard text form, "S-1-5-21-..."
  virtual std::string logonSid() const = 0;
  virtual std::uint32_t sessionId() const = 0;
};

// A loaded user profile; unloads on destruction.
class UserProfile {
 public:
  virtual ~UserProfile() = default;
};

// Processes, users and identities of the machine.
class Identity {
 public:
  virtual ~Identity() = default;

  virtual Result<std::vector<ProcessEntry>> processes() = 0;
  // The user SID of a process's token.
  virtual Result<std::string> processUserSid(std::uint32_t pid) = 0;
  // The account name of a SID (NoneMapped when unknown). "S-1-1-0" is the world group.
  virtual Result<std::string> accountName(std::string_view sid) = 0;
  // Enables a privilege in the process's own token; NotAllAssigned when the token lacks it.
  virtual Result<void> enablePrivilege(std::string_view name) = 0;

  // The token of the user of the active console session; NoToken when nobody is logged on.
  virtual Result<std::unique_ptr<AccessToken>> consoleUserToken() = 0;
  // The calling thread acts as the token's user until revertToSelf (HKEY_CURRENT_USER follows).
  virtual Result<void> impersonate(const AccessToken& token) = 0;
  virtual void revertToSelf() = 0;
  // The calling thread's identity: user name and SID.
  virtual std::string currentUserName() = 0;
  virtual std::string currentUserSid() = 0;

  // The roaming profile path of an account (may be empty).
  virtual Result<std::string> profilePath(std::string_view userName) = 0;
  virtual Result<std::unique_ptr<UserProfile>> loadUserProfile(const AccessToken& token,
                                                               std::string_view userName,
                                                               std::string_view profilePath) = 0;
};

// A session beside the console's own that keeps the machine in use: a user connected from another
// PC, or one who disconnected and left programs running.
struct OtherSession {
  std::string user;
  bool disconnected = false;  // else connected remotely

  bool operator==(const OtherSession&) const = default;
};

// The interactive session of the machine: its input and desktop.
class InteractiveSession {
 public:
  virtual ~InteractiveSession() = default;

  // Time since the last keyboard or mouse input of the session.
  virtual Result<std::chrono::milliseconds> inputIdleTime() = 0;
  // A synthetic key press (keyUp false) or release; counts as input.
  virtual Result<void> sendKey(std::uint16_t virtualKey, bool keyUp) = 0;
  // Lets the token's logon session use the interactive window station and desktop.
  virtual Result<void> allowDesktopAccess(const AccessToken& token) = 0;
  // The other sessions with a user: remote ones that are connected, and disconnected ones.
  virtual Result<std::vector<OtherSession>> otherSessions() = 0;
};

}  // namespace dw
