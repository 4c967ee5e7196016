/*
 * Gates the agent's commands behind a challenge and response on the site key. AgentAuth holds the
 * key, whether authentication is on, and the failure counts and lockout deadlines per address.
 * guard builds one AuthGate per connection, and only when a key text was set. Each gate handles
 * AUTH itself, refuses guarded commands and words until this connection has answered its own
 * challenge, and passes everything else to the shared handler. A wrong answer counts both on the
 * connection, which is closed after kFailuresPerConnection, and on the address, which locks out
 * both challenges and answers.
 */
#include "AgentAuth.h"

#include <algorithm>
#include <utility>

namespace dw {
namespace {

// These commands are refused until the connection authenticates; every other command passes
// through even without authentication.
constexpr Command kGuardedCommands[] = {
    Command::ConfigScheme, Command::ActivateScheme, Command::ConfigJobs, Command::PowerOff,
    Command::Hibernate,    Command::ClearEvents,    Command::Defrag,     Command::Events,
    Command::GetMac,       Command::Wake,
};
// The no-command handler's words that change the PC.
constexpr std::string_view kGuardedWords[] = {"UNINSTALL", "LOG.ON", "LOG.OFF"};

bool isGuarded(Command command) {
  return std::ranges::find(kGuardedCommands, command) != std::end(kGuardedCommands);
}

bool isGuarded(std::string_view word) {
  return std::ranges::find(kGuardedWords, word) != std::end(kGuardedWords);
}

}  // namespace

AgentAuth::AgentAuth(DebugLog& log, KeySaver saveKey, Clock now)
    : log_(log), saveKey_(std::move(saveKey)), now_(std::move(now)) {}

void AgentAuth::setKeyText(std::string_view text) {
  // keyed_ follows whether text is present, not whether it is valid. A malformed text leaves key_
  // empty, so the key check in answer fails for every answer.
  keyed_ = !text.empty();
  key_ = AuthBytesFromHex(text);
  if (keyed_ && !key_) {
    log_.WriteToLog("Site Key is not 64 hex digits: every answer will be refused");
  }
}

std::unique_ptr<CommandHandler> AgentAuth::guard(CommandHandler& inner,
                                                 const std::string& peerAddress) {
  // Returning null makes the Connection use the inner handler directly.
  if (!keyed_) {
    return nullptr;
  }
  return std::make_unique<AuthGate>(inner, *this, peerAddress);
}

bool AgentAuth::lockedOut(const std::string& peer) {
  const auto found = failures_.find(peer);
  // An address that has not yet reached the lockout threshold keeps the default lockedUntil, so it
  // reads as not locked out.
  return found != failures_.end() && now_() < found->second.lockedUntil;
}

void AgentAuth::answerFailed(const std::string& peer) {
  const auto now = now_();
  // Pruning happens only when the map is full. It drops every entry whose deadline has passed,
  // including entries that were never locked out. If every entry is still locked out, the map
  // grows past the limit.
  if (failures_.size() >= kMaxTrackedAddresses) {
    std::erase_if(failures_, [&](const auto& entry) { return entry.second.lockedUntil <= now; });
  }
  auto& entry = failures_[peer];
  ++entry.count;
  if (entry.count >= kFailuresBeforeLockout) {
    // Each further failure doubles the wait, up to the longest.
    const int doublings = std::min(entry.count - kFailuresBeforeLockout, 16);
    const auto wait = std::min<std::chrono::steady_clock::duration>(
        kFirstLockout * (1 << doublings), kLongestLockout);
    entry.lockedUntil = now + wait;
  }
}

void AgentAuth::answerAccepted(const std::string& peer) {
  failures_.erase(peer);
}

bool AgentAuth::replaceKey(const SiteKey& key) {
  // The in-memory key changes only after it has been stored, so a failed write leaves the old key
  // in force.
  if (!saveKey_(key)) {
    return false;
  }
  key_ = key;
  keyed_ = true;
  return true;
}

AuthGate::AuthGate(CommandHandler& inner, AgentAuth& auth, std::string peer)
    : inner_(inner), auth_(auth), peer_(std::move(peer)) {}

CommandReply AuthGate::handleCommand(const CommandRequest& request) {
  if (!authenticated_ && isGuarded(request.command)) {
    return refuse(kCommandTable[static_cast<std::size_t>(request.command)].word);
  }
  auto reply = inner_.handleCommand(request);
  // The inner handler lists the table words, and AUTH is appended so the client can see that this
  // connection is gated.
  if (request.command == Command::Supports) {
    reply.line(kAuthCommand);
  }
  return reply;
}

CommandReply AuthGate::handleUnmatched(std::string_view line) {
  const auto word = CleanCommandLine(line);
  if (word == kAuthCommand) {
    return handleAuth({});
  }
  // Only "AUTH" followed by a blank counts as an argument form; a word like "AUTHX" falls through
  // to the other checks.
  if (word.starts_with(kAuthCommand) && word.size() > kAuthCommand.size() &&
      word[kAuthCommand.size()] == ' ') {
    return handleAuth(std::string_view(word).substr(kAuthCommand.size() + 1));
  }
  if (!authenticated_ && isGuarded(std::string_view(word))) {
    return refuse(word);
  }
  return inner_.handleUnmatched(line);
}

// "AUTH" asks for a challenge, "AUTH <answer>" answers it, "AUTH NEWKEY <sealed key>" rotates.
CommandReply AuthGate::handleAuth(std::string_view argument) {
  constexpr std::string_view kNewKey = "NEWKEY ";
  if (argument.starts_with(kNewKey)) {
    return newKey(argument.substr(kNewKey.size()));
  }
  if (!argument.empty()) {
    return answer(argument);
  }
  CommandReply reply;
  // A locked-out address gets no challenge, and its connection is closed.
  if (auth_.lockedOut(peer_)) {
    auth_.log("Refused a challenge to " + peer_ + ": too many wrong answers");
    reply.line(kAuthRefused).close();
    return reply;
  }
  // A new challenge replaces any unanswered one.
  challenge_ = RandomChallenge();
  reply.line(std::string(kAuthChallenge) + " " + ToHex(*challenge_));
  return reply;
}

CommandReply AuthGate::answer(std::string_view text) {
  // A challenge answers once, right or wrong.
  const auto challenge = std::exchange(challenge_, std::nullopt);
  const auto given = AuthBytesFromHex(text);
  const auto& key = auth_.key();
  // Lockout is checked again here because other connections from the same address may have locked
  // it out after this challenge was issued.
  const bool right = challenge && given && key && !auth_.lockedOut(peer_) &&
                     SameBytes(AnswerChallenge(*key, *challenge), *given);
  CommandReply reply;
  if (right) {
    authenticated_ = true;
    auth_.answerAccepted(peer_);
    auth_.log("Authenticated " + peer_);
    reply.line(kAuthAccepted);
    return reply;
  }
  ++failures_;
  auth_.answerFailed(peer_);
  auth_.log("Refused the answer of " + peer_);
  reply.line(kAuthRefused);
  // The third wrong answer on this connection closes it; the address's count carries over to new
  // connections.
  if (failures_ >= kFailuresPerConnection) {
    reply.close();
  }
  return reply;
}

CommandReply AuthGate::newKey(std::string_view sealed) {
  if (!authenticated_) {
    return refuse("AUTH NEWKEY");
  }
  CommandReply reply;
  // authenticated_ is set only after key() held a value, so this dereference has a key to use.
  const auto key = OpenKey(*auth_.key(), sealed);
  if (key && auth_.replaceKey(*key)) {
    auth_.log("Site key replaced by " + peer_);
    reply.line(kAuthKeyStored);
  } else {
    auth_.log("Refused a new site key from " + peer_);
    reply.line(kAuthKeyRejected);
  }
  return reply;
}

CommandReply AuthGate::refuse(std::string_view word) {
  auth_.log("Refused " + std::string(word) + " from " + peer_ + ": not authenticated");
  CommandReply reply;
  // A refusal leaves the connection open.
  reply.line(kAuthRequired);
  return reply;
}

}  // namespace dw
