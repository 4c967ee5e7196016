/*
 * Runs the dwctl commands that drive the console's TMPManager. check asks for checks, waits in
 * console.settle, then prints each computer's overview status. wake sends wake packets and pumps
 * Qt events until no wake is pending, collecting successes from WakeEnded. serve runs the Qt event
 * loop with the automatic checks and an OwnerServer for other processes' commands until Ctrl-C or
 * a hand-over. Each command prints the manager's events through a LineWriter that follows the
 * manager.
 */
#include "CheckCommands.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <map>
#include <set>

#include "Output.h"
#include "OwnerAccess.h"
#include "management/checks/OverviewStatus.h"
#include "management/manager/WorkManager.h"
#include "management/owner/OwnerSeat.h"
#include "management/owner/StopWatchdog.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

int checkCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  // With --all and no names, console.computers gets an empty list.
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
    // A computer already being checked is reported, but it still counts in the result below.
    if (!manager.Checks().RequestCheck(computer)) {
      writer.line(text(computer->ComputerName()) + ": already being checked");
    }
  }
  console.settle();
  int failed = 0;
  for (TComputer* computer : targets) {
    const QString status = OverviewStatusText(*computer, manager.Now());
    // For example, three computers with one "PC is not responding" give failed = 1 and exit code
    // 1.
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
  // The lambda holds woken by reference, so it is disconnected before this function returns.
  const auto connection =
      QObject::connect(&manager.Wakes(), &WakeService::WakeEnded, [&](qint64 computerID, bool ok) {
        if (ok) {
          woken.insert(computerID);
        }
      });
  // The events below may delete records (a command of another process): only IDs outlive them.
  std::vector<qint64> ids;
  for (const TComputer* computer : targets) {
    ids.push_back(computer->ID());
  }
  manager.Wakes().WakeNow(targets);
  // There is no time limit here; it waits as long as any wake is pending, waking at least every
  // 100 ms.
  while (manager.Wakes().WakesPending() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  }
  // One more pass runs events still queued when the count reached zero, before the disconnect.
  QCoreApplication::processEvents();
  QObject::disconnect(connection);
  // Exit 0 only if every requested ID reported a successful end; a name given twice just repeats
  // an ID.
  return std::ranges::all_of(ids, [&](qint64 id) { return woken.contains(id); }) ? 0 : 1;
}

// The headless console: the automatic checks, and the commands of other processes, until
// Ctrl-C or until the window takes the console over.
int serveCommand(Session& session, std::ostream& out) {
  ManagedConsole& console = session.managed();
  // Interrupts are caught rather than ending the process; the timer below polls
  // Session::interrupted every 200 ms and leaves the loop.
  session.catchInterrupts();
  TMPManager& manager = console.manager();
  LineWriter writer(out);
  writer.follow(manager);
  if (!manager.Config().Settings().loaded) {
    writer.line("No " + text(manager.Config().ConfigFile()) +
                ": automatic checks wait until the console is configured");
  }
  writer.line("Serving " + std::to_string(manager.Registry().ComputerCount()) +
              " computers; automatic checks every 25 seconds. Ctrl-C stops.");
  // The last status printed per computer ID, so each status prints only when it changes.
  std::map<qint64, QString> shown;
  OwnerCommands commands(session.host(), session.options(), manager);
  QString successor;
  // Only records the successor; the hand-over message itself is written when HandedOver arrives.
  commands.onHandOver = [&successor](const QString& to) {
    successor = to;
    return QString();
  };
  OwnerServer server(commands, QStringLiteral("serve"));
  const auto showStatus = [&](const TComputer& computer) {
    const QString status = OverviewStatusText(computer, manager.Now());
    if (shown[computer.ID()] != status) {
      shown[computer.ID()] = status;
      writer.line(text(computer.ComputerName()) + " is now: " + text(status));
    }
  };
  // With the server as context: the manager outlives this function and may still signal.
  QObject::connect(&manager, &TMPManager::ComputersChanged, &server, [&] {
    // Goes over every computer, but showStatus prints only the ones whose text changed.
    for (int i = 0; i < manager.Registry().ComputerCount(); ++i) {
      showStatus(*manager.Registry().Computer(i));
    }
  });
  // A check's steps look at its own PC only, so that a large office costs the same per check.
  QObject::connect(&manager, &TMPManager::ComputerChanged, &server,
                   [&](TComputer* computer) { showStatus(*computer); });
  // Without access options there is no seat, so the server never listens.
  const OwnerSeat* seat = session.options().access ? session.options().access->seat() : nullptr;
  if (seat && !server.Listen(seat->socketName())) {
    writer.line("dwctl: the commands of other processes wait until this one ends (" +
                text(seat->socketName()) + " cannot be listened at)");
  }
  // Prints the successor and arms the watchdog before leaving the event loop.
  QObject::connect(&server, &OwnerServer::HandedOver, &server, [&] {
    writer.line("Handing the console over to " + text(successor));
    StopWatchdog::Arm();
    QCoreApplication::quit();
  });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &watch, [] {
    if (Session::interrupted()) {
      QCoreApplication::quit();
    }
  });
  watch.start(200);
  QObject::connect(&manager.Checks(), &CheckService::AutoCheckHolderChanged, &server,
                   [&writer](const QString& holder) { writer.line(text(holder)); });
  // Starts only after every connection above, so the first status and holder signals reach the
  // handlers.
  manager.Checks().BeginAutoChecks(QStringLiteral("serve"));
  // Blocks until the interrupt timer or a hand-over quits the loop.
  QCoreApplication::exec();
  // Commands that still come wait for the next owner.
  server.Close();
  writer.line("Stopping: waiting for the checks under way");
  // Runs after the server closes, so no command from another process starts during the wait.
  manager.Shutdown();
  writer.line("Stopped");
  return 0;
}

}  // namespace

std::vector<cli::Command> checkCommands(Session& session) {
  // check takes 0 to 1000 names (0 needs --all), and wake takes 1 to 1000.
  return {
      {"check",
       0,
       1000,
       "check PC...|--all         check computers now, printing what happens",
       {},
       {"--all"},
       on(session, checkCommand)},
      {"wake",
       1,
       1000,
       "wake PC...                send the wake packets now and wait for the PCs to come up",
       {},
       {},
       on(session, wakeCommand)},
      {"serve",
       0,
       0,
       "serve                     the headless console: automatic checks until Ctrl-C",
       {},
       {},
       [&session](const Args&, std::ostream& out, std::ostream&) {
         // A process that already owns the database cannot start a second serve on it.
         if (session.options().owner) {
           throw Failure("this process has the console's database and serves it already");
         }
         // When handOn returns a code, that code is the result and this process does not serve.
         if (const std::optional<int> code = session.handOn("serve")) {
           return *code;
         }
         return serveCommand(session, out);
       }},
  };
}

}  // namespace dw::dwctl
