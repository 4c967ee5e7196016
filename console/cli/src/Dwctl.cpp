#include "Dwctl.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

#include "management/ConsoleEnvironment.h"
#include "management/MPManager.h"
#include "management/NetEnum.h"
#include "management/OverviewStatus.h"
#include "management/RemoteComms.h"
#include "management/RemotePCInfo.h"
#include "management/ReportData.h"
#include "management/ReportExport.h"
#include "management/Savings.h"
#include "management/SiteKeyFile.h"
#include "platform/Host.h"
#include "shared/CommandTable.h"
#include "shared/IniFile.h"
#include "shared/PowerActions.h"
#include "shared/WindowsFamily.h"
#include "store/SqlSupport.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Command;
using cli::Failure;

std::string text(const QString& value) {
  return value.toStdString();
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

// A client for the agent of a PC given by name or address, holding the site's keys.
std::unique_ptr<TRemoteCommsClass> clientOf(const ConsoleEnvironment& environment, QString pc) {
  auto comms = std::make_unique<TRemoteCommsClass>();
  environment.PrepareAgentClient(*comms, pc.remove(QLatin1Char('\\')));
  comms->Keys = environment.siteKeys;
  return comms;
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
    return clientOf(environment_, QString::fromStdString(pc));
  }

  // Whether the PC's agent wants a site key, and whether it takes this console's.
  std::string keyDemand(const std::string& pc) {
    auto comms = client(pc);
    const auto unknown = [&] { return "unknown (" + text(comms->LastError()) + ")"; };
    if (!comms->ConnectToAgent()) {
      return comms->KeyRefused() ? "required; " + text(KeyRefusedText()) : unknown();
    }
    if (comms->Keys.empty()) {
      bool required = false;
      if (!comms->AskKeyRequired(required)) {
        return unknown();
      }
      return required ? "required (this console has no key)" : "not required";
    }
    if (!comms->KeyRequired()) {
      return "not required";
    }
    return *comms->AcceptedKey() == 0 ? "required; takes this console's key"
                                      : "required; takes this console's previous key";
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
  const std::string keyDemand =
      r.agentStatus == kAgentRunning ? console.keyDemand(a.words[0]) : "unknown (no agent runs)";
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
      {"Site key", keyDemand},
  };
  for (const auto& [label, value] : lines) {
    out << std::left << std::setw(14) << (std::string(label) + ":") << value << "\n";
  }
  return 0;
}

// The questions and messages of the console's own PC's agent operations, on the terminal: a
// question is answered on standard input (--yes answers yes); an error makes the exit code 1.
class TerminalPrompts : public UserPrompts {
 public:
  TerminalPrompts(std::ostream& out, bool yes) : out_(out), yes_(yes) {}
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
    failed = true;
  }

  bool failed = false;

 private:
  std::ostream& out_;
  bool yes_;
};

