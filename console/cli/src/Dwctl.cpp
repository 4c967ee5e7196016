#include "Dwctl.h"

#include <QCoreApplication>
#include <iomanip>

#include "management/ConsoleEnvironment.h"
#include "management/RemoteComms.h"
#include "management/RemotePCInfo.h"
#include "platform/Host.h"
#include "shared/CommandTable.h"
#include "shared/WindowsFamily.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Command;
using cli::Failure;

std::string text(const QString& value) {
  return value.toStdString();
}

QString tr(const char* source) {
  return QCoreApplication::translate("dwctl", source);
}

const char* yesNo(Tristate value) {
  return value == Tristate::Yes ? "yes" : value == Tristate::No ? "no" : "unknown";
}

std::string windowsKindText(int kind) {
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
      return "unknown (the PC's service manager cannot be reached)";
  }
}

// The console's view of one PC, for the commands that work on PCs.
class Console {
 public:
  Console(Host& host, const QString& dataFolder, const Options& options)
      : environment_(MakeConsoleEnvironment(host, dataFolder, options.programFolder)) {}

  // A probed PC, its progress steps printed as they come when out is given.
  std::unique_ptr<TRemotePCInfo> probe(const std::string& pc, std::ostream* out) {
    auto info = std::make_unique<TRemotePCInfo>(environment_);
    info->SetTargetName(QString::fromStdString(pc));
    if (out) {
      info->OnProgress = [out](const QString& step) {
        if (!step.isEmpty()) {
          *out << text(step) << "..." << std::endl;
        }
      };
    }
    info->Probe();
    return info;
  }

  // A client for the agent of a PC given by name or address.
  std::unique_ptr<TRemoteCommsClass> client(const std::string& pc) {
    auto comms = std::make_unique<TRemoteCommsClass>();
    QString name = QString::fromStdString(pc);
    comms->Host = name.remove(QLatin1Char('\\'));
    comms->Port = environment_.commsPort;
    comms->ReadTimeout = environment_.agentReadTimeout;
    Network& network = environment_.host->network();
    comms->ResolveName = [&network](const QString& host) {
      const auto found = network.resolveName(host.toStdString());
      return found && !found.value().empty() ? QString::fromStdString(found.value().front())
                                             : QString();
    };
    return comms;
  }

  const ConsoleEnvironment& environment() const { return environment_; }

 private:
  ConsoleEnvironment environment_;
};

void requireResponse(const TRemotePCInfo& info, const std::string& pc) {
  if (info.Results().responds == Tristate::No) {
    throw Failure(pc + " does not respond");
  }
}

int probeCommand(Console& console, const Args& a, std::ostream& out) {
  const auto info = console.probe(a.words[0], nullptr);
  const PCProbeResults r = info->Results();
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
  const std::pair<const char*, std::string> lines[] = {
      {"PC", text(info->TargetName())},
      {"Responds", yesNo(r.responds)},
      {"Server name", text(r.serverName)},
      {"Windows", windowsKindText(r.windowsKind) + " (kind " + std::to_string(r.windowsKind) + ")"},
      {"IP address", text(r.ipAddress)},
      {"MAC address", text(r.macAddress)},
      {"Agent", agent},
      {"Admin$ share", share(r.adminShare, r.adminSharePath)},
      {"C$ share", share(r.cShare, r.cSharePath)},
  };
  for (const auto& [label, value] : lines) {
    out << std::left << std::setw(14) << (std::string(label) + ":") << value << "\n";
  }
  return 0;
}

int installCommand(Console& console, const Args& a, std::ostream& out) {
  const std::string& pc = a.words[0];
  auto info = console.probe(pc, &out);
  requireResponse(*info, pc);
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
  return info->Results().agentStatus == kAgentRunning ? 0 : 1;
}

int removeCommand(Console& console, const Args& a, std::ostream& out) {
  const std::string& pc = a.words[0];
  auto info = console.probe(pc, &out);
  requireResponse(*info, pc);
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
  if (!comms->GetActiveScheme(name, description) ||
      !comms->GetSuspendState(flags, supportsSuspend)) {
    throw Failure(text(comms->LastError()));
  }
  const std::pair<const char*, std::string> lines[] = {
      {"Version", text(comms->AgentVersion())},
      {"MAC address", text(mac)},
      {"Active scheme", text(name)},
      {"Description", text(description)},
      {"Blocks sleep", (flags & 1) ? "yes" : "no"},
      {"Keeps display", (flags & 2) ? "yes" : "no"},
      {"Can suspend", supportsSuspend ? "yes" : "no"},
  };
  for (const auto& [label, value] : lines) {
    out << std::left << std::setw(15) << (std::string(label) + ":") << value << "\n";
  }
  comms->CloseConnection();
  return 0;
}

using Handler = int (*)(Console&, const Args&, std::ostream&);

}  // namespace

int run(const std::vector<std::string>& args, const HostSource& host, std::ostream& out,
        std::ostream& err, const Options& options) {
  // --data DIR may stand anywhere: it chooses the console whose data the command works on.
  std::vector<std::string> rest;
  QString dataFolder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data") {
      if (i + 1 == args.size()) {
        err << "dwctl: --data needs a folder\n";
        return 2;
      }
      dataFolder = QString::fromStdString(args[++i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  std::unique_ptr<Console> console;
  const auto on = [&](Handler handler) {
    return [&, handler](const Args& a, std::ostream& o, std::ostream&) {
      if (!console) {
        console = std::make_unique<Console>(host(), dataFolder, options);
      }
      return handler(*console, a, o);
    };
  };
  const std::vector<Command> table = {
      {"probe",
       1,
       1,
       "probe PC        what the PC answers: Windows, addresses, agent, shares",
       {},
       {},
       on(probeCommand)},
      {"install",
       1,
       1,
       "install PC      copy the agent to the PC and start its service",
       {},
       {},
       on(installCommand)},
      {"remove",
       1,
       1,
       "remove PC       stop and remove the PC's agent service",
       {},
       {},
       on(removeCommand)},
      {"agent",
       1,
       1,
       "agent PC        ask the PC's agent its version, MAC, scheme and state",
       {},
       {},
       on(agentCommand)},
  };
  out.flush();
  const int code = cli::runCommand("dwctl", table, rest, out, err);
  if (code == 0 && !rest.empty() && (rest[0] == "--help" || rest[0] == "help")) {
    out << "options:\n  --data DIR      the console's data folder (default: the console's own)\n"
           "PC is a computer's name or IP address, whether or not the console knows it yet.\n";
  }
  return code;
}

}  // namespace dw::dwctl
