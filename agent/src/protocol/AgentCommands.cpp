/*
 * Routes each parsed command to the role interface that does the work and shapes the reply.
 * handleCommand covers the commands in the table. handleUnmatched handles bare words on lines that
 * match no table command. connected and disconnected log the peer and tell the host when a client
 * arrives or leaves. Replies are built as ordered steps: lines, byte blocks and then-actions. The
 * server runs each action only after the steps before it have been written, so a reply line
 * reaches the client before the work it announces begins.
 */
#include "AgentCommands.h"

namespace dw {
namespace {

void addSchemeNames(CommandReply& reply, const std::vector<SchemeName>& names) {
  for (const auto& [name, description] : names) {
    // Each scheme adds two lines, name then description; an empty list gives a reply with no
    // lines.
    reply.line(name).line(description);
  }
}

}  // namespace

AgentCommands::AgentCommands(HostCommands& host, SchemeCommands& schemes, PowerCommands& power,
                             JobCommands& jobs, DebugLog& log)
    : host_(host), schemes_(schemes), power_(power), jobs_(jobs), log_(log) {}

std::string AgentCommands::connected(const std::string& peerAddress) {
  host_.clientConnected();
  log_.WriteToLog("Connection Established with: " + peerAddress);
  std::string greeting;
  // The greeting ends with an empty line.
  AppendLine(greeting, "Tollerwick Dozewell Service");
  AppendLine(greeting, "Version: " + host_.version());
  AppendLine(greeting, "");
  return greeting;
}

void AgentCommands::disconnected(const std::string& error) {
  // An empty error means a normal close by either side, so only real errors are logged.
  if (!error.empty()) {
    log_.WriteToLog("Connection error: " + error);
  }
  host_.clientDisconnected();
}

CommandReply AgentCommands::handleCommand(const CommandRequest& request) {
  CommandReply reply;
  switch (request.command) {
    case Command::Bye:
      reply.close();
      break;
    case Command::GetActiveScheme: {
      const auto [name, description] = schemes_.activeSchemeInfo();
      reply.line(name).line(description);
      break;
    }
    case Command::ConfigScheme:
      // The reply is "OK" whatever the configuration step did.
      schemes_.configureScheme(request.block);
      reply.line("OK");
      break;
    case Command::ActivateScheme:
      reply.line(schemes_.activateScheme());
      break;
    case Command::GetSchemeNames:
      addSchemeNames(reply, schemes_.schemeNames(false));
      break;
    case Command::GetLoggedOnSchemeNames:
      addSchemeNames(reply, schemes_.schemeNames(true));
      break;
    case Command::GetSchemeSettings:
      if (const auto settings = schemes_.schemeSettings(request.lines.at(0))) {
        // The settings are sent as "OK", "OK", then an ini-style [General] section ended by a
        // blank line.
        reply.line("OK").line("OK").line("[General]");
        for (const auto& line : *settings) {
          reply.line(line);
        }
        reply.line("");
      } else {
        reply.line("Not Found");
      }
      break;
    case Command::Supports:
      // This lists every table word; behind an AuthGate, AUTH is appended afterwards.
      for (const auto& spec : kCommandTable) {
        reply.line(spec.word);
      }
      break;
    case Command::SuspendState: {
      const auto state = power_.suspendState();
      // Sends the execution state in decimal, then canSuspend as "1" or "0".
      reply.line(std::to_string(state.executionState)).line(state.canSuspend ? "1" : "0");
      break;
    }
    case Command::GetMac:
      // Without an adapter the reply has no lines.
      if (const auto mac = power_.macAddress()) {
        reply.line(*mac);
      }
      break;
    case Command::PowerOff:
      // "Sending Command" is written before powerOff runs. "Command Sent" follows only if powerOff
      // returns and the connection is still open.
      reply.line("Sending Command").then([this] { power_.powerOff(); }).line("Command Sent");
      break;
    case Command::Hibernate:
      // Unlike PowerOff, no line follows the action.
      reply.line("Sending Command").then([this] { power_.hibernate(); });
      break;
    case Command::Events:
      if (const auto records = power_.events(request.lines.at(0))) {
        // One buffer for the whole reply: the block can be megabytes.
        std::string block;
        // The reserve covers the records plus room for the framing lines, so the appends rarely
        // reallocate.
        block.reserve(records->size() + 16);
        AppendLine(block, "OK");
        AppendByteBlock(block, *records);
        AppendLine(block, "OK");
        reply.bytes(std::move(block));
      } else {
        reply.line("NONE");
      }
      break;
    case Command::ClearEvents:
      // ClearEvents sends no reply lines.
      power_.clearEvents();
      break;
    case Command::Defrag:
      reply.line(jobs_.defrag());
      break;
    case Command::ConfigJobs:
      jobs_.configureJobs(request.block);
      reply.line("OK");
      break;
    case Command::Wake: {
      // The argument is the rest of the line after the word and its blank.
      const std::string_view line = request.line;
      const auto word = kCommandTable[static_cast<std::size_t>(Command::Wake)].word;
      // For a four-letter word and the line "WORD ab" the argument is substr(5), "ab". A line that
      // holds only the word gives an empty argument.
      reply.line(power_.wake(line.size() > word.size() ? line.substr(word.size() + 1) : ""));
      break;
    }
  }
  return reply;
}

CommandReply AgentCommands::handleUnmatched(std::string_view line) {
  // Matching below is on exact text after cleaning, and every received word is logged.
  const auto word = CleanCommandLine(line);
  log_.WriteToLog("Received Command: " + word);
  CommandReply reply;
  if (word == "BYE") {
    log_.WriteToLog("Client Disconnected");
    reply.close();
  } else if (word == "TEST") {
    host_.beep();
    log_.WriteToLog("Handled Test Message");
    reply.line("Test OK");
  } else if (word == "LOG.ON") {
    if (const auto path = host_.logOn()) {
      log_.WriteToLog("Logging enabled remotely", true);
      reply.line("OK, logging to " + *path);
    } else {
      reply.line("Sorry, can't create a log file there.  Logging disabled");
    }
  } else if (word == "LOG.OFF") {
    reply.line(host_.logOff() ? "OK, Logging Disabled"
                              : "Logging disabled for this session.  Seems I can't write to my "
                                "own log file");
  } else if (word == "VER") {
    log_.WriteToLog("Sent Version Information");
    reply.line(host_.version());
  } else if (word == "UNINSTALL") {
    log_.WriteToLog("Received Remote Uninstall Command");
    // "Stopping" is written before uninstall runs.
    reply.line("Stopping").then([this] { host_.uninstall(); });
  }
  // An unknown word gets an empty reply.
  return reply;
}

}  // namespace dw