// The agent of the console's own PC, installed from or removed to the console's program folder.
int localAgentCommand(Console& console, const Args& a, std::ostream& out, bool install) {
  if (!a.words.empty()) {
    throw Failure("--local takes no PC: it is the console's own");
  }
  TRemotePCInfo info(console.environment());
  info.SetTargetName(QString::fromStdString(console.environment().host->network().computerName()));
  TerminalPrompts prompts(out, a.flag("--yes"));
  if (install) {
    info.InstallLocalAgent(prompts);
  } else {
    info.UninstallLocalAgent(prompts);
  }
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
  if (a.flag("--local")) {
    return localAgentCommand(console, a, out, false);
  }
  if (a.words.empty()) {
    throw Failure("name the PC, or --local for this one");
  }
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

// The console with its database open, for the commands that work on the console's computers.
class ManagedConsole {
 public:
  ManagedConsole(Host& host, const QString& dataFolder, const Options& options) {
    ManagerOptions managerOptions;
    managerOptions.dataFolder = dataFolder;
    managerOptions.programFolder = options.programFolder;
    managerOptions.arguments = options.arguments;
    manager_ = std::make_unique<TMPManager>(host, managerOptions);
    if (!manager_->Start()) {
      throw Failure(text(manager_->StartError()));
    }
  }

  TMPManager& manager() { return *manager_; }

  TComputer& computer(const std::string& name) {
    TComputer* computer = manager_->FindComputer(QString::fromStdString(name));
    if (!computer) {
      throw Failure("the console has no computer " + name + " (dwctl add " + name + ")");
    }
    return *computer;
  }
  // The computers named, or all of them for none.
  std::vector<TComputer*> computers(const std::vector<std::string>& names) {
    std::vector<TComputer*> list;
    for (const auto& name : names) {
      list.push_back(&computer(name));
    }
    for (int i = 0; names.empty() && i < manager_->ComputerCount(); ++i) {
      list.push_back(manager_->Computer(i));
    }
    return list;
  }
  void save(TComputer& computer) {
    if (!manager_->Computers().Save(computer)) {
      throw Failure("cannot save " + text(computer.ComputerName()) + ": " +
                    text(computer.TFireBirdComputer::LastError()));
    }
  }
  // Runs the console's events until no job runs or waits.
  void settle() {
    while (manager_->Jobs().RunningCount() > 0 || manager_->Jobs().PendingCount() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    QCoreApplication::processEvents();
  }

 private:
  std::unique_ptr<TMPManager> manager_;
};

// Lines written from the workers' threads as well as the console's own.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) {}
  void line(const std::string& text) {
    std::lock_guard lock(mutex_);
    out_ << text << std::endl;
  }
  // Each new history line of every computer, as "NAME: text".
  void follow(TMPManager& manager) {
    for (int i = 0; i < manager.ComputerCount(); ++i) {
      manager.Computer(i)->SetOnStatus([this](const TComputer& computer, const StatusEntry& entry) {
        line(text(computer.ComputerName()) + ": " + text(entry.text));
      });
    }
  }

 private:
  std::ostream& out_;
  std::mutex mutex_;
};

// Where a scheme read from a file takes the settings it leaves out: the defaults.
class NoActivePolicy : public ActivePolicySource {
 public:
  std::optional<PowerPolicy> readActivePolicy() override { return std::nullopt; }
};

int addCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  const QString name = QString::fromStdString(a.words[0]);
  if (console.manager().FindComputer(name)) {
    throw Failure("the console already has a computer " + a.words[0]);
  }
  auto [computer, added] =
      console.manager().FoundComputer(name, QString::fromStdString(a.option("--ip").value_or("")));
  console.save(*computer);
  out << "Added " << a.words[0] << "\n";
  return 0;
}

// Rows of text in columns as wide as their widest cell.
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  }
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      out << (i + 1 < row.size() ? std::string(row[i]).append(widths[i] + 2 - row[i].size(), ' ')
                                 : row[i]);
    }
    out << "\n";
  }
}

int listCommand(ManagedConsole& console, const Args&, std::ostream& out) {
  TMPManager& manager = console.manager();
  std::vector<std::vector<std::string>> rows{{"Computer", "IP Address", "Group", "Today's Scheme",
                                              "Next Automatic Check", "Status", "Last Wake"}};
  for (int i = 0; i < manager.ComputerCount(); ++i) {
    TComputer& computer = *manager.Computer(i);
    const TGroupInfo* group = manager.Groups().FindGroupById(computer.GroupID());
    QString scheme;
    manager.ReadSchemes(
        [&](const TPowerSchemes& schemes) { scheme = TodaysSchemeName(computer, schemes); });
    rows.push_back({text(computer.ComputerName()), text(computer.IPAddress()),
                    group ? text(group->GroupName()) : std::string(), text(scheme),
                    text(shortDateTimeText(computer.NextCheckTime())),
                    text(OverviewStatusText(computer)),
                    text(manager.LastWake(computer.ComputerName()))});
  }
  printTable(out, rows);
  return 0;
}

int historyCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TComputer& computer = console.computer(a.words[0]);
  TActionLogReader log;
  if (!computer.ReadHistory(log)) {
    throw Failure(text(computer.TFireBirdComputer::LastError()));
  }
  out << std::left << std::setw(24) << "Action" << std::setw(22) << "Start"
      << "Wake\n";
  for (std::size_t i = 0; i < log.Count(); ++i) {
    const TDWAction& action = *log.Item(i);
    out << std::setw(24) << ActionName(action.code) << std::setw(22)
        << text(shortDateTimeText(action.actionTime))
        << (action.wakeTime > 0 ? text(shortDateTimeText(action.wakeTime)) : std::string("-"))
        << "\n";
  }
  out << log.Count() << " recorded actions\n";
  return 0;
}

