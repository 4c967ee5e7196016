#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "management/checks/CheckLeadership.h"
#include "management/checks/JobQueue.h"
#include "management/schemes/WeekLinesCache.h"
#include "shared/DateTime.h"
#include "store/Holidays.h"

namespace dw {

class ComputerRegistry;
class ConsoleConfig;
class OwnerQueue;
class SchemeCatalogue;
class StoreConnection;
class StoreThread;
class TComputer;
class WakeService;
struct ConsoleEnvironment;

// The checks, agent installs and agent removals of the console's PCs: it owns the job list whose
// workers run them, the automatic-check pass every 25 seconds, the lease that lets one console of
// a database on a server run those passes, and one copy of each week the queued jobs send. It
// lives on the thread that owns the records: a job works on a snapshot of its record, and its
// result is applied here once it has ended, and the results that arrive together are saved
// together. ComputerChanged is emitted whenever one record's job is queued, starts or ends;
// ComputersChanged when a pass has re-read the rows.
class CheckService : public QObject {
  Q_OBJECT

 public:
  static constexpr int kAutoCheckIntervalMs = 25000;

  CheckService(const ConsoleEnvironment& environment, const ConsoleConfig& config,
               StoreConnection& connection, ComputerRegistry& registry,
               const SchemeCatalogue& schemes, THolidayCalendar& holidays, WakeService& wakes,
               StoreThread& storeThread, OwnerQueue& owner, std::function<DateTime()> now);
  ~CheckService() override;

  // Marks the computers that the last checks of any console program found not answering.
  void ReadUnreachable();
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
  // Ends the work: no new jobs or wakes, running jobs cut off and waited for, their results
  // applied, and only then the lease let go (it covers the wakes too).
  void Shutdown();

  [[nodiscard]] TJobList& Jobs() { return *jobs_; }
  // Computers whose job has been handed out and whose result is not applied yet.
  [[nodiscard]] int JobsUnderWay() const;

 signals:
  void ComputersChanged();
  // One record's job was queued, started or ended.
  void ComputerChanged(dw::TComputer* computer);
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

  const ConsoleEnvironment& environment_;
  const ConsoleConfig& config_;
  StoreConnection& connection_;
  ComputerRegistry& registry_;
  const SchemeCatalogue& schemes_;
  THolidayCalendar& holidays_;
  WakeService& wakes_;
  // The records' reads and writes, on one connection; it outlives the workers.
  StoreThread& storeThread_;
  // What the workers hand to the records' thread; it outlives them too.
  OwnerQueue& owner_;
  const std::function<DateTime()> now_;
  // The weeks the queued jobs send, one copy of each.
  WeekLinesCache weekLines_;
  quint64 lastJobSerial_ = 0;
  std::vector<std::shared_ptr<TComputer>> unsaved_;
  std::unique_ptr<TJobList> jobs_;
  QTimer autoCheckTimer_;
  // Present on a database on a server, once the automatic checks have begun.
  std::unique_ptr<CheckLeadership> leadership_;
  bool stopping_ = false;
  bool shuttingDown_ = false;
};

}  // namespace dw
