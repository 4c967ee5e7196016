#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "management/checks/CheckLeadership.h"
#include "management/checks/JobQueue.h"
#include "management/computers/ComputerModel.h"
#include "management/computers/ComputerRegistry.h"
#include "management/computers/TextPool.h"
#include "management/manager/ConsoleEnvironment.h"
#include "management/owner/OwnerQueue.h"
#include "management/schemes/SchemeCatalogue.h"
#include "management/schemes/WeekLinesCache.h"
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

// The console's central object: settings, database, computers, groups and schemes, and the job
// machinery that checks PCs and installs agents on worker threads. Lives on the thread that runs
// the console's events, which owns every record: a job works on a snapshot of its record, and its
// result is applied here once it has ended. ComputerChanged is emitted here whenever one record's
// job is queued, starts or ends, or its wake reports; ComputersChanged when records come or go, or
// many change at once.
class TMPManager : public QObject, public ComputerOwner {
  Q_OBJECT

 public:
  static constexpr int kAutoCheckIntervalMs = 25000;

  TMPManager(Host& host, ManagerOptions options = {});
  ~TMPManager() override;

  // Loads the settings and opens the store; false with StartError().
  [[nodiscard]] bool Start();
  [[nodiscard]] const QString& StartError() const { return startError_; }
  // One automatic-check pass now when there are computers, then one every 25 seconds. On a
  // database on a server, only the console holding the lease runs them: program ("window" or
  // "serve") says what this one is to the others.
  void BeginAutoChecks(const QString& program);
  // Which console runs the automatic checks ("Automatic checks: ..."); empty on a database of
  // this PC's own, where it is always this one.
  [[nodiscard]] QString AutoCheckHolder() const;
  void AutoCheck();

  [[nodiscard]] bool RequestCheck(TComputer* computer);
  // A check of the computer whatever its state, unless it has a job already.
  [[nodiscard]] bool QueueCheck(TComputer* computer);
  [[nodiscard]] bool RequestInstall(TComputer* computer);
  // Stopping and deleting the agent's service takes up to 20 s: a job of its own does it.
  [[nodiscard]] bool RequestRemoveAgent(TComputer* computer);
  // Ends the work: no new jobs, running ones cut off and waited for.
  void Shutdown();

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
  [[nodiscard]] TJobList& Jobs() { return *jobs_; }
  // Computers whose job has been handed out and whose result is not applied yet.
  [[nodiscard]] int JobsUnderWay() const;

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
  void AutoCheckHolderChanged(const QString& text);

 private:
  [[nodiscard]] bool addJob(int type, TComputer& computer);
  void runJob(Job& job);
  void jobEvent(JobEvent event, const Job& job);
  void jobFinished(const Job& job);
  // Saves the records whose job results were applied since the last save.
  void saveFinished();
  // The slots of the computer's coming week that closed days take, from the calendar as loaded.
  [[nodiscard]] ClosedSlots closedWeek(const TComputer& computer) const;
  [[nodiscard]] QString UnreachableFileName() const;

  ManagerOptions options_;
  ConsoleEnvironment environment_;
  ConsoleConfig config_;
  TFirebirdDataModule dataModule_;
  THolidayCalendar holidays_;
  ComputerRegistry registry_;
  SchemeCatalogue schemes_;
  // The weeks the queued jobs send, one copy of each.
  WeekLinesCache weekLines_;
  // The texts of the records' histories, one copy of each.
  TextPool historyTexts_;
  // The records' reads and writes, on one connection; it outlives the workers.
  StoreThread storeThread_;
  // What the workers hand to this thread; it outlives them too.
  OwnerQueue owner_;
  quint64 lastJobSerial_ = 0;
  std::vector<std::shared_ptr<TComputer>> unsaved_;
  std::unique_ptr<TJobList> jobs_;
  WakeService wakes_;
  QTimer autoCheckTimer_;
  // Present on a database on a server, once the automatic checks have begun.
  std::unique_ptr<CheckLeadership> leadership_;
  bool stopping_ = false;
  bool shuttingDown_ = false;
  QString startError_;
};

// Where the console keeps its database: the folder the storage settings name, else the data
// folder, which gets a copy of the database that ships with the console when it has none yet.
[[nodiscard]] StorageSettings ConsoleStorage(const ConsoleEnvironment& environment);

}  // namespace dw