int schemeListCommand(ManagedConsole& console, std::ostream& out) {
  std::vector<std::vector<std::string>> rows{{"ID", "Scheme", "Tasks", "Description"}};
  console.manager().ReadSchemes([&](const TPowerSchemes& schemes) {
    for (int i = 0; i < schemes.Count(); ++i) {
      const TPowerScheme& scheme = *schemes.Item(i);
      rows.push_back({std::to_string(scheme.ID()), scheme.Name(),
                      std::to_string(scheme.Tasks().Count()), scheme.Description()});
    }
  });
  printTable(out, rows);
  return 0;
}

int schemeCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  if (a.words == std::vector<std::string>{"list"}) {
    return schemeListCommand(console, out);
  }
  if (a.words.size() != 2 || a.words[0] != "add") {
    throw Failure("dwctl scheme list, or dwctl scheme add FILE");
  }
  IniFile ini;
  if (!ini.loadFromFile(a.words[1])) {
    throw Failure("cannot read " + a.words[1]);
  }
  std::string section;
  for (const auto& name : ini.sectionNames()) {
    if (!name.ends_with(" Tasks")) {
      section = name;
      break;
    }
  }
  if (section.empty()) {
    throw Failure(a.words[1] + " holds no scheme section");
  }
  TMPManager& manager = console.manager();
  std::lock_guard lock(manager.SchemesLock());
  auto scheme = manager.Schemes().NewScheme();
  NoActivePolicy defaults;
  scheme->LoadFromIniSection(ini, section, defaults);
  scheme->SetName(ini.readString(section, "Name", ""));
  scheme->SetDescription(ini.readString(section, "Desc", ""));
  if (scheme->Name().empty()) {
    throw Failure("the scheme in " + a.words[1] + " has no Name");
  }
  if (manager.Schemes().FindByName(scheme->Name())) {
    throw Failure("the console already has a scheme " + scheme->Name());
  }
  TPowerScheme& added = manager.Schemes().Add(std::move(scheme));
  if (!manager.Schemes().SaveSchemes()) {
    throw Failure(text(manager.Schemes().LastError()));
  }
  out << "Added scheme " << added.Name() << " (id " << added.ID() << ", " << added.Tasks().Count()
      << " tasks)\n";
  return 0;
}

int assignCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  const std::string& schemeName = a.words.back();
  qint32 id = TFireBirdComputer::kNoScheme;
  if (schemeName != "none") {
    manager.ReadSchemes([&](const TPowerSchemes& schemes) {
      if (const TPowerScheme* scheme = schemes.FindByName(schemeName)) {
        id = scheme->ID();
      }
    });
    if (id == TFireBirdComputer::kNoScheme) {
      throw Failure("the console has no scheme " + schemeName);
    }
  }
  int first = 1;
  int last = 7;
  if (auto day = a.option("--day")) {
    const int value = QString::fromStdString(*day).toInt();
    if (value < 1 || value > 7) {
      throw Failure("--day takes 1 (Monday) to 7 (Sunday), not " + *day);
    }
    first = last = value;
  }
  std::vector<TComputer*> targets;
  if (auto groupName = a.option("--group")) {
    const TGroupInfo* group = manager.Groups().FindGroupByName(QString::fromStdString(*groupName));
    if (!group) {
      throw Failure("the console has no group " + *groupName);
    }
    for (int i = 0; i < manager.ComputerCount(); ++i) {
      if (manager.Computer(i)->GroupID() == group->GroupID()) {
        targets.push_back(manager.Computer(i));
      }
    }
  } else if (a.words.size() == 2) {
    targets.push_back(&console.computer(a.words[0]));
  } else {
    throw Failure("name a computer or --group NAME");
  }
  for (TComputer* computer : targets) {
    for (int day = first; day <= last; ++day) {
      computer->SetDayScheme(day, id);
    }
    console.save(*computer);
    out << text(computer->ComputerName()) << ": " << schemeName
        << (first == last ? " on day " + std::to_string(first) : std::string(" every day")) << "\n";
  }
  return 0;
}

int checkCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  if (a.words.empty() && !a.flag("--all")) {
    throw Failure("name the computers to check, or --all");
  }
  const auto targets = console.computers(a.words);
  LineWriter writer(out);
  writer.follow(manager);
  for (TComputer* computer : targets) {
    // As the window's check: whatever it did before, and the week sent again.
    computer->SetState(kDisconnected);
    computer->SetSchemesToSend(true);
    if (!manager.RequestCheck(computer)) {
      writer.line(text(computer->ComputerName()) + ": already being checked");
    }
  }
  console.settle();
  int failed = 0;
  for (TComputer* computer : targets) {
    const QString status = OverviewStatusText(*computer);
    failed += status != QStringLiteral("Scheme applied");
    writer.line(text(computer->ComputerName()) + ": " + text(status));
  }
  return failed == 0 ? 0 : 1;
}

int wakeCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  const auto targets = console.computers(a.words);
  LineWriter writer(out);
  writer.follow(manager);
  // From the outcomes themselves: the last-wake texts of two wakes within one second are equal.
  std::set<qint64> woken;
  const auto connection =
      QObject::connect(&manager, &TMPManager::WakeEnded, [&](qint64 computerID, bool ok) {
        if (ok) {
          woken.insert(computerID);
        }
      });
  manager.WakeNow(targets);
  while (manager.WakesPending() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  }
  QCoreApplication::processEvents();
  QObject::disconnect(connection);
  const bool allWoken = std::all_of(targets.begin(), targets.end(), [&](TComputer* computer) {
    return woken.contains(computer->ID());
  });
  return allWoken ? 0 : 1;
}

std::atomic<bool> interrupted{false};

// Gives one PC the site's current key; true when the PC needs nothing more (it has the key, or
// wants none).
bool passOnKey(const ConsoleEnvironment& environment, TComputer& computer, const SiteKeys& keys,
               std::ostream& out) {
  auto comms = clientOf(environment, computer.ConnectionAddress());
  comms->Keys = keys.all();
  const std::string name = text(computer.ComputerName());
  if (!comms->ConnectToAgent()) {
    out << name << ": not reached (" << text(comms->LastError()) << ")\n";
    return false;
  }
  if (!comms->KeyRequired() || *comms->AcceptedKey() == 0) {
    out << name << (comms->KeyRequired() ? ": has the new key\n" : ": wants no key\n");
    return true;
  }
  if (!comms->SendNewKey(keys.current)) {
    out << name << ": kept its key (" << text(comms->LastError()) << ")\n";
    return false;
  }
  out << name << ": new key sent\n";
  return true;
}

// key show: the site's key, made on first use. key rotate: a new key for every computer of the
// console, sent under the old one; PCs not reached keep the old key, which the console keeps too
// until a later rotate has reached them all.
int keyCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  const ConsoleEnvironment& environment = console.manager().Environment();
  const QString folder = environment.dataFolder;
  const bool made = !HasSiteKeyFile(folder);
  auto keys = SiteKeysOnFirstUse(folder);
  if (!keys) {
    throw Failure("cannot read or make the site key file " + text(folder + kSiteKeyFile));
  }
  if (a.words[0] == "show") {
    out << "Site key:      " << ToHex(keys->current) << "\n"
        << "Key file:      " << text(folder + kSiteKeyFile) << (made ? " (made now)" : "") << "\n";
    if (keys->previous) {
      out << "Rotating:      " << keys->pending.size() << " PCs still have the previous key ("
          << text(keys->pending.join(QStringLiteral(", "))) << ")\n";
    }
    return 0;
  }
  if (a.words[0] != "rotate") {
    throw Failure("key show|rotate, not " + a.words[0]);
  }
  if (made) {
    out << "Made the site key; installations now give it to the agents\n";
    return 0;
  }
  if (!keys->previous) {
    keys->previous = keys->current;
    keys->current = RandomSiteKey();
    keys->pending.clear();
    for (TComputer* computer : console.computers({})) {
      keys->pending << computer->ComputerName();
    }
  } else {
    out << "Continuing the rotation begun earlier\n";
  }
  // Saved before any agent has the new key, so that the console never loses a key an agent holds.
  const auto save = [&] {
    if (!SaveSiteKeys(folder, *keys)) {
      throw Failure("cannot write the site key file " + text(folder + kSiteKeyFile));
    }
  };
  save();
  for (const QString& name : QStringList(keys->pending)) {
    TComputer* computer = console.manager().FindComputer(name);
    if (!computer || passOnKey(environment, *computer, *keys, out)) {
      keys->pending.removeAll(name);
      save();
    }
  }
  if (!keys->pending.isEmpty()) {
    out << keys->pending.size() << " PCs still have the previous key; run key rotate again "
        << "once they are on\n";
    return 1;
  }
  keys->previous.reset();
  save();
  out << "Every PC has the new key\n";
  return 0;
}

