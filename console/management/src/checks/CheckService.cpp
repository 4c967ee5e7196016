/*
 * Runs the console's jobs against the registered computers: install, agent removal and
 * communication checks. addJob snapshots a record and hands it to a TJobList, whose worker threads
 * run runJob through ComputerCheck. Job events and log lines are posted to the owner queue, so
 * records change only on its thread. After each run of that queue, saveFinished stores all the
 * finished records in one commit. AutoCheck runs on a timer and queues due computers, but on a
 * server database only while this console holds the check lease. Shutdown stops the timer and
 * wakes, cancels all jobs, drains the queue and only then releases the lease.
 */
#include "management/checks/CheckService.h"

#include <QCoreApplication>

#include "management/checks/ComputerCheck.h"
#include "management/checks/UnreachableFile.h"
#include "management/computers/ComputerRegistry.h"
#include "management/owner/OwnerQueue.h"
#include "management/schemes/SchemeCatalogue.h"
#include "management/settings/ConsoleConfig.h"
#include "management/wake/WakeService.h"
#include "store/StoreThread.h"

namespace dw {

namespace {

// A job's lines, into its record's history on the record's own thread.
class JobLog : public ComputerCheck::Log {
 public:
  JobLog(OwnerQueue& owner, std::shared_ptr<TComputer> computer)
      : owner_(owner), computer_(std::move(computer)) {}
  // The posted lambda holds its own copy of the shared pointer, so the record stays alive until
  // the call has run on the owner's thread.
  void Status(const QString& text) override {
    owner_.Post([computer = computer_, text] { computer->AddStatus(text); });
  }
  void Debug(const QString& text) override {
    owner_.Post([computer = computer_, text] { computer->WriteDebug(text); });
  }

