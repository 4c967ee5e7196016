#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "management/manager/ConsoleEnvironment.h"
#include "reports/ReportEngine.h"
#include "reports/SavingsCharts.h"
#include "shared/CommandTable.h"

namespace dw {

class Host;
class TComputer;
class TMPManager;
class TRemoteCommsClass;
class TRemotePCInfo;

namespace dwctl {

class OwnerAccess;

// Where the console's programs are: the running program's folder unless a test says otherwise.
struct Options {
  QString programFolder;
  QStringList arguments;  // the whole command line, for the debug switches
  // Prints a prepared report into a PDF file, with the charts when given; false with error set.
  // Without it, report --pdf is refused (the window's printing needs a GUI application).
  std::function<bool(const QString& file, const std::vector<PreparedPage>& pages,
                     const ReportCharts& charts, QString& error)>
      writePdf;
  // Given in the process that owns the console's database: the commands work on its console
  // instead of opening one.
  TMPManager* owner = nullptr;
  // Where commands read what they ask; standard input when none.
  std::istream* input = nullptr;
  // The folder that relative file names start from; the program's own when empty.
  QString workingFolder;
  // Given in dwctl's program: hands a command on the database to the process that owns it.
  OwnerAccess* access = nullptr;
};

// The input of commands under these options.
std::istream& inputOf(const Options& options);
// A file named on the command line, relative to the options' working folder.
std::string filePathOf(const Options& options, const std::string& file);

// The PC the console runs on, opened when a command first needs it; throws cli::Failure when
// there is none.
using HostSource = std::function<Host&()>;

// A client for the agent of a PC given by name or address, holding the site's keys.
std::unique_ptr<TRemoteCommsClass> clientOf(const ConsoleEnvironment& environment, QString pc);

// The console's view of PCs, for the commands that work on PCs without the database.
class Console {
 public:
  Console(Host& host, const QString& dataFolder, const Options& options);

  // A probed PC, its progress steps printed as they come when out is given.
  std::unique_ptr<TRemotePCInfo> probe(const std::string& pc, std::ostream* out);
  // A client for the agent of a PC given by name or address.
  std::unique_ptr<TRemoteCommsClass> client(const std::string& pc);
  // Whether the PC's agent wants a site key, and whether it takes this console's.
  std::string keyDemand(const std::string& pc);

  const ConsoleEnvironment& environment() const { return environment_; }

 private:
  ConsoleEnvironment environment_;
};

// The console with its database open, for the commands that work on the console's computers.
class ManagedConsole {
 public:
  // Opens the console's database.
  ManagedConsole(Host& host, const QString& dataFolder, const Options& options);
  // The console of the process that owns the database, open already.
  ManagedConsole(TMPManager& owner, const Options& options);
  ~ManagedConsole();

  TMPManager& manager() { return manager_; }
  const Options& options() const { return options_; }

  // The computer of that name; throws a Failure naming it when the console has none.
  TComputer& computer(const std::string& name);
  // The computers named, or all of them for none.
  std::vector<TComputer*> computers(const std::vector<std::string>& names);
  void save(TComputer& computer);
  // Runs the console's events until no job runs or waits.
  void settle();

 private:
  std::unique_ptr<TMPManager> opened_;
  TMPManager& manager_;
  const Options& options_;
};

// Thrown by Session::managed() when another process owned the console's database and ran the
// command line there: the command is over, with that process's exit code.
struct HandedOn {
  int code;
};

// What a command needs: the PC, the console's data folder and the program's options, with the
// console opened when the command first asks for it.
class Session {
 public:
  // commandLine is the whole of it, for handing on to the database's owner, whose lines go to
  // out and err.
  Session(HostSource host, QString dataFolder, std::vector<std::string> commandLine,
          std::ostream& out, std::ostream& err, const Options& options);
  ~Session();

  Console& console();
  // The console with its database, opened by this process when no other owns the database (else
  // HandedOn is thrown).
  ManagedConsole& managed();
  const Options& options() const { return options_; }
  const HostSource& host() const { return host_; }

  // For a command on the database, before it opens the console: the exit code when another
  // process owned the database and ran the command line there; none when this process is to
  // run it, holding the database as kind ("dwctl", "serve") until it ends.
  [[nodiscard]] std::optional<int> handOn(const char* kind);

  // In dwctl's program, before anything else: Ctrl-C and SIGTERM end it at once, or set
  // interrupted() for a command that stops by itself; it then has a bounded time to do so.
  static void takeStopSignals();
  // From now on Ctrl-C and SIGTERM set interrupted() instead of ending the program (not in the
  // database's owner, whose own stop ends the command).
  void catchInterrupts() const;
  // Set once the user asked the running command to stop.
  [[nodiscard]] static std::atomic<bool>& interrupted();

 private:
  HostSource host_;
  QString dataFolder_;
  std::vector<std::string> commandLine_;
  std::ostream& out_;
  std::ostream& err_;
  const Options& options_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<ManagedConsole> managed_;
};

// The run function of a command table entry that works on the session's console or database.
using ConsoleHandler = int (*)(Console&, const cli::Args&, std::ostream&);
using ManagedHandler = int (*)(ManagedConsole&, const cli::Args&, std::ostream&);
std::function<int(const cli::Args&, std::ostream&, std::ostream&)> on(Session& session,
                                                                      ConsoleHandler handler);
std::function<int(const cli::Args&, std::ostream&, std::ostream&)> on(Session& session,
                                                                      ManagedHandler handler);

}  // namespace dwctl
}  // namespace dw
