#pragma once

#include "CommandRoles.h"
#include "CommandServer.h"
#include "DebugLog.h"

namespace dw {

// The command handlers of the agent's TCP server and its connection events: they read the
// request, ask the area that does the work and shape the reply bytes.
class AgentCommands : public CommandHandler, public ConnectionEvents {
 public:
  AgentCommands(HostCommands& host, SchemeCommands& schemes, PowerCommands& power,
                JobCommands& jobs, DebugLog& log);

  CommandReply handleCommand(const CommandRequest& request) override;
  CommandReply handleUnmatched(std::string_view line) override;
  std::string connected(const std::string& peerAddress) override;
  void disconnected(const std::string& error) override;

 private:
  HostCommands& host_;
  SchemeCommands& schemes_;
  PowerCommands& power_;
  JobCommands& jobs_;
  DebugLog& log_;
};

}  // namespace dw