int serveCommand(ManagedConsole& console, const Args&, std::ostream& out) {
  TMPManager& manager = console.manager();
  LineWriter writer(out);
  writer.follow(manager);
  if (!manager.Settings().loaded) {
    writer.line("No " + text(manager.ConfigFile()) +
                ": automatic checks wait until the console is configured");
  }
  writer.line("Serving " + std::to_string(manager.ComputerCount()) +
              " computers; automatic checks every 25 seconds. Ctrl-C stops.");
  std::map<const TComputer*, QString> shown;
  QObject::connect(&manager, &TMPManager::ComputersChanged, [&] {
    for (int i = 0; i < manager.ComputerCount(); ++i) {
      TComputer* computer = manager.Computer(i);
      const QString status = OverviewStatusText(*computer);
      if (shown[computer] != status) {
        shown[computer] = status;
        writer.line(text(computer->ComputerName()) + " is now: " + text(status));
      }
    }
  });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [] {
    if (interrupted) {
      QCoreApplication::quit();
    }
  });
  watch.start(200);
  manager.BeginAutoChecks();
  QCoreApplication::exec();
  writer.line("Stopping: waiting for the checks under way");
  manager.Shutdown();
  writer.line("Stopped");
  return 0;
}

// The report's rows on the terminal, or its printed pages exported to a file.
class ReportCommand {
 public:
  ReportCommand(ManagedConsole& console, const Options& options)
      : manager_(console.manager()), options_(options) {}

  int run(const Args& a, std::ostream& out) {
    const std::string& what = a.words[0];
    const bool powerTasks = a.flag("--power-tasks");
    int exports = 0;
    for (const char* option : {"--csv", "--text", "--pdf"}) {
      exports += a.option(option).has_value();
    }
    if (exports > 1) {
      throw Failure("one of --csv, --text and --pdf at a time");
    }
    if (what == "schemes" || what == "pcs") {
      if (powerTasks) {
        throw Failure("--power-tasks is for hours, cost and carbon");
      }
      if (what == "schemes") {
        if (exports > 0) {
          throw Failure("the schemes list has no printed report");
        }
        return schemes(out);
      }
      return pcs(a, out);
    }
    const std::map<std::string, ReportKind> kinds = {
        {"hours", ReportKind::Hours}, {"cost", ReportKind::Cost}, {"carbon", ReportKind::Carbon}};
    const auto kind = kinds.find(what);
    if (kind == kinds.end()) {
      throw Failure("report hours|cost|carbon|pcs|schemes, not " + what);
    }
    return savings(static_cast<ReportKind>(static_cast<int>(kind->second) + (powerTasks ? 1 : 0)),
                   a, out);
  }

 private:
  const StoreConnection& store() { return manager_.Schemes().connection(); }

