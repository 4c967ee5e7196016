#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CommandServer.h"
#include "DebugLog.h"
#include "shared/SiteKey.h"

namespace dw {

// The agent's side of the site key: whether one is set, the addresses that answered wrongly, and
// the per-connection gate in front of the command handlers. Without a key no gate is made, so
// the protocol stays exactly as it was. Runs on the message loop only.
class AgentAuth : public SessionGuards {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Stores a rotated key in the settings file; false when it could not be written.
  using KeySaver = std::function<bool(const SiteKey&)>;

  // Failed answers from one address before it is locked out, and the first and longest lockout.
  static constexpr int kFailuresBeforeLockout = 3;
  static constexpr auto kFirstLockout = std::chrono::seconds(5);
  static constexpr auto kLongestLockout = std::chrono::minutes(5);
  // Addresses remembered at most; beyond that, those not locked out are forgotten.
  static constexpr std::size_t kMaxTrackedAddresses = 4096;

  AgentAuth(DebugLog& log, KeySaver saveKey, Clock now = std::chrono::steady_clock::now);

  // The settings file's key text: empty for none. A text that is not 64 hex digits still turns
  // authentication on, with no answer accepted: a damaged key must not open the PC.
  void setKeyText(std::string_view text);
  [[nodiscard]] bool keyed() const { return keyed_; }

  std::unique_ptr<CommandHandler> guard(CommandHandler& inner,
                                        const std::string& peerAddress) override;

  // For the gates.
  [[nodiscard]] const std::optional<SiteKey>& key() const { return key_; }
  [[nodiscard]] bool lockedOut(const std::string& peer);
  void answerFailed(const std::string& peer);
  void answerAccepted(const std::string& peer);
  [[nodiscard]] bool replaceKey(const SiteKey& key);
  void log(std::string_view message) { log_.WriteToLog(message); }

 private:
  struct Failures {
    int count = 0;
    std::chrono::steady_clock::time_point lockedUntil{};
  };

  DebugLog& log_;
  KeySaver saveKey_;
  Clock now_;
  bool keyed_ = false;
  std::optional<SiteKey> key_;
  std::map<std::string, Failures> failures_;
};

// One connection's authentication in front of the shared command handlers: answers the AUTH
// exchange, refuses the guarded commands until the client has answered a challenge of this
// connection, and closes the connection after repeated wrong answers.
class AuthGate : public CommandHandler {
 public:
  // Wrong answers on one connection before it is closed.
  static constexpr int kFailuresPerConnection = 3;

  AuthGate(CommandHandler& inner, AgentAuth& auth, std::string peer);

  CommandReply handleCommand(const CommandRequest& request) override;
  CommandReply handleUnmatched(std::string_view line) override;

 private:
  CommandReply handleAuth(std::string_view argument);
  CommandReply answer(std::string_view text);
  CommandReply newKey(std::string_view sealed);
  CommandReply refuse(std::string_view word);

  CommandHandler& inner_;
  AgentAuth& auth_;
  const std::string peer_;
  std::optional<AuthBytes> challenge_;  // good for one answer
  bool authenticated_ = false;
  int failures_ = 0;
};

}  // namespace dw
