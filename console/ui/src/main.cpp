// Dozewell, the console's window: one per user and PC; a second start brings the first forward.
#include <pthread.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "management/OverviewStatus.h"
#include "platform/Host.h"
#include "platform/System.h"
#include "shared/WindowsFamily.h"
#include "store/EmbeddedEngine.h"
#include "ui/ConsoleWindowSet.h"
#include "ui/MainView.h"
#include "ui/SingleInstance.h"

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

// The simulated PC the console runs on, as one text however its folder was named.
QString MachineIdentity() {
  const QString machine = qEnvironmentVariable("DOZEWELL_MACHINE");
  return machine.isEmpty() ? machine : QDir(machine).canonicalPath();
}

// Prints "NAME is now: status" whenever a computer's status in the overview changes, so that a
// terminal shows the console's work also while its window is in the background.
void LogStatusChanges(dw::TMPManager& manager) {
  auto shown = std::make_shared<std::map<QString, QString>>();
  QObject::connect(&manager, &dw::TMPManager::ComputersChanged, &manager, [&manager, shown] {
    for (int i = 0; i < manager.ComputerCount(); ++i) {
      dw::TComputer& computer = *manager.Computer(i);
      const QString status = dw::OverviewStatusText(computer);
      QString& last = (*shown)[computer.ComputerName()];
      if (last != status) {
        last = status;
        std::printf("%s is now: %s\n", qPrintable(computer.ComputerName()), qPrintable(status));
        std::fflush(stdout);
      }
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const dw::EmbeddedEngine engine;
  // Ctrl-C or SIGTERM ends the console as closing it for good does. The signals are blocked in
  // every thread (all start after this) and taken by one waiting thread, so that the database
  // engine's own handler, which would shut the engine down under the open window, never runs.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread([stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopRequested = true;
  }).detach();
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

  dw::ui::SingleInstance instance(dw::ui::SingleInstance::KeyFor(MachineIdentity()));
  if (!instance.Claim()) {
    if (!instance.ActivateFirst()) {
      std::fprintf(stderr, "Dozewell: another console runs but did not answer\n");
      return 1;
    }
    std::printf("Dozewell already runs: brought it forward\n");
    return 0;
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
  QObject::connect(&instance, &dw::ui::SingleInstance::ActivationRequested, &window,
                   &dw::ui::TMainForm::Activate);
  QObject::connect(&window, &dw::ui::TMainForm::Closed, &application, &QApplication::quit,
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