  int savings(ReportKind kind, const Args& a, std::ostream& out) {
    const TimeReportData data = LoadTimeReport(store(), ScopeOf(kind));
    const ConversionRates rates = ReadConversionRates(manager_.Environment().dataFolder);
    if (!data.error.isEmpty()) {
      throw Failure(text(data.error));
    }
    if (exported(a, PrepareSavingsReport(kind, data, rates), [&] {
          const WeeklySavingsData weeks = LoadWeeklySavings(store(), ScopeOf(kind));
          return SavingsChartData{kind, data.rows, weeks.weeks, rates};
        })) {
      return 0;
    }
    std::vector<std::vector<std::string>> rows{{text(reporttext::Computer()),
                                                text(reporttext::IPAddress()),
                                                text(reporttext::TotalTime())}};
    if (kind != ReportKind::Hours && kind != ReportKind::ForcedHours) {
      rows[0].push_back(text(reporttext::ValueTitle(kind)));
    }
    double total = 0;
    for (const TTimeNodeData& row : data.rows) {
      rows.push_back({text(row.computerName), text(row.ipAddress), text(row.durationText)});
      if (rows[0].size() == 4) {
        rows.back().push_back(text(SavingsValueText(kind, row.savedDays, rates)));
      }
      total += row.savedDays;
    }
    out << text(reporttext::Heading(kind)) << "\n";
    printTable(out, rows);
    out << text(reporttext::RunningTotal()) << " " << data.rows.size() << " computers, "
        << text(SavingsValueText(kind, total, rates)) << "\n";
    const QString note = reporttext::LeftOutNote(data.leftOut);
    if (!note.isEmpty()) {
      out << text(note) << "\n";
    }
    return 0;
  }

  int pcs(const Args& a, std::ostream& out) {
    const PCReportData data = LoadPCReport(store());
    if (!data.error.isEmpty()) {
      throw Failure(text(data.error));
    }
    if (exported(a, PreparePCReport(data), {})) {
      return 0;
    }
    std::vector<std::vector<std::string>> rows{
        {text(reporttext::Computer()), text(reporttext::IPAddress())}};
    for (const TPCNodeData& row : data.rows) {
      rows.push_back({text(row.computerName), text(row.ipAddress)});
    }
    out << text(reporttext::PCHeading()) << "\n";
    printTable(out, rows);
    return 0;
  }

  int schemes(std::ostream& out) {
    std::vector<std::vector<std::string>> rows{{text(reporttext::Computer())}};
    for (int day = 1; day <= 7; ++day) {
      rows[0].push_back(text(QLocale::c().dayName(day)));
    }
    manager_.ReadSchemes([&](const TPowerSchemes& schemes) {
      for (const TSchemeNodeData& row : LoadSchemeRows(manager_.Computers())) {
        rows.push_back({text(row.computerName)});
        for (qint32 id : row.daySchemes) {
          rows.back().push_back(text(SchemeNameText(schemes, id)));
        }
      }
    });
    printTable(out, rows);
    return 0;
  }

  // Writes the export the command line asks for; false when it asks for none.
  bool exported(const Args& a, const std::vector<PreparedPage>& pages,
                const std::function<SavingsChartData()>& charts) {
    const auto write = [&](const TfrTavTextExport& filter, const std::string& file) {
      if (!filter.ExportToFile(pages, QString::fromStdString(file))) {
        throw Failure("cannot write " + file);
      }
    };
    if (auto file = a.option("--csv")) {
      write(TfrTavCSVExport(), *file);
    } else if (auto file = a.option("--text")) {
      write(TfrTavTextExport(), *file);
    } else if (auto file = a.option("--pdf")) {
      if (!options_.writePdf) {
        throw Failure("this dwctl cannot print PDF files");
      }
      const std::optional<SavingsChartData> chartData =
          charts ? std::optional(charts()) : std::nullopt;
      QString error;
      if (!options_.writePdf(QString::fromStdString(*file), pages,
                             chartData ? &*chartData : nullptr, error)) {
        throw Failure("cannot write " + *file + ": " + text(error));
      }
    } else {
      return false;
    }
    return true;
  }

  TMPManager& manager_;
  const Options& options_;
};

// What a scan reports, from its thread: progress lines at once, found PCs queued for the console's
// own thread, which adds them to the database as the window does.
class ScanPrinter : public NetScanListener {
 public:
  explicit ScanPrinter(LineWriter& writer) : writer_(writer) {}
  void Progress(const QString& item) override { writer_.line("Checking: " + text(item)); }
  void Notice(const QString& note) override { writer_.line("Note: " + text(note)); }
  bool Found(const QString& name, const QString& address) override {
    std::lock_guard lock(mutex_);
    found_.emplace_back(name, address);
    return true;
  }
  void Finished() override { finished_ = true; }

  [[nodiscard]] bool finished() const { return finished_; }
  std::vector<std::pair<QString, QString>> takeFound() {
    std::lock_guard lock(mutex_);
    return std::exchange(found_, {});
  }

