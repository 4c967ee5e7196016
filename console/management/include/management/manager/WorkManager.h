#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "management/checks/CheckService.h"
#include "management/computers/ComputerModel.h"
#include "management/computers/ComputerRegistry.h"
#include "management/computers/TextPool.h"
#include "management/manager/ConsoleEnvironment.h"
#include "management/owner/OwnerQueue.h"
#include "management/schemes/SchemeCatalogue.h"
#include "management/settings/ConsoleConfig.h"
#include "management/wake/WakeService.h"
#include "store/Database.h"
#include "store/Holidays.h"
#include "store/StoreThread.h"

namespace dw {

// How a console is assembled: its folders, its command line (debug switches) and, for tests,
// its clock.
struct ManagerOptions {
  QString dataFolder;     // the console's own when empty
  QString programFolder;  // the running program's when empty
  QStringList arguments;
  std::function<DateTime()> now;  // the PC's clock when empty
};

// The console as one program assembles it: the settings, the database and its store thread, and
// the services built on them (computers and groups, schemes, checks, wakes), which it wires
// together and outlives none of. Lives on the thread that runs the console's events, which owns
// every record. ComputerChanged is emitted here whenever one record's job is queued, starts or
// ends, or its wake reports; ComputersChanged when records come or go, or many change at once.
class TMPManager : public QObject, public ComputerOwner {
  Q_OBJECT

 public:
  TMPManager(Host& host, ManagerOptions options = {});
  ~TMPManager() override;

  // Loads the settings and opens the store; false with StartError().
  [[nodiscard]] bool Start();
  [[nodiscard]] const QString& StartError() const { return startError_; }
  // Ends the work: no new jobs or wakes, running jobs cut off and waited for.
  void Shutdown();

  // The checks, installs and agent removals, and the automatic checks.
  [[nodiscard]] CheckService& Checks() { return checks_; }
  [[nodiscard]] const CheckService& Checks() const { return checks_; }

  // Wake Now, the wake scheduler and the last wakes.
  [[nodiscard]] WakeService& Wakes() { return wakes_; }
  [[nodiscard]] const WakeService& Wakes() const { return wakes_; }

  // The computers and groups.
  [[nodiscard]] ComputerRegistry& Registry() { return registry_; }
  [[nodiscard]] const ComputerRegistry& Registry() const { return registry_; }
  // The closed days as loaded; Load() again for changes another console made.
  [[nodiscard]] THolidayCalendar& Holidays() { return holidays_; }
  // The power schemes; their store lives on this thread.
  [[nodiscard]] SchemeCatalogue& Catalogue() { return schemes_; }
  [[nodiscard]] const SchemeCatalogue& Catalogue() const { return schemes_; }
  // The settings and the files they live in.
  [[nodiscard]] ConsoleConfig& Config() { return config_; }
  [[nodiscard]] const ConsoleConfig& Config() const { return config_; }

  // ComputerOwner
  [[nodiscard]] const ConsoleEnvironment& Environment() const override { return environment_; }
  [[nodiscard]] int CheckFrequency() const override { return config_.Settings().checkFrequency; }
  [[nodiscard]] bool DebugSwitch(const QString& name) const override;
  [[nodiscard]] DateTime Now() const override;
  [[nodiscard]] QString HistoryText(const QString& text) override {
    return historyTexts_.Shared(text);
  }
  void StatusAdded(const TComputer& computer, const StatusEntry& entry) override;

 signals:
  void ComputersChanged();
  // One record's state or history changed; what shows it needs to look at that record alone.
  void ComputerChanged(dw::TComputer* computer);
  // A new line in a computer's history.
  void HistoryAdded(const QString& computerName, const QString& text);

 private:
  ManagerOptions options_;
  ConsoleEnvironment environment_;
  ConsoleConfig config_;
  TFirebirdDataModule dataModule_;
  THolidayCalendar holidays_;
  ComputerRegistry registry_;
  SchemeCatalogue schemes_;
  // The texts of the records' histories, one copy of each.
  TextPool historyTexts_;
  // The records' reads and writes, on one connection; it outlives the workers.
  StoreThread storeThread_;
  // What the workers hand to this thread; it outlives them too.
  OwnerQueue owner_;
  WakeService wakes_;
  // Last: its jobs use everything above, and it stops them before any of it goes.
  CheckService checks_;
  QString startError_;
};

// Where the console keeps its database: the folder the storage settings name, else the data
// folder, which gets a copy of the database that ships with the console when it has none yet.
[[nodiscard]] StorageSettings ConsoleStorage(const ConsoleEnvironment& environment);

}  // namespace dw
