/*
 * Handles the dwctl scan command, which finds PCs on the network and adds the new ones to the
 * console. scanCommand turns the options into NetScanSettings and starts a TNetEnumThread that
 * reports to a ScanPrinter. The console's thread then pumps Qt events and drains the PCs the
 * printer has queued, registering and saving each one. The flag from Session::interrupted ends the
 * loop early. It also decides the final line and the exit code.
 */
#include "ScanCommands.h"

#include <QCoreApplication>
#include <atomic>
#include <mutex>

#include "Output.h"
#include "management/discovery/NetworkScan.h"
#include "management/manager/WorkManager.h"
#include "platform/Host.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// What a scan reports, from its thread: progress lines at once, found PCs queued for the console's
// own thread, which adds them to the database as the window does.
class ScanPrinter : public NetScanListener {
 public:
  // Found runs on the scan thread, so found_ is guarded by mutex_ and finished_ is atomic, while
  // the console thread reads both.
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
  // The whole queue is swapped out under the lock, so the database work after it runs without
  // holding the mutex.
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
  NetScanSettings settings = NetScanSettingsOf(manager.Config().Settings());
  const auto range = a.option("--range");
  // The bools add up as integers and exactly one scan mode must be chosen; for example, --range
  // with --neighbourhood gives 2 and is refused.
  if (range.has_value() + a.flag("--directory") + a.flag("--neighbourhood") != 1) {
    throw Failure("scan takes one of --range START-END, --directory [ROOT], --neighbourhood");
  }
  // The one allowed word is the directory root, so with any other mode a word is an error.
  if (!a.words.empty() && !a.flag("--directory")) {
    throw Failure("only --directory takes a root");
  }
  Host& host = *manager.Environment().host;
  // The thread takes the directory by reference, so an empty one is made even for range and
  // neighbourhood scans.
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
    // The server is looked up from this PC's network and the console's root and login, and a
    // missing server fails before any connection.
    const auto server =
        ConsoleDirectoryServer(host.network().directoryServer(), settings.domainName,
                               manager.Config().Settings().domainLogin);
    if (!server) {
      throw Failure(
          "neither this PC's network nor the console's directory root names a "
          "directory server");
    }
    directory = ConsoleDirectory(server, manager.Config().Settings().domainPassword);
    if (!directory->Usable()) {
      throw Failure("the directory " + server->url +
                    " cannot be used: " + text(directory->LastErrorText()));
    }
  } else {
    settings.style = 2;
  }
  LineWriter writer(out);
  ScanPrinter printer(writer);
  // The scan stops when Session::interrupted() is set, and the printer gets its progress, notices
  // and found PCs.
  TNetEnumThread thread(host.network(), *directory, settings, Session::interrupted(), printer);
  thread.Start();
  int found = 0;
  int added = 0;
  // Runs on the console thread. Each PC goes through FoundComputer, only new ones are saved, and
  // isNew adds 1 or 0 to added.
  const auto takeFound = [&] {
    for (const auto& [name, address] : printer.takeFound()) {
      auto [computer, isNew] = manager.Registry().FoundComputer(name, address);
      if (isNew) {
        console.save(*computer);
      }
      ++found;
      added += isNew;
      writer.line("Found: " + text(name) + (address.isEmpty() ? "" : " (" + text(address) + ")") +
                  (isNew ? ", added" : ", known already"));
    }
  };
  // Each pass waits up to 50 ms for events, then drains the queue, so found PCs show while the
  // scan runs.
  while (!printer.finished() && !Session::interrupted()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    takeFound();
  }
  thread.Terminate();
  // A PC queued after the last pass of the loop is still drained and counted here.
  takeFound();
  writer.line((Session::interrupted() ? "Stopped: " : "Done: ") + std::to_string(found) +
              " PCs found, " + std::to_string(added) + " added");
  // An interrupted scan returns 1 even though the PCs it found were already saved.
  return Session::interrupted() ? 1 : 0;
}

}  // namespace

std::vector<cli::Command> scanCommands(Session& session) {
  return {
      {"scan",
       0,
       1,
       "scan --range START-END|--directory [ROOT]|--neighbourhood\n"
       "                                  find the network's PCs and add the new ones",
       {"--range"},
       {"--directory", "--neighbourhood"},
       [&session](const Args& a, std::ostream& out, std::ostream&) {
         // managed() comes first, so a command handed to another process never turns on catching
         // here. From catchInterrupts on, a stop signal sets the flag instead of ending the
         // process.
         ManagedConsole& console = session.managed();
         session.catchInterrupts();
         return scanCommand(console, a, out);
       }},
  };
}

}  // namespace dw::dwctl
