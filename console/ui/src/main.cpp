// Dozewell, the console's window: one per user and database; a second start brings the first
// forward, and a start beside dwctl serve has it hand the database over.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "OwnerAccess.h"
#include "management/checks/OverviewStatus.h"
#include "management/manager/WorkManager.h"
#include "management/owner/OwnerSeat.h"
#include "management/owner/StopSignals.h"
#include "management/owner/StopWatchdog.h"
#include "platform/Host.h"
#include "platform/System.h"
#include "reports/ReportPainter.h"
#include "shared/WindowsFamily.h"
#include "store/EmbeddedEngine.h"
#include "ui/main/ConsoleWindowSet.h"
#include "ui/main/MainWindow.h"
#include "ui/main/WindowSeat.h"

namespace {

std::atomic<bool> stopRequested{false};

// Windows that the console no longer supports; a host that is no Windows at all (Linux) is fine.
bool IsTooOldWindows(dw::Host& host) {
  const auto os = host.system().osVersion();
  if (!os) {
    return false;
  }
  const auto& v = os.value();
  return !dw::ui::IsWindowsSupported(
      dw::GetWindowsFamily(dw::WindowsVersion{v.platformId, v.major, v.minor, v.productType}));
}

// Prints "NAME is now: status" whenever a computer's status in the overview changes, so that a
// terminal shows the console's work also while its window is in the background.
void LogStatusChanges(dw::TMPManager& manager) {
  auto shown = std::make_shared<std::map<QString, QString>>();
  const auto showStatus = [&manager, shown](const dw::TComputer& computer) {
    const QString status = dw::OverviewStatusText(computer, manager.Now());
    QString& last = (*shown)[computer.ComputerName()];
    if (last != status) {
      last = status;
      std::printf("%s is now: %s\n", qPrintable(computer.ComputerName()), qPrintable(status));
      std::fflush(stdout);
    }
  };
  QObject::connect(&manager, &dw::TMPManager::ComputersChanged, &manager, [&manager, showStatus] {
    for (int i = 0; i < manager.Registry().ComputerCount(); ++i) {
      showStatus(*manager.Registry().Computer(i));
    }
  });
  QObject::connect(&manager, &dw::TMPManager::ComputerChanged, &manager,
                   [showStatus](dw::TComputer* computer) { showStatus(*computer); });
}

}  // namespace

int main(int argc, char** argv) {
  // The database is let go of only once the engine has shut down.
  dw::ui::WindowSeat seat;
  const dw::EmbeddedEngine engine;
  // Ctrl-C or SIGTERM ends the console as closing it for good does, on a thread of its own.
  dw::StopSignals::Take([](int) {
    stopRequested = true;
    dw::StopWatchdog::Arm();
  });
  dw::StopWatchdog::Start(std::chrono::seconds(30));
  QApplication application(argc, argv);
  // Closing the window may leave the console running in the background.
  QApplication::setQuitOnLastWindowClosed(false);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The Dozewell console."));
  parser.addOption({"data", "The console's data folder (its own when not given).", "folder"});
  parser.addOption({"log-status", "Print each change of a computer's status on standard output."});
  parser.addHelpOption();
  parser.process(application);

  auto opened = dw::openConsoleHost();
  if (!opened) {
    std::fprintf(stderr,
                 "Dozewell: no PC to run on: %s (DOZEWELL_MACHINE names a simulated PC's folder; "
                 "without it the console runs on this PC)\n",
                 dw::errorText(opened.error()).c_str());
    return 1;
  }
  std::unique_ptr<dw::Host> host = std::move(opened).value();
  if (IsTooOldWindows(*host)) {
    QMessageBox::information(
        nullptr, QApplication::translate("TMainForm", "Information"),
        QApplication::translate("TMainForm", "Windows 2000 or newer required"));
    return 0;
  }

  switch (seat.Claim(
      dw::SeatDatabase(dw::ConsoleStorage(dw::MakeConsoleEnvironment(*host, parser.value("data")))),
      std::cout, std::cerr)) {
    case dw::ui::WindowSeat::Start::Own:
      break;
    case dw::ui::WindowSeat::Start::Forwarded:
      return 0;
    case dw::ui::WindowSeat::Start::Failed:
      return 1;
  }
  dw::ui::MainFormOptions options;
  options.manager.dataFolder = parser.value("data");
  options.manager.arguments = QApplication::arguments();
  dw::ui::TMainForm window(*host, options, dw::ui::MakeConsoleWindows(*host));
  if (parser.isSet("log-status")) {
    LogStatusChanges(window.Manager());
  }
  // The machine's power broadcasts arrive on a thread of the platform's; the window takes them on
  // its own. Listening ends before the window does.
  struct StopListening {
    dw::PowerBroadcasts& broadcasts;
    ~StopListening() { broadcasts.stopListening(); }
  } stopListening{host->powerBroadcasts()};
  if (auto listening = host->powerBroadcasts().listen([&window](std::uint32_t code) {
        QMetaObject::invokeMethod(
            &window, [&window, code] { window.PowerBroadcast(code); }, Qt::QueuedConnection);
      });
      !listening) {
    std::fprintf(stderr, "Dozewell: power broadcasts will not reach the window: %s\n",
                 dw::errorText(listening.error()).c_str());
  }
  // Later starts and the commands of dwctl come to the window.
  dw::dwctl::Options commandOptions;
  commandOptions.arguments = QApplication::arguments();
  commandOptions.writePdf = dw::WriteReportPdf;
  dw::dwctl::OwnerCommands commands([&host]() -> dw::Host& { return *host; }, commandOptions,
                                    window.Manager());
  commands.onActivate = [&window] { window.Activate(); };
  commands.onHandOver = [](const QString&) {
    return QApplication::translate("TMainForm", "the console's window is open; close it first");
  };
  commands.afterCommand = [&window] { window.ShowOutsideChanges(); };
  dw::OwnerServer server(commands, QStringLiteral("window"));
  if (!seat.SocketName().isEmpty() && !server.Listen(seat.SocketName())) {
    std::fprintf(stderr, "Dozewell: later starts and dwctl cannot reach this window at %s\n",
                 qPrintable(seat.SocketName()));
  }
  QObject::connect(
      &window, &dw::ui::TMainForm::Closed, &application,
      [&server] {
        server.Close();
        dw::StopWatchdog::Arm();
        QApplication::quit();
      },
      Qt::QueuedConnection);

  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &window, [&window] {
    if (stopRequested) {
      window.ForceClose();
    }
  });
  watch.start(200);

  window.show();
  return QApplication::exec();
}
