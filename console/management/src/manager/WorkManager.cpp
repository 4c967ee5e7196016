/*
 * Runs the console's work on computer records: checks, agent installs and agent removals, each as
 * a job in TJobList on worker threads. TMPManager opens the store and loads the calendar in Start.
 * After that, a timer drives AutoCheck passes that queue jobs for records that are due, while the
 * Request and Queue methods add jobs on demand. Worker threads never touch records directly: job
 * events and log lines are posted to owner_, and after each run of that queue the records whose
 * jobs finished are saved in one batch. Shutdown stops the timer, the wakes and the jobs, and
 * saves the last results before giving up the check lease.
 */
#include "management/manager/WorkManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "management/checks/ComputerCheck.h"
#include "management/checks/UnreachableFile.h"
#include "shared/ClockDateTime.h"
#include "store/OpenStore.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

constexpr const char* kDatabaseFile = "Dozewell.fdb";

// A job's lines, into its record's history on the record's own thread.
class JobLog : public ComputerCheck::Log {
 public:
  JobLog(OwnerQueue& owner, std::shared_ptr<TComputer> computer)
      : owner_(owner), computer_(std::move(computer)) {}
  void Status(const QString& text) override {
    // The posted copy of the shared pointer keeps the record alive until the queued call runs.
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

StorageSettings ConsoleStorage(const ConsoleEnvironment& environment) {
  StorageSettings storage = LoadStorageSettings(environment.programFolder, environment.dataFolder);
  // The database that ships beside the programs stays as shipped: each console works on its copy.
  if (storage.hostName.isEmpty() &&
      (storage.path.isEmpty() || QDir(storage.path) == QDir(environment.programFolder))) {
    // Only a local database, one with no host name, that is unset or lies in the program folder
    // moves to the data folder.
    storage.path = environment.dataFolder;
    const QString database = QDir(storage.path).filePath(storage.fileName);
    // The shipped database is copied only when no copy exists, so an existing one is never
    // overwritten. The copy is made readable and writable by its owner only.
    if (!QFile::exists(database)) {
      QDir().mkpath(storage.path);
      QFile::copy(QDir(environment.programFolder).filePath(QLatin1String(kDatabaseFile)), database);
      QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  }
  return storage;
}

TMPManager::TMPManager(Host& host, ManagerOptions options)
    : options_(std::move(options)),
      environment_(MakeConsoleEnvironment(host, options_.dataFolder, options_.programFolder)),
      config_(environment_),
      dataModule_(ConsoleStorage(environment_)),
      holidays_(dataModule_.connection()),
      registry_(
          dataModule_.connection(), [this] { return Now(); },
          [this](const StoreConnection& source) {
            // Records made from the store share the manager's store thread. When the registry
            // passes a record to the last callback, that record's jobs are cancelled in TJobList.
            auto computer = std::make_shared<TComputer>(source, *this);
            computer->UseStoreThread(&storeThread_);
            return computer;
          },
          [this](const TComputer& computer) { jobs_->Cancel(&computer); }),
      schemes_(dataModule_.connection()),
      storeThread_(dataModule_.connection()),
      jobs_(std::make_unique<TJobList>(
          JobLimits::Load(environment_.programFolder),
          [this] { return [this](Job& job) { runJob(job); }; },
          [this](JobEvent event, const std::shared_ptr<Job>& job) {
            // Each worker runs jobs through runJob on its own thread. Job events arriving there
            // are handled on the owner queue's thread, and the shared pointer keeps the job alive
            // until then.
            owner_.Post([this, event, job] { jobEvent(event, *job); });
          })),
      wakes_(environment_, config_.Settings(), registry_.Computers(), owner_,
             [this] { return Now(); }) {
  // The results that arrived together are saved together: one commit for all of them.
  owner_.SetAfterRun([this] { saveFinished(); });
  connect(&wakes_, &WakeService::ComputerChanged, this, &TMPManager::ComputerChanged);
  connect(&wakes_, &WakeService::ComputersChanged, this, &TMPManager::ComputersChanged);
  connect(&registry_, &ComputerRegistry::ComputersChanged, this, &TMPManager::ComputersChanged);
  autoCheckTimer_.setInterval(kAutoCheckIntervalMs);
  connect(&autoCheckTimer_, &QTimer::timeout, this, &TMPManager::AutoCheck);
}

TMPManager::~TMPManager() {
  Shutdown();
  // jobs_ is destroyed first and explicitly, after Shutdown has cancelled the jobs, because its
  // workers call back into this object.
  jobs_.reset();
}

bool TMPManager::Start() {
  config_.Load();
  bool opened = false;
  // The store is opened while the schemes are held for change, and its failure text goes to
  // startError_.
  schemes_.ChangeSchemes([&](TPowerSchemesDB& schemes) {
    opened =
        OpenStore(dataModule_, registry_.Groups(), registry_.Computers(), schemes, startError_);
  });
  if (!opened) {
    return false;
  }
  if (!holidays_.Load()) {
    startError_ = holidays_.LastError();
    return false;
  }
  // Runs after the store is opened, so the records exist. Each record gets its last not-responding
  // flag from the file in the data folder.
  const UnreachableFile unreachable(UnreachableFileName());
  for (int i = 0; i < registry_.ComputerCount(); ++i) {
    registry_.Computer(i)->SetNotResponding(
        unreachable.Read(registry_.Computer(i)->ComputerName()));
  }
  wakes_.Start(dataModule_.connection());
  return true;
}

QString TMPManager::UnreachableFileName() const {
  return environment_.dataFolder + QStringLiteral("Unreachable.ini");
}

ClosedSlots TMPManager::closedWeek(const TComputer& computer) const {
  return ClosedWeek(holidays_.Items(), holidays_.Schemes(), computer.GroupID(), CalendarDay(Now()));
}

void TMPManager::BeginAutoChecks(const QString& program) {
  // A lease is only needed when the database is on a server shared with other consoles.
  if (!dataModule_.connection().settings().hostName.isEmpty()) {
    leadership_ = std::make_unique<CheckLeadership>(
        dataModule_.connection(),
        LeaseHolder{QString::fromStdString(environment_.host->network().computerName()), program,
                    QCoreApplication::applicationPid()});
    connect(leadership_.get(), &CheckLeadership::Changed, this,
            &TMPManager::AutoCheckHolderChanged);
  }
  // The first pass runs at once rather than after the first timer interval.
  if (registry_.ComputerCount() > 0) {
    AutoCheck();
  }
  autoCheckTimer_.start();
}

void TMPManager::runJob(Job& job) {
  // Runs on a job thread and works on the snapshot taken in addJob, not on the live record. Any
  // type other than install and removal is a communicate check.
  JobLog log(owner_, job.computer);
  ComputerCheck check(
      environment_, storeThread_, [this] { return Now(); }, log, job.stop);
  switch (job.type) {
    case kJobInstall:
      job.result = check.Install(job.snapshot);
      break;
    case kJobRemoveAgent:
      job.result = check.RemoveAgent(job.snapshot);
      break;
    default:
      job.result = check.Check(job.snapshot);
      break;
  }
}

void TMPManager::jobEvent(JobEvent event, const Job& job) {
  switch (event) {
    case JobEvent::Started:
      job.computer->JobStarted(job);
      break;
    case JobEvent::Dropped:
      // A dropped job clears the record only if it is still the record's current job; a newer
      // job's serial leaves the record alone.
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

void TMPManager::jobFinished(const Job& job) {
  TComputer& computer = *job.computer;
  // A record that refuses the result is neither saved nor written to the unreachable file.
  if (!computer.ApplyJob(job)) {
    return;
  }
  unsaved_.push_back(job.computer);
  UnreachableFile(UnreachableFileName()).Write(computer.ComputerName(), computer.NotResponding());
  // What was assigned while the job ran reaches the PC now, not at the next day's check.
  const bool newWeek =
      computer.SchemesToSend() && computer.SchemesGeneration() != job.snapshot.schemesGeneration;
  const bool newJobs =
      computer.JobsToSend() && computer.JobsGeneration() != job.snapshot.jobsGeneration;
  // Example: the job took schemes generation 4, and the record is now at 5 with schemes to send,
  // so another communicate job is queued at once.
  if (newWeek || newJobs) {
    (void)addJob(kJobCommunicate, computer);
  }
}

void TMPManager::saveFinished() {
  std::vector<std::shared_ptr<TComputer>> records;
  // Swapping empties unsaved_ first, so results that arrive during the save wait for the next
  // batch.
  records.swap(unsaved_);
  std::vector<TFireBirdComputer*> computers;
  for (const auto& record : records) {
    computers.push_back(record.get());
  }
  // Records are saved in one commit; each record that fails gets the error in its debug log.
  for (TFireBirdComputer* failed : TFireBirdComputer::SaveTogether(computers)) {
    failed->WriteDebug(QStringLiteral("Saving failed: ") + failed->LastError());
  }
}

bool TMPManager::addJob(int type, TComputer& computer) {
  // A busy record or a shutdown refuses the job, and the caller gets false.
  if (shuttingDown_ || computer.isBusy()) {
    return false;
  }
  // Serials start at 1, so a record whose JobSerial is 0 has no job, which is what JobsUnderWay
  // counts.
  const quint64 serial = ++lastJobSerial_;
  // The week as the last finished change of the schemes left it.
  const ClosedSlots closed = closedWeek(computer);
  // The record takes the job's serial and gives a snapshot holding the week lines it will be sent;
  // the workers only ever see this snapshot.
  ComputerSnapshot snapshot = computer.TakeForJob(
      type, serial, weekLines_.Lines(schemes_.Published(), computer, closed), closed);
  snapshot.agent = config_.AgentLinkNow();
  // A host that may not send pings tries the agents' port instead.
  environment_.host->network().setEchoFallbackPort(snapshot.agent.port);
  auto job = std::make_shared<Job>(type, computer.shared_from_this(), std::move(snapshot), serial);
  if (!jobs_->AddJob(std::move(job))) {
    // If the list refuses the job, the record is released from it again.
    computer.ForgetJob();
    return false;
  }
  emit ComputerChanged(&computer);
  return true;
}

int TMPManager::JobsUnderWay() const {
  int count = 0;
  for (int i = 0; i < registry_.ComputerCount(); ++i) {
    count += registry_.Computer(i)->JobSerial() != 0;
  }
  return count;
}

void TMPManager::AutoCheck() {
  if (!config_.Settings().loaded || stopping_ || shuttingDown_) {
    return;
  }
  // The interval restarts only after the pass, so passes are at least a full interval apart.
  autoCheckTimer_.stop();
  // On a server, other consoles change the records too: the pass starts from the rows as they are.
  if (!dataModule_.connection().settings().hostName.isEmpty() && registry_.Computers().Refresh()) {
    emit ComputersChanged();
  }
  // Another console may hold the checks (and the wakes) of a database on a server.
  if (config_.Settings().networked && (!leadership_ || leadership_->TakeTurn())) {
    // This part only runs when the networked setting is on and, for a server database, when
    // TakeTurn grants this console the turn. A suspended wake thread is resumed once the minute of
    // day has moved on from its last one.
    if (TWakeThread* wakeThread = wakes_.WakeThread();
        wakeThread && wakeThread->Suspended() && MinuteOfDay(Now()) != wakeThread->LastMinute()) {
      wakeThread->Resume();
    }
    // Closed days another console entered reach the weeks sent from now on; a failed read keeps
    // the calendar as it was.
    (void)holidays_.Load();
    for (int i = 0; i < registry_.ComputerCount() && !stopping_ && !shuttingDown_; ++i) {
      TComputer* computer = registry_.Computer(i);
      // Records that are not due or already have a job are skipped. Records in queued, working or
      // any other state get nothing.
      if (!computer->CheckDue() || computer->isBusy()) {
        continue;
      }
      if (computer->State() == kDisconnected) {
        (void)addJob(kJobCommunicate, *computer);
      } else if (computer->State() == kConnected) {
        // A connected record whose agent status is anything but not installed gets a check. One
        // without an agent is installed only when autoInstall is on.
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

bool TMPManager::RequestCheck(TComputer* computer) {
  // Only a disconnected record can be checked on request; QueueCheck below accepts any state that
  // addJob accepts.
  return computer && computer->State() == kDisconnected && addJob(kJobCommunicate, *computer);
}

bool TMPManager::QueueCheck(TComputer* computer) {
  return computer && addJob(kJobCommunicate, *computer);
}

bool TMPManager::RequestInstall(TComputer* computer) {
  // Records that are busy, queued, working or already running the agent are refused.
  if (!computer || computer->isBusy() || computer->State() == kQueued ||
      computer->State() == kWorking ||
      computer->RemotePC().Results().agentStatus == kAgentRunning) {
    return false;
  }
  return addJob(kJobInstall, *computer);
}

bool TMPManager::RequestRemoveAgent(TComputer* computer) {
  if (!computer || computer->isBusy() || computer->State() == kQueued ||
      computer->State() == kWorking) {
    return false;
  }
  return addJob(kJobRemoveAgent, *computer);
}

QString TMPManager::AutoCheckHolder() const {
  return leadership_ ? leadership_->Text() : QString();
}

void TMPManager::Shutdown() {
  // Both flags are set before anything stops, so AutoCheck and addJob refuse new work from here
  // on.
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

bool TMPManager::DebugSwitch(const QString& name) const {
  for (const QString& argument : options_.arguments) {
    // A switch starts with - or /. For name Net, both -Debug-All and /debug-net match, since case
    // is ignored.
    if (!argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1Char('/'))) {
      continue;
    }
    const QString word = argument.mid(1);
    if (word.compare(QStringLiteral("Debug-All"), Qt::CaseInsensitive) == 0 ||
        word.compare(QStringLiteral("Debug-") + name, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

DateTime TMPManager::Now() const {
  // options_.now replaces the host clock when it is set.
  return options_.now ? options_.now() : LocalDateTimeOf(environment_.host->clock().localTime());
}

void TMPManager::StatusAdded(const TComputer& computer, const StatusEntry& entry) {
  emit HistoryAdded(computer.ComputerName(), entry.text);
}

}  // namespace dw
