// The directory browser on the office's directory (a private slapd), and the scan window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "RecordingNetwork.h"
#include "Shots.h"
#include "sim/Fleet.h"
#include "sim/MachineRuntime.h"
#include "sim/SimHost.h"
#include "ui/overview/ScanProgressWindow.h"
#include "ui/wizard/DirectoryBrowserDialog.h"

namespace dw::shots {
namespace {

// Runs the script set at build time with the command and folder, waits up to 60 seconds, and
// returns its trimmed standard output; the result is empty when the script fails, times out or
// prints nothing, and for "start" that output is taken as the server's URL.
QString directoryScript(const QString& command, const QString& folder) {
  QProcess script;
  script.start(QStringLiteral(DW_DIRECTORY_SCRIPT), {command, folder});
  script.waitForFinished(60000);
  return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

// Runs the events until the condition holds, for a bounded time.
void waitFor(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before each pass, so a condition already true returns at once; on
  // timeout it returns silently and the caller takes its picture anyway.
  while (!condition() && timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

// A null parent fails the loop guard and gives null, so lookups can be chained through a node that
// was not found.
QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& name) {
  for (int i = 0; parent && i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == name) {
      return parent->child(i);
    }
  }
  return nullptr;
}

// Expanding starts the tree's fill on a worker thread; the wait lasts until no node is still being
// fetched, or 30 seconds. A null item is skipped, so a missing node only leaves its branch closed.
void expand(ui::TADVirtualTree& tree, QTreeWidgetItem* item) {
  if (item) {
    item->setExpanded(true);
    waitFor([&] { return tree.ExpandingCount() == 0; }, 30000);
  }
}

// An empty URL is reported but does not stop the shot; the browser is still drawn, with an empty
// tree.
void renderBrowser(ShotContext& shots) {
  QTemporaryDir folder;
  const QString url = directoryScript(QStringLiteral("start"), folder.path());
  if (url.isEmpty()) {
    std::fprintf(stderr, "the private directory did not start: its picture shows an empty tree\n");
  }
  const DirectoryServer server{url.toStdString(), "CN=Dozewell Console,CN=Users,DC=office,DC=local",
                               "office-directory"};
  const auto directory = ConsoleDirectory(server, QStringLiteral("office-directory"));
  {
    ui::TADBrowserForm form(*directory);
    form.show();
    ui::TADVirtualTree& tree = form.Tree();
    QTreeWidgetItem* domain = tree.topLevelItem(0);
    expand(tree, domain);
    expand(tree, childNamed(domain, QStringLiteral("Office")));
    expand(tree, childNamed(domain, QStringLiteral("Servers")));
    tree.setCurrentItem(childNamed(domain, QStringLiteral("Office")));
    shots.save(form, QStringLiteral("directory-browser"));
  }
  directoryScript(QStringLiteral("stop"), folder.path());
}

// A console that may not send pings: its echoes are connects, and the window says so.
void renderScanWithNotice(ShotContext& shots) {
  // A network whose echo never answers: each echo blocks until its stop token is requested and
  // then fails as aborted, so the scan stays under way while the notice is shown.
  struct ConnectingNetwork : testing::RecordingNetwork {
    std::string echoNotice() override {
      return "this PC may not send pings: net.ipv4.ping_group_range (now \"1 0\") leaves out the "
             "group 1000 of the console, and raw sockets need CAP_NET_RAW. Instead of a ping the "
             "console connects to port 5960, so a PC counts as answering when it takes or refuses "
             "that connection; a firewall that drops it hides the PC. To allow pings: sysctl -w "
             "net.ipv4.ping_group_range=\"0 2147483647\"";
    }
    Result<std::string> icmpEcho(std::string_view, std::chrono::milliseconds,
                                 std::stop_token stop) override {
      // The mutex exists only for the wait; the predicate is always false, so a stop request is
      // the only thing that ends it.
      std::mutex mutex;
      std::unique_lock lock(mutex);
      std::condition_variable_any().wait(lock, stop, [] { return false; });
      return sysError(errc::OperationAborted);
    }
  } network;
  TADDirectory directory;
  std::atomic<bool> stop{false};
  ui::NetScanSetup setup{&network, &directory, {}, &stop};
  setup.settings.style = 1;
  setup.settings.ipStart = QStringLiteral("192.168.1.1");
  setup.settings.ipEnd = QStringLiteral("192.168.1.254");
  ui::TNetScanProgressForm form(setup, {});
  form.show();
  // Waits up to 10 seconds for the notice to reach the window.
  waitFor([&] { return !form.NoticeText().isEmpty(); }, 10000);
  shots.save(form, QStringLiteral("scan-progress-notice"));
}

void renderScan(ShotContext& shots) {
  QTemporaryDir folder;
  auto fleet = sim::Fleet::create(folder.filePath(QStringLiteral("fleet")).toStdString());
  sim::MachineConfig config;
  config.name = "ADMINPC";
  config.ip = "127.0.99.10";
  auto machine = fleet.value().addMachine(config);
  sim::SimHost host(machine.value());
  TADDirectory directory;
  std::atomic<bool> stop{false};
  ui::NetScanSetup setup{&host.network(), &directory, {}, &stop};
  setup.settings.style = 1;
  setup.settings.ipStart = QStringLiteral("127.0.0.1");
  setup.settings.ipEnd = QStringLiteral("127.0.0.254");
  // A one-minute echo timeout keeps the scan running, so the picture is taken while it is still
  // checking a 127. address.
  setup.settings.echoTimeout = std::chrono::minutes(1);
  ui::TNetScanProgressForm form(setup, {});
  form.show();
  waitFor([&] { return form.CheckingText().contains(QLatin1String("127.")); }, 10000);
  shots.save(form, QStringLiteral("scan-progress"));
  // A quick scan of a few addresses, ended with its result: two PCs listed already and the
  // administrator's own, new.
  sim::MachineRuntime(machine.value().root()).setPowerState(sim::PowerState::On);
  for (const auto& [name, ip] :
       {std::pair{"RECEPTION", "127.0.99.11"}, std::pair{"ACCOUNTS-01", "127.0.99.12"}}) {
    sim::MachineConfig pc;
    pc.name = name;
    pc.ip = ip;
    auto added = fleet.value().addMachine(pc);
    sim::MachineRuntime(added.value().root()).setPowerState(sim::PowerState::On);
  }
  // The quick scan has its own stop flag, separate from the first scan's.
  std::atomic<bool> stopQuick{false};
  ui::NetScanSetup quick{&host.network(), &directory, {}, &stopQuick};
  quick.settings.style = 1;
  quick.settings.ipStart = QStringLiteral("127.0.99.8");
  quick.settings.ipEnd = QStringLiteral("127.0.99.12");
  quick.settings.echoTimeout = std::chrono::milliseconds(50);
  // ADMINPC is reported as newly added and every other PC found as already known.
  ui::TNetScanProgressForm done(quick, [](const QString& name, const QString&) {
    return name == "ADMINPC" ? ui::PCFoundAnswer::Added : ui::PCFoundAnswer::Known;
  });
  done.show();
  waitFor([&] { return done.Finished(); }, 10000);
  shots.save(done, QStringLiteral("scan-result"));
  renderScanWithNotice(shots);
  // The network check window is saved as soon as it is built, with no wait.
  ui::TNetCheckProgressForm check;
  shots.save(check, QStringLiteral("network-check"));
}

// Registers the "directory" shots: first the browser, then the scan windows.
ShotRegistrar registrar("directory", [](ShotContext& shots) {
  renderBrowser(shots);
  renderScan(shots);
});

}  // namespace
}  // namespace dw::shots
