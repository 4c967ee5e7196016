/*
 * Runs the dwctl commands about PCs' agents: probe prints what a PC answers, install and remove
 * put the agent on or take it off a named PC or the console's own, and agent queries a running
 * agent. probe, install and remove get a TRemotePCInfo from console.probe and read its Results().
 * agent opens a connection through console.client instead. Each handler returns the exit code and
 * reports a refusal by throwing cli::Failure with its text. The --local operations ask and report
 * through TerminalPrompts.
 */
#include "AgentCommands.h"

#include <iostream>

#include "Output.h"
#include "management/agentclient/RemoteComms.h"
#include "management/agentclient/RemotePCInfo.h"
#include "platform/Host.h"
#include "shared/WindowsFamily.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

const char* yesNo(Tristate value) {
  // Anything that is neither Yes nor No prints as "unknown".
  return value == Tristate::Yes ? "yes" : value == Tristate::No ? "no" : "unknown";
}

std::string windowsKindText(int kind) {
  // This remote 9x kind has its own wording here; every other kind takes WindowsFamilyName's name.
  if (kind == kWindowsKind9xRemote) {
    return "Windows 95 family";
  }
  return std::string(WindowsFamilyName(kind));
}

std::string agentStatusText(int status) {
  switch (status) {
    case kAgentNotInstalled:
      return "not installed";
    case kAgentStopped:
      return "installed, not running";
    case kAgentRunning:
      return "running";
    case kAgentStarting:
      return "starting";
    default:
      // Any status besides the four above lands here, including values the enum may gain later.
      return "unknown (the PC's service manager cannot be reached)";
  }
}

void requireResponse(const TRemotePCInfo& info, const std::string& pc) {
  // Only a definite No stops the command; an Unknown answer lets it go on to the agent step.
  if (info.Results().responds == Tristate::No) {
    throw Failure(pc + " does not respond");
  }
}

int probeCommand(Console& console, const Args& a, std::ostream& out) {
  // words[0] is read without a check; the table below gives probe 1 and 1 as its counts.
  const auto info = console.probe(a.words[0], nullptr);
  const PCProbeResults r = info->Results();
  // For example, Yes with path "C:\Windows" gives "yes (C:\Windows)", and an empty path gives just
  // "yes".
  const auto share = [](Tristate available, const QString& path) {
    std::string line = yesNo(available);
    return path.isEmpty() ? line : line + " (" + text(path) + ")";
  };
  std::string agent = agentStatusText(r.agentStatus);
  if (!r.installedAgentVersion.isEmpty()) {
    agent += ", version " + text(r.installedAgentVersion);
    if (info->IsOlderAgent()) {
      agent +=
          " (older than this console's " + text(console.environment().shippedAgentVersion) + ")";
    }
  }
  // The site key is asked only when an agent runs; any other status gets the fixed text and no
  // request.
  const std::string keyDemand =
      r.agentStatus == kAgentRunning ? console.keyDemand(a.words[0]) : "unknown (no agent runs)";
  // Width 14 lines the values up: "Responds:" is 9 characters, so 5 spaces follow it before "yes".
  printLabelled(out, 14,
                {
                    {"PC", text(info->TargetName())},
                    {"Responds", yesNo(r.responds)},
                    {"Server name", text(r.serverName)},
                    {"Windows", windowsKindText(r.windowsKind) + " (kind " +
                                    std::to_string(r.windowsKind) + ")"},
                    {"IP address", text(r.ipAddress)},
                    {"MAC address", text(r.macAddress)},
                    {"Agent", agent},
                    {"Admin$ share", share(r.adminShare, r.adminSharePath)},
                    {"C$ share", share(r.cShare, r.cSharePath)},
                    {"Site key", keyDemand},
                });
  // Returns 0 even for a PC that does not respond; that shows only in the Responds line.
  return 0;
}

// The questions and messages of the console's own PC's agent operations, on the terminal: a
// question is answered on standard input (--yes answers yes); an error makes the exit code 1.
class TerminalPrompts : public UserPrompts {
 public:
  TerminalPrompts(std::ostream& out, bool yes) : out_(out), yes_(yes) {}
  // With --yes it prints "y" and never reads standard input. Otherwise only a line starting with y
  // or Y is yes, so an empty line or end of input is no.
  bool Confirm(const QString& question) override {
    out_ << text(question) << " [y/N] " << std::flush;
    if (yes_) {
      out_ << "y\n";
      return true;
    }
    std::string answer;
    std::getline(std::cin, answer);
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
  }
  void Information(const QString& message) override { out_ << text(message) << "\n"; }
  void Error(const QString& message) override {
    out_ << text(message) << "\n";
    // Read by localAgentCommand to make the exit code 1; Information never sets it.
    failed = true;
  }

  bool failed = false;

 private:
  std::ostream& out_;
  bool yes_;
};