 private:
  LineWriter& writer_;
  std::mutex mutex_;
  std::vector<std::pair<QString, QString>> found_;
  std::atomic<bool> finished_{false};
};

int scanCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  NetScanSettings settings = NetScanSettingsOf(manager.Settings());
  const auto range = a.option("--range");
  if (range.has_value() + a.flag("--directory") + a.flag("--neighbourhood") != 1) {
    throw Failure("scan takes one of --range START-END, --directory [ROOT], --neighbourhood");
  }
  if (!a.words.empty() && !a.flag("--directory")) {
    throw Failure("only --directory takes a root");
  }
  Host& host = *manager.Environment().host;
  std::unique_ptr<TADDirectory> directory = std::make_unique<TADDirectory>();
  if (range) {
    const auto dash = range->find('-');
    if (dash == std::string::npos) {
      throw Failure("--range takes START-END, as 192.168.1.1-192.168.1.254");
    }
    settings.style = 1;
    settings.ipStart = QString::fromStdString(range->substr(0, dash));
    settings.ipEnd = QString::fromStdString(range->substr(dash + 1));
    for (const QString& address : {settings.ipStart, settings.ipEnd}) {
      if (AddressNumber(address) == 0xFFFFFFFF && address.trimmed() != "255.255.255.255") {
        throw Failure("not an IPv4 address: " + text(address));
      }
    }
  } else if (a.flag("--directory")) {
    settings.style = 0;
    if (!a.words.empty()) {
      settings.domainName = QString::fromStdString(a.words[0]);
    }
    const auto server = ConsoleDirectoryServer(host.network().directoryServer(),
                                               settings.domainName, manager.Settings().domainLogin);
    if (!server) {
      throw Failure("this PC's network names no directory server");
    }
    directory = ConsoleDirectory(server, manager.Settings().domainPassword);
    if (!directory->Usable()) {
      throw Failure("the directory " + server->url +
                    " cannot be used: " + text(directory->LastErrorText()));
    }
  } else {
    settings.style = 2;
  }
  LineWriter writer(out);
  ScanPrinter printer(writer);
  TNetEnumThread thread(host.network(), *directory, settings, interrupted, printer);
  thread.Start();
  int found = 0;
  int added = 0;
  const auto takeFound = [&] {
    for (const auto& [name, address] : printer.takeFound()) {
      auto [computer, isNew] = manager.FoundComputer(name, address);
      if (isNew) {
        console.save(*computer);
      }
      ++found;
      added += isNew;
      writer.line("Found: " + text(name) + (address.isEmpty() ? "" : " (" + text(address) + ")") +
                  (isNew ? ", added" : ", known already"));
    }
  };
  while (!printer.finished() && !interrupted) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    takeFound();
  }
  thread.Terminate();
  takeFound();
  writer.line((interrupted ? "Stopped: " : "Done: ") + std::to_string(found) + " PCs found, " +
              std::to_string(added) + " added");
  return interrupted ? 1 : 0;
}

// The password the console binds to the directory with, read from standard input and kept
// enciphered in Config.ini.
int domainPasswordCommand(ManagedConsole& console, const Args&, std::ostream& out) {
  std::string password;
  std::getline(std::cin, password);
  TMPManager& manager = console.manager();
  manager.Settings().domainPassword = QString::fromStdString(password);
  if (!manager.Settings().SaveSettings(manager.ConfigFile())) {
    throw Failure("cannot write " + text(manager.ConfigFile()));
  }
  out << "Kept the domain password in " << text(manager.ConfigFile()) << "\n";
  return 0;
}

