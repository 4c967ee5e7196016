#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandTable.h"
#include "shared/ProtocolFraming.h"

namespace dw {

// A command line matched to its handler, with what the command reads after it.
struct CommandRequest {
  Command command = Command::Bye;
  std::string line;
  std::vector<std::string> lines;  // the single lines the command reads
  std::vector<std::string> block;  // its counted line block
};

// What a handler sends back, in order: bytes, and actions that run once everything before them
// has been sent (a power command acts after its first reply is on the wire).
class CommandReply {
 public:
  struct Step {
    std::string bytes;
    std::function<void()> action;
  };

  CommandReply& line(std::string_view text);
  // Raw bytes; a large block passed as a temporary is moved, not copied.
  CommandReply& bytes(std::string raw);
  CommandReply& then(std::function<void()> action);
  // The connection ends once the reply is sent.
  CommandReply& close();

  [[nodiscard]] const std::vector<Step>& steps() const { return steps_; }
  [[nodiscard]] bool closes() const { return close_; }
  // Everything the reply sends, for tests and logs.
  [[nodiscard]] std::string text() const;

 private:
  std::vector<Step> steps_;
  bool close_ = false;
};

// The handlers behind the command table.
class CommandHandler {
 public:
  virtual ~CommandHandler() = default;
  virtual CommandReply handleCommand(const CommandRequest& request) = 0;
  // Lines that match no command (the no-command handler).
  virtual CommandReply handleUnmatched(std::string_view line) = 0;
};

// One connection's protocol without I/O: received bytes go in, each complete command comes out
// as its handler's reply. Empty command lines are skipped; a broken framing ends the session.
class ProtocolSession {
 public:
  enum class Next { NeedMore, Reply, Bad };

  explicit ProtocolSession(CommandHandler& handler, FrameLimits limits = {});

  void feed(std::string_view bytes) { reader_.feed(bytes); }
  // Runs the handler of the next complete command, if its input has all arrived.
  [[nodiscard]] Next next(CommandReply& reply);
  [[nodiscard]] const std::string& error() const { return reader_.error(); }

 private:
  CommandHandler& handler_;
  FrameReader reader_;
  std::optional<CommandRequest> pending_;  // matched, still reading its input
};

}  // namespace dw
