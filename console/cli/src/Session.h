#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "management/ConsoleEnvironment.h"
#include "reports/ReportEngine.h"
#include "shared/CommandTable.h"

namespace dw {

class Host;
class TComputer;
class TMPManager;
class TRemoteCommsClass;
class TRemotePCInfo;

namespace dwctl {

// Where the console's programs are: the running program's folder unless a test says otherwise.
struct Options {
  QString programFolder;
  QStringList arguments;  // the whole command line, for the debug switches
  // Prints a prepared report into a PDF file, with the charts when given; false with error set.
  // Without it, report --pdf is refused (the window's printing needs a GUI application).
  std::function<bool(const QString& file, const std::vector<PreparedPage>& pages,
                     const SavingsChartData* charts, QString& error)>
      writePdf;
};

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
  ManagedConsole(Host& host, const QString& dataFolder, const Options& options);
  ~ManagedConsole();

  TMPManager& manager() { return *manager_; }

  // The computer of that name; throws a Failure naming it when the console has none.
  TComputer& computer(const std::string& name);
  // The computers named, or all of them for none.
  std::vector<TComputer*> computers(const std::vector<std::string>& names);
  void save(TComputer& computer);
  // Runs the console's events until no job runs or waits.
  void settle();

 private:
  std::unique_ptr<TMPManager> manager_;
};

// What a command needs: the PC, the console's data folder and the program's options, with the
// console opened when the command first asks for it.
class Session {
 public:
  Session(HostSource host, QString dataFolder, const Options& options);
  ~Session();

  Console& console();
  ManagedConsole& managed();
  const Options& options() const { return options_; }

  // From now on Ctrl-C and SIGTERM set interrupted() instead of ending the program.
  static void catchInterrupts();
  // Set once the user asked the running command to stop.
  [[nodiscard]] static std::atomic<bool>& interrupted();

 private:
  HostSource host_;
  QString dataFolder_;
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