 private:
  OwnerQueue& owner_;
  const std::shared_ptr<TComputer> computer_;
};

}  // namespace

CheckService::CheckService(const ConsoleEnvironment& environment, const ConsoleConfig& config,
                           StoreConnection& connection, ComputerRegistry& registry,
                           const SchemeCatalogue& schemes, THolidayCalendar& holidays,
                           WakeService& wakes, StoreThread& storeThread, OwnerQueue& owner,
                           std::function<DateTime()> now)
    : environment_(environment),
      config_(config),
      connection_(connection),
      registry_(registry),
      schemes_(schemes),
      holidays_(holidays),
      wakes_(wakes),
      storeThread_(storeThread),
      owner_(owner),
      now_(std::move(now)),
      jobs_(std::make_unique<TJobList>(
          JobLimits::Load(environment_.programFolder),
          [this] { return [this](Job& job) { runJob(job); }; },
          [this](JobEvent event, const std::shared_ptr<Job>& job) {
            // Events come from worker threads; the posted call runs jobEvent on the owner's
            // thread, and the captured shared pointer keeps the job alive until then.
            owner_.Post([this, event, job] { jobEvent(event, *job); });
          })) {
  // The results that arrived together are saved together: one commit for all of them.
  owner_.SetAfterRun([this] { saveFinished(); });
  autoCheckTimer_.setInterval(kAutoCheckIntervalMs);
  connect(&autoCheckTimer_, &QTimer::timeout, this, &CheckService::AutoCheck);
}

// The order is needed: Shutdown drains the queue, the job list is destroyed (which joins its
// workers), and only then is the after-run hook that captures this removed.
CheckService::~CheckService() {
  Shutdown();
  jobs_.reset();
  // The queue outlives this service.
  owner_.SetAfterRun(nullptr);
}

void CheckService::ReadUnreachable() {
  // Each registered computer takes its not-responding flag from the file, looked up by computer
  // name.
  const UnreachableFile unreachable(UnreachableFileName());
  for (int i = 0; i < registry_.ComputerCount(); ++i) {
    registry_.Computer(i)->SetNotResponding(
        unreachable.Read(registry_.Computer(i)->ComputerName()));
  }
}

QString CheckService::UnreachableFileName() const {
  return environment_.dataFolder + QStringLiteral("Unreachable.ini");
}

ClosedSlots CheckService::closedWeek(const TComputer& computer) const {
  // The closed slots are for the week of today's date as now_ gives it.
  return ClosedWeek(holidays_.Items(), holidays_.Schemes(), computer.GroupID(),
                    CalendarDay(now_()));
}

void CheckService::BeginAutoChecks(const QString& program) {
  // A lease exists only when the store has a host name; with a local database leadership_ stays
  // null, and AutoCheck counts that as holding the checks.
  if (!connection_.settings().hostName.isEmpty()) {
    leadership_ = std::make_unique<CheckLeadership>(
        connection_,
        LeaseHolder{QString::fromStdString(environment_.host->network().computerName()), program,
                    QCoreApplication::applicationPid()});
    connect(leadership_.get(), &CheckLeadership::Changed, this,
            &CheckService::AutoCheckHolderChanged);
  }
  // The first pass runs at once rather than one interval later, but only when there are computers.
  if (registry_.ComputerCount() > 0) {
    AutoCheck();
  }
  autoCheckTimer_.start();
}

void CheckService::runJob(Job& job) {
  // This runs on a worker thread; the log only posts its lines, so the record itself is never
  // touched here.
  JobLog log(owner_, job.computer);
  ComputerCheck check(environment_, storeThread_, now_, log, job.stop);
  switch (job.type) {
    case kJobInstall:
      job.result = check.Install(job.snapshot);
      break;
    case kJobRemoveAgent:
      job.result = check.RemoveAgent(job.snapshot);
      break;
    // Every type but install and agent removal runs a plain check.
    default:
      job.result = check.Check(job.snapshot);
      break;
  }
}

void CheckService::jobEvent(JobEvent event, const Job& job) {
  switch (event) {
    case JobEvent::Started:
      job.computer->JobStarted(job);
      break;
    case JobEvent::Dropped:
      // The record forgets its job only when it still carries this job's serial, so a newer job on
      // the same record is kept.
      if (job.computer->JobSerial() == job.serial) {
        job.computer->ForgetJob();
      }
      break;
    case JobEvent::Finished:
      jobFinished(job);
      break;
  }
  emit ComputerChanged(job.computer.get());
}

void CheckService::jobFinished(const Job& job) {
  TComputer& computer = *job.computer;
  // When ApplyJob refuses the result, nothing is saved or written and no follow-up job is queued.
  if (!computer.ApplyJob(job)) {
    return;
  }
  // The record is saved later, in one batch, by saveFinished after the queue's run.
  unsaved_.push_back(job.computer);
  UnreachableFile(UnreachableFileName()).Write(computer.ComputerName(), computer.NotResponding());
  // What was assigned while the job ran reaches the PC now, not at the next day's check.
  const bool newWeek =
      computer.SchemesToSend() && computer.SchemesGeneration() != job.snapshot.schemesGeneration;
  const bool newJobs =
      computer.JobsToSend() && computer.JobsGeneration() != job.snapshot.jobsGeneration;
  if (newWeek || newJobs) {
    (void)addJob(kJobCommunicate, computer);
  }
}

void CheckService::saveFinished() {
  std::vector<std::shared_ptr<TComputer>> records;
  // The swap leaves unsaved_ empty, ready for the next batch.
  records.swap(unsaved_);
  std::vector<TFireBirdComputer*> computers;
  for (const auto& record : records) {
    computers.push_back(record.get());
  }
  // SaveTogether returns the records it failed to save; each gets a debug line with its own error.
  for (TFireBirdComputer* failed : TFireBirdComputer::SaveTogether(computers)) {
    failed->WriteDebug(QStringLiteral("Saving failed: ") + failed->LastError());
  }
}

bool CheckService::addJob(int type, TComputer& computer) {
  // A computer that is already busy gets no second job, and no job is added after shutdown begins.
  if (shuttingDown_ || computer.isBusy()) {
    return false;
  }
  // Serials start at 1, so 0 can mean no job, as JobsUnderWay counts it.
  const quint64 serial = ++lastJobSerial_;
  // The week as the last finished change of the schemes left it.
  const ClosedSlots closed = closedWeek(computer);
  // TakeForJob claims the record for this serial; ForgetJob undoes that when the list refuses the
  // job.
  ComputerSnapshot snapshot = computer.TakeForJob(
      type, serial, weekLines_.Lines(schemes_.Published(), computer, closed), closed);
  snapshot.agent = config_.AgentLinkNow();
  // A host that may not send pings tries the agents' port instead.
  environment_.host->network().setEchoFallbackPort(snapshot.agent.port);
  auto job = std::make_shared<Job>(type, computer.shared_from_this(), std::move(snapshot), serial);
  if (!jobs_->AddJob(std::move(job))) {
    computer.ForgetJob();
    return false;
  }
  emit ComputerChanged(&computer);
  return true;
}

int CheckService::JobsUnderWay() const {
  int count = 0;
  for (int i = 0; i < registry_.ComputerCount(); ++i) {
    // Each record with a job serial other than 0 adds one.
    count += registry_.Computer(i)->JobSerial() != 0;
  }
  return count;
}

void CheckService::AutoCheck() {
  // Returning here leaves the timer as it was, so a pass skipped before the settings load is tried
  // again on the next tick.
  if (!config_.Settings().loaded || stopping_ || shuttingDown_) {
    return;
  }
  // The timer is stopped for the pass and started again at its end, so the interval counts from
  // the end of each pass.
  autoCheckTimer_.stop();
  // On a server, other consoles change the records too: the pass starts from the rows as they are.
  if (!connection_.settings().hostName.isEmpty() && registry_.Computers().Refresh()) {
    emit ComputersChanged();
  }
  // Another console may hold the checks (and the wakes) of a database on a server.
  if (config_.Settings().networked && (!leadership_ || leadership_->TakeTurn())) {
    if (TWakeThread* wakeThread = wakes_.WakeThread();
        wakeThread && wakeThread->Suspended() && MinuteOfDay(now_()) != wakeThread->LastMinute()) {
      wakeThread->Resume();
    }
    // Closed days another console entered reach the weeks sent from now on; a failed read keeps
    // the calendar as it was.
    (void)holidays_.Load();
    // The stop flags are checked before each computer as well as at the start of the pass.
    for (int i = 0; i < registry_.ComputerCount() && !stopping_ && !shuttingDown_; ++i) {
      TComputer* computer = registry_.Computer(i);
      if (!computer->CheckDue() || computer->isBusy()) {
        continue;
      }
      // Disconnected PCs and connected PCs with an agent get a check, connected PCs without an
      // agent get an install only when autoInstall is set, and every other state is skipped.
      if (computer->State() == kDisconnected) {
        (void)addJob(kJobCommunicate, *computer);
      } else if (computer->State() == kConnected) {
        if (computer->RemotePC().Results().agentStatus != kAgentNotInstalled) {
          (void)addJob(kJobCommunicate, *computer);
        } else if (config_.Settings().autoInstall) {
          (void)addJob(kJobInstall, *computer);
        }
      }
    }
  }
  if (!stopping_) {
    autoCheckTimer_.start();
  }
}

bool CheckService::RequestCheck(TComputer* computer) {
  // A manual check is refused unless the PC is disconnected; QueueCheck below takes any state.
  return computer && computer->State() == kDisconnected && addJob(kJobCommunicate, *computer);
}

bool CheckService::QueueCheck(TComputer* computer) {
  return computer && addJob(kJobCommunicate, *computer);
}

bool CheckService::RequestInstall(TComputer* computer) {
  // Besides busy, queued or working PCs, a PC whose agent is already running gets no install.
  if (!computer || computer->isBusy() || computer->State() == kQueued ||
      computer->State() == kWorking ||
      computer->RemotePC().Results().agentStatus == kAgentRunning) {
    return false;
  }
  return addJob(kJobInstall, *computer);
}

bool CheckService::RequestRemoveAgent(TComputer* computer) {
  if (!computer || computer->isBusy() || computer->State() == kQueued ||
      computer->State() == kWorking) {
    return false;
  }
  return addJob(kJobRemoveAgent, *computer);
}

QString CheckService::AutoCheckHolder() const {
  return leadership_ ? leadership_->Text() : QString();
}

void CheckService::Shutdown() {
  // stopping_ is set first, so an AutoCheck pass in progress stops before its next computer and
  // does not restart the timer.
  stopping_ = true;
  autoCheckTimer_.stop();
  shuttingDown_ = true;
  wakes_.Stop();
  if (jobs_) {
    jobs_->SetShuttingDown();
    jobs_->CancelAll();
  }
  // The results of the jobs cut off are stored still.
  owner_.Run();
  // Only now: another console would check the PCs of those jobs again.
  if (leadership_) {
    leadership_->Release();
  }
}

}  // namespace dw