// The agent of the console's own PC, installed from or removed to the console's program folder.
int localAgentCommand(Console& console, const Args& a, std::ostream& out, bool install) {
  // --local works on this PC only, so any named PC is an error, not ignored.
  if (!a.words.empty()) {
    throw Failure("--local takes no PC: it is the console's own");
  }
  TRemotePCInfo info(console.environment(), console.environment().agent);
  // The target is this host's own computer name, so messages name this PC.
  info.SetTargetName(QString::fromStdString(console.environment().host->network().computerName()));
  TerminalPrompts prompts(out, a.flag("--yes"));
  if (install) {
    info.InstallLocalAgent(prompts);
  } else {
    info.UninstallLocalAgent(prompts);
  }
  // Errors do not throw here; the exit code comes from whether any Error was reported.
  return prompts.failed ? 1 : 0;
}

int installCommand(Console& console, const Args& a, std::ostream& out) {
  if (a.flag("--local")) {
    return localAgentCommand(console, a, out, true);
  }
  if (a.words.empty()) {
    throw Failure("name the PC, or --local for this one");
  }
  const std::string& pc = a.words[0];
  auto info = console.probe(pc, &out);
  requireResponse(*info, pc);
  // A running agent is left alone only when it is not older; an older one goes on to be
  // reinstalled.
  if (info->Results().agentStatus == kAgentRunning && !info->IsOlderAgent()) {
    out << "The agent " << text(info->Results().installedAgentVersion) << " already runs on " << pc
        << "\n";
    return 0;
  }
  if (!info->InstallAgent()) {
    throw Failure(text(info->Results().errorText));
  }
  out << "Installed the agent " << text(console.environment().shippedAgentVersion) << " on " << pc
      << ": " << agentStatusText(info->Results().agentStatus) << "\n";
  // For example, an agent left "starting" or "installed, not running" after the install prints
  // that status and exits 1.
  return info->Results().agentStatus == kAgentRunning ? 0 : 1;
}

int removeCommand(Console& console, const Args& a, std::ostream& out) {
  if (a.flag("--local")) {
    return localAgentCommand(console, a, out, false);
  }
  if (a.words.empty()) {
    throw Failure("name the PC, or --local for this one");
  }
  const std::string& pc = a.words[0];
  auto info = console.probe(pc, &out);
  requireResponse(*info, pc);
  // Removing where no agent is installed counts as done, with exit 0; any other status goes on to
  // UninstallAgent.
  if (info->Results().agentStatus == kAgentNotInstalled) {
    out << "The agent is not installed on " << pc << "\n";
    return 0;
  }
  if (!info->UninstallAgent()) {
    throw Failure(text(info->Results().errorText));
  }
  out << "Removed the agent from " << pc << "\n";
  return 0;
}

int agentCommand(Console& console, const Args& a, std::ostream& out) {
  auto comms = console.client(a.words[0]);
  if (!comms->ConnectToAgent()) {
    throw Failure(text(comms->LastError()));
  }
  const QString mac = comms->GetMacAddress();
  QString name;
  QString description;
  int flags = 0;
  bool supportsSuspend = false;
  // Both queries must succeed. Because of the short circuit, GetSuspendState is not asked when
  // GetActiveScheme fails, and LastError then holds the first failure.
  if (!comms->GetActiveScheme(name, description) ||
      !comms->GetSuspendState(flags, supportsSuspend)) {
    throw Failure(text(comms->LastError()));
  }
  // flags is read as bits: 1 is Blocks sleep and 2 is Keeps display. For example, flags 3 prints
  // yes for both.
  printLabelled(out, 15,
                {
                    {"Version", text(comms->AgentVersion())},
                    {"MAC address", text(mac)},
                    {"Active scheme", text(name)},
                    {"Description", text(description)},
                    {"Blocks sleep", (flags & 1) ? "yes" : "no"},
                    {"Keeps display", (flags & 2) ? "yes" : "no"},
                    {"Can suspend", supportsSuspend ? "yes" : "no"},
                });
  comms->CloseConnection();
  return 0;
}

}  // namespace

// Each entry holds the name, the two counts, the usage text, two lists (the second being the flags
// it takes), and the handler bound to the session by on. Continuation lines are indented so
// descriptions stay in one column.
std::vector<cli::Command> agentCommands(Session& session) {
  // Usage texts line up their descriptions in one column.
  return {
      {"probe",
       1,
       1,
       "probe PC                  what the PC answers: Windows, addresses, agent, shares",
       {},
       {},
       on(session, probeCommand)},
      {"install",
       0,
       1,
       "install PC|--local [--yes]\n"
       "                                  copy the agent to the PC (or this one) and start it",
       {},
       {"--local", "--yes"},
       on(session, installCommand)},
      {"remove",
       0,
       1,
       "remove PC|--local [--yes]\n"
       "                                  stop and remove the PC's (or this one's) agent service",
       {},
       {"--local", "--yes"},
       on(session, removeCommand)},
      {"agent",
       1,
       1,
       "agent PC                  ask the PC's agent its version, MAC, scheme, state",
       {},
       {},
       on(session, agentCommand)},
  };
}

}  // namespace dw::dwctl