using Handler = int (*)(Console&, const Args&, std::ostream&);
using ManagedHandler = int (*)(ManagedConsole&, const Args&, std::ostream&);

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
      console = std::make_unique<Console>(host(), dataFolder, options);
      return handler(*console, a, o);
    };
  };
  std::unique_ptr<ManagedConsole> managed;
  const auto withDatabase = [&](ManagedHandler handler) {
    return [&, handler](const Args& a, std::ostream& o, std::ostream&) {
      if (handler == serveCommand || handler == scanCommand) {
        // Ours before the database engine's: it leaves handlers that are there already alone.
        interrupted = false;
        std::signal(SIGINT, [](int) { interrupted = true; });
        std::signal(SIGTERM, [](int) { interrupted = true; });
      }
      managed = std::make_unique<ManagedConsole>(host(), dataFolder, options);
      return handler(*managed, a, o);
    };
  };
  // Usage texts line up their descriptions in one column.
  const std::vector<Command> table = {
      {"probe",
       1,
       1,
       "probe PC                  what the PC answers: Windows, addresses, agent, shares",
       {},
       {},
       on(probeCommand)},
      {"install",
       0,
       1,
       "install PC|--local [--yes]\n"
       "                                  copy the agent to the PC (or this one) and start it",
       {},
       {"--local", "--yes"},
       on(installCommand)},
      {"remove",
       0,
       1,
       "remove PC|--local [--yes]\n"
       "                                  stop and remove the PC's (or this one's) agent service",
       {},
       {"--local", "--yes"},
       on(removeCommand)},
      {"agent",
       1,
       1,
       "agent PC                  ask the PC's agent its version, MAC, scheme, state",
       {},
       {},
       on(agentCommand)},
      {"add",
       1,
       1,
       "add PC [--ip ADDR]        add a computer to the console",
       {"--ip"},
       {},
       withDatabase(addCommand)},
      {"list",
       0,
       0,
       "list                      the computers, today's scheme, next check, status",
       {},
       {},
       withDatabase(listCommand)},
      {"history",
       1,
       1,
       "history PC                the power actions recorded for the computer",
       {},
       {},
       withDatabase(historyCommand)},
      {"scheme",
       1,
       2,
       "scheme list|add FILE      the schemes; add the scheme of a settings file",
       {},
       {},
       withDatabase(schemeCommand)},
      {"assign",
       1,
       2,
       "assign PC|--group NAME SCHEME|none [--day 1..7]\n"
       "                                  give computers a scheme, every day or on one",
       {"--group", "--day"},
       {},
       withDatabase(assignCommand)},
      {"check",
       0,
       1000,
       "check PC...|--all         check computers now, printing what happens",
       {},
       {"--all"},
       withDatabase(checkCommand)},
      {"wake",
       1,
       1000,
       "wake PC...                send the wake packets now and wait for the PCs to come up",
       {},
       {},
       withDatabase(wakeCommand)},
      {"key",
       1,
       1,
       "key show|rotate           the site key: show it (made on first use), or give every\n"
       "                                  computer a new one",
       {},
       {},
       withDatabase(keyCommand)},
      {"report",
       1,
       1,
       "report hours|cost|carbon|pcs|schemes [--power-tasks] [--csv FILE | --text FILE |\n"
       "                                  --pdf FILE]  the savings reports, or their printed\n"
       "                                  pages exported",
       {"--csv", "--text", "--pdf"},
       {"--power-tasks"},
       [&](const Args& a, std::ostream& o, std::ostream&) {
         managed = std::make_unique<ManagedConsole>(host(), dataFolder, options);
         return ReportCommand(*managed, options).run(a, o);
       }},
      {"scan",
       0,
       1,
       "scan --range START-END|--directory [ROOT]|--neighbourhood\n"
       "                                  find the network's PCs and add the new ones",
       {"--range"},
       {"--directory", "--neighbourhood"},
       withDatabase(scanCommand)},
      {"domain-password",
       0,
       0,
       "domain-password           read the directory's password from standard input",
       {},
       {},
       withDatabase(domainPasswordCommand)},
      {"serve",
       0,
       0,
       "serve                     the headless console: automatic checks until Ctrl-C",
       {},
       {},
       withDatabase(serveCommand)},
  };
  out.flush();
  const int code = cli::runCommand("dwctl", table, rest, out, err);
  if (code == 0 && !rest.empty() && (rest[0] == "--help" || rest[0] == "help")) {
    out << "options:\n  --data DIR                      the console's data folder (default: its "
           "own)\n"
           "PC is a computer's name or IP address, whether or not the console knows it yet.\n";
    try {
      out << "host: " << host().description() << "\n";
    } catch (const Failure& failure) {
      out << "host: none: " << failure.what() << "\n";
    }
  }
  return code;
}

}  // namespace dw::dwctl
