/*
 * Holds the shared plumbing of dwctl commands. Console holds only the console environment, used to
 * reach PC agents. ManagedConsole holds the database manager, either opened here or borrowed from
 * the process that owns it. Session creates each of them lazily, and before opening the database
 * it tries to hand the command line to an owning process through OwnerAccess. It also installs the
 * stop-signal handler: a signal ends the process at once unless a command called catchInterrupts,
 * in which case it only sets the flag that interrupted() returns. The on adapters bind command
 * handlers to one kind of console or the other.
 */
#include "Session.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <iostream>

#include "Output.h"
#include "OwnerAccess.h"
#include "management/agentclient/RemoteComms.h"
#include "management/agentclient/RemotePCInfo.h"
#include "management/manager/WorkManager.h"
#include "management/owner/StopSignals.h"
#include "management/owner/StopWatchdog.h"

namespace dw::dwctl {

using cli::Failure;

namespace {

// Atomics, because the signal handler writes them and command loops read them.
std::atomic<bool> caught{false};
std::atomic<bool> stopsByItself{false};

// A signal handler. Until catchInterrupts has run, it ends the process with 128 plus the signal
// number; for example, signal 15 gives 143.
void stopped(int signal) {
  if (!stopsByItself) {
    ::_exit(128 + signal);
  }
  caught = true;
  StopWatchdog::Arm();
}

}  // namespace

std::istream& inputOf(const Options& options) {
  return options.input ? *options.input : std::cin;
}

std::string filePathOf(const Options& options, const std::string& file) {
  // With no working folder the name is used as given. Otherwise QDir::filePath joins a relative
  // name to the folder and leaves an absolute one unchanged.
  if (options.workingFolder.isEmpty()) {
    return file;
  }
  return QDir(options.workingFolder).filePath(QString::fromStdString(file)).toStdString();
}

std::unique_ptr<TRemoteCommsClass> clientOf(const ConsoleEnvironment& environment, QString pc) {
  auto comms = std::make_unique<TRemoteCommsClass>();
  // pc is taken by value, so removing the backslashes changes only this copy; for example, \\PC1
  // becomes PC1.
  environment.PrepareAgentClient(*comms, pc.remove(QLatin1Char('\\')), environment.agent);
  comms->Keys = environment.siteKeys;
  return comms;
}

Console::Console(Host& host, const QString& dataFolder, const Options& options)
    : environment_(MakeConsoleEnvironment(host, dataFolder, options.programFolder)) {}

std::unique_ptr<TRemotePCInfo> Console::probe(const std::string& pc, std::ostream* out) {
  auto info = std::make_unique<TRemotePCInfo>(environment_, environment_.agent);
  info->SetTargetName(QString::fromStdString(pc));
  if (out) {
    // Empty steps are skipped, and endl flushes each line so progress shows while Probe is still
    // running.
    info->OnProgress = [out](const QString& step) {
      if (!step.isEmpty()) {
        *out << text(step) << "..." << std::endl;
      }
    };
  }
  info->Probe();
  return info;
}

std::unique_ptr<TRemoteCommsClass> Console::client(const std::string& pc) {
  return clientOf(environment_, QString::fromStdString(pc));
}

std::string Console::keyDemand(const std::string& pc) {
  auto comms = client(pc);
  const auto unknown = [&] { return "unknown (" + text(comms->LastError()) + ")"; };
  // The checks run in order: refused connection, then a console with no keys asks the agent, then
  // which key the agent accepted.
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
  // An accepted key of 0 is this console's current key, and any other value is its previous key.
  return *comms->AcceptedKey() == 0 ? "required; takes this console's key"
                                    : "required; takes this console's previous key";
}

namespace {

std::unique_ptr<TMPManager> openConsole(Host& host, const QString& dataFolder,
                                        const Options& options) {
  ManagerOptions managerOptions;
  managerOptions.dataFolder = dataFolder;
  managerOptions.programFolder = options.programFolder;
  managerOptions.arguments = options.arguments;
  auto manager = std::make_unique<TMPManager>(host, managerOptions);
  if (!manager->Start()) {
    throw Failure(text(manager->StartError()));
  }
  return manager;
}

}  // namespace

ManagedConsole::ManagedConsole(Host& host, const QString& dataFolder, const Options& options)
    : opened_(openConsole(host, dataFolder, options)), manager_(*opened_), options_(options) {}

// A borrowed manager leaves opened_ empty, so destroying this console never closes the owner's
// database.
ManagedConsole::ManagedConsole(TMPManager& owner, const Options& options)
    : manager_(owner), options_(options) {}

ManagedConsole::~ManagedConsole() = default;

TComputer& ManagedConsole::computer(const std::string& name) {
  TComputer* computer = manager_.Registry().FindComputer(QString::fromStdString(name));
  if (!computer) {
    throw Failure("the console has no computer " + name + " (dwctl add " + name + ")");
  }
  return *computer;
}

std::vector<TComputer*> ManagedConsole::computers(const std::vector<std::string>& names) {
  std::vector<TComputer*> list;
  for (const auto& name : names) {
    list.push_back(&computer(name));
  }
  // The loop condition includes names.empty(), so every registered computer is added only when no
  // names were given. Otherwise each name is resolved above and an unknown one throws.
  for (int i = 0; names.empty() && i < manager_.Registry().ComputerCount(); ++i) {
    list.push_back(manager_.Registry().Computer(i));
  }
  return list;
}

void ManagedConsole::save(TComputer& computer) {
  if (!manager_.Registry().Computers().Save(computer)) {
    throw Failure("cannot save " + text(computer.ComputerName()) + ": " +
                  text(computer.TFireBirdComputer::LastError()));
  }
}

void ManagedConsole::settle() {
  // Blocks, pumping events in 100 ms slices, until the manager has no check jobs under way.
  while (manager_.Checks().JobsUnderWay() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  }
}

Session::Session(HostSource host, QString dataFolder, std::vector<std::string> commandLine,
                 std::ostream& out, std::ostream& err, const Options& options)
    : host_(std::move(host)),
      dataFolder_(std::move(dataFolder)),
      commandLine_(std::move(commandLine)),
      out_(out),
      err_(err),
      options_(options) {}

Session::~Session() = default;

Console& Session::console() {
  if (!console_) {
    console_ = std::make_unique<Console>(host_(), dataFolder_, options_);
  }
  return *console_;
}

ManagedConsole& Session::managed() {
  if (!managed_) {
    // If another process ran the command, HandedOn carries its exit code out through the handler,
    // and no database is opened here.
    if (const std::optional<int> code = handOn("dwctl")) {
      throw HandedOn{*code};
    }
    managed_ = options_.owner ? std::make_unique<ManagedConsole>(*options_.owner, options_)
                              : std::make_unique<ManagedConsole>(host_(), dataFolder_, options_);
  }
  return *managed_;
}

std::optional<int> Session::handOn(const char* kind) {
  // A process running inside the owner, or one without access, never hands a command on.
  if (options_.owner || !options_.access) {
    return std::nullopt;
  }
  return options_.access->handOn(host_(), dataFolder_, options_.programFolder, commandLine_,
                                 QString::fromLatin1(kind), out_, err_);
}

void Session::takeStopSignals() {
  StopSignals::Take(stopped);
}

void Session::catchInterrupts() const {
  // Inside the owner this does nothing, so the owner's signal handling and flag are left as they
  // are.
  if (!options_.owner) {
    caught = false;
    stopsByItself = true;
  }
}

std::atomic<bool>& Session::interrupted() {
  return caught;
}

std::function<int(const cli::Args&, std::ostream&, std::ostream&)> on(Session& session,
                                                                      ConsoleHandler handler) {
  // Console handlers never trigger a hand-on, because console() does not touch the database; the
  // err stream is dropped.
  return [&session, handler](const cli::Args& a, std::ostream& out, std::ostream&) {
    return handler(session.console(), a, out);
  };
}

std::function<int(const cli::Args&, std::ostream&, std::ostream&)> on(Session& session,
                                                                      ManagedHandler handler) {
  // Here session.managed() may hand the command on or open the database on the first call.
  return [&session, handler](const cli::Args& a, std::ostream& out, std::ostream&) {
    return handler(session.managed(), a, out);
  };
}

}  // namespace dw::dwctl
