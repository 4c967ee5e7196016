/*
 * Owns the console's environment, settings, database module, and the lists of groups, computers
 * and schemes, plus a job list whose workers run installs and checks through runJob. Start loads
 * the settings and opens the store; BeginAutoChecks then runs a pass and starts the timer, and
 * each AutoCheck pass queues jobs for the PCs that are due. Worker threads report through notify,
 * which emits ComputersChanged later on the manager's own thread. Shutdown stops the timer and
 * cancels the jobs, and the destructor runs it before releasing the job list.
 */
#include "management/MPManager.h"

#include <QDir>
#include <QFile>

#include "shared/ClockDateTime.h"
#include "store/OpenStore.h"

namespace dw {

namespace {

// The database file shipped in the program folder, used as the template for each console's copy.
constexpr const char* kDatabaseFile = "Dozewell.fdb";

}  // namespace

// Applies only when no host is named and the path is empty or is the program folder. The path then
// moves to the data folder, and the shipped file is copied there only if no copy exists yet, so an
// existing copy is never overwritten.
StorageSettings ConsoleStorage(const ConsoleEnvironment& environment) {
  StorageSettings storage = LoadStorageSettings(environment.programFolder);
  // The database that ships beside the programs stays as shipped: each console works on its copy.
  if (storage.hostName.isEmpty() &&
      (storage.path.isEmpty() || QDir(storage.path) == QDir(environment.programFolder))) {
    storage.path = environment.dataFolder;
    const QString database = QDir(storage.path).filePath(storage.fileName);
    if (!QFile::exists(database)) {
      QDir().mkpath(storage.path);
      QFile::copy(QDir(environment.programFolder).filePath(QLatin1String(kDatabaseFile)), database);
      // Leaves the copy readable and writable by its owner only.
      QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  }
  return storage;
}

// environment_ is built from options_ and is read by the members initialised after it. The
// computer factory makes each TComputer with this manager as its owner, and the job list calls
// back into runJob and notify.
TMPManager::TMPManager(Host& host, ManagerOptions options)
    : options_(std::move(options)),
      environment_(MakeConsoleEnvironment(host, options_.dataFolder, options_.programFolder)),
      settings_(QString::fromStdString(host.network().computerName()),
                PasswordCipher(LoadPasswordKey(environment_.programFolder))),
      dataModule_(ConsoleStorage(environment_)),
      groups_(dataModule_.ZConnection1()),
      computers_(
          dataModule_.ZConnection1(), [this] { return Now(); },
          [this](const StoreConnection& source) {
            return std::make_unique<TComputer>(source, *this);
          }),
      schemes_(dataModule_.ZConnection1()),
      jobs_(std::make_unique<TJobList>(
          JobLimits::Load(environment_.programFolder),
          [this](TComputer& computer, int type, const std::function<bool()>& stop) {
            runJob(computer, type, stop);
          },
          [this](JobEvent) { notify(); })) {
  // The interval is set here, but the timer starts only in BeginAutoChecks.
  autoCheckTimer_.setInterval(kAutoCheckIntervalMs);
  connect(&autoCheckTimer_, &QTimer::timeout, this, &TMPManager::AutoCheck);
}

// Jobs are cancelled, and the job list is destroyed first, because its workers call runJob, which
// uses computers_.
TMPManager::~TMPManager() {
  Shutdown();
  jobs_.reset();
}

QString TMPManager::ConfigFile() const {
  return environment_.dataFolder + QLatin1String(kConfigFile);
}

QString TMPManager::AgentSettingsFile() const {
  return environment_.dataFolder + QLatin1String(kAgentSettingsFile);
}

bool TMPManager::Start() {
  if (QFile::exists(ConfigFile())) {
    settings_.LoadSettings(ConfigFile());
  }
  // On failure, startError_ holds the reason and false is returned.
  if (!OpenStore(dataModule_, groups_, computers_, schemes_, startError_)) {
    return false;
  }
  return true;
}

void TMPManager::BeginAutoChecks() {
  if (computers_.Count() > 0) {
    AutoCheck();
  }
  autoCheckTimer_.start();
}

void TMPManager::notify() {
  // Workers never wait for the console's thread: the signal goes out from there, later.
  QMetaObject::invokeMethod(
      this, [this] { emit ComputersChanged(); }, Qt::QueuedConnection);
}

// Runs on a job worker with the job's stop test installed as the probe's cancel test. A stopped
// job skips the work but still saves the record and closes its connection. A type other than
// install or communicate only saves, and a failed save is written to the PC's debug log.
void TMPManager::runJob(TComputer& computer, int type, const std::function<bool()>& stop) {
  TRemotePCInfo& pc = computer.RemotePC();
  pc.CancelTest = stop;
  if (!stop()) {
    if (type == kJobInstall) {
      computer.RunInstall();
    } else if (type == kJobCommunicate) {
      computer.RunCheck();
    }
  }
  if (!computers_.Save(computer)) {
    computer.WriteDebug(QStringLiteral("Saving failed: ") +
                        computer.TFireBirdComputer::LastError());
  }
  computer.connection().close();
  pc.CancelTest = {};
}

// Returns without a pass until the settings are loaded or while the manager is stopping. The timer
// is paused during the pass and restarted afterwards unless stopping. Disconnected PCs, and
// connected PCs whose last probe did not report the agent missing, get a check. Connected PCs
// without the agent get an install only when autoInstall is on, and queued or working PCs are
// skipped.
void TMPManager::AutoCheck() {
  if (!settings_.loaded || stopping_ || shuttingDown_) {
    return;
  }
  autoCheckTimer_.stop();
  if (settings_.networked) {
    for (int i = 0; i < computers_.Count() && !stopping_ && !shuttingDown_; ++i) {
      TComputer* computer = Computer(i);
      if (!computer->CheckDue() || computer->RemotePC().Busy()) {
        continue;
      }
      if (computer->State() == kDisconnected) {
        jobs_->AddJob(kJobCommunicate, computer);
      } else if (computer->State() == kConnected) {
        if (computer->RemotePC().Results().agentStatus != kAgentNotInstalled) {
          jobs_->AddJob(kJobCommunicate, computer);
        } else if (settings_.autoInstall) {
          jobs_->AddJob(kJobInstall, computer);
        }
      }
    }
  }
  if (!stopping_) {
    autoCheckTimer_.start();
  }
}

// Only a disconnected PC is accepted. The result reports whether queuing the job moved it out of
// Disconnected.
bool TMPManager::RequestCheck(TComputer* computer) {
  if (!computer || computer->State() != kDisconnected) {
    return false;
  }
  jobs_->AddJob(kJobCommunicate, computer);
  return computer->State() != kDisconnected;
}

bool TMPManager::RequestInstall(TComputer* computer) {
  if (!computer || computer->isBusy() || computer->RemotePC().Busy() ||
      computer->State() == kQueued || computer->State() == kWorking ||
      computer->RemotePC().Results().agentStatus == kAgentRunning) {
    return false;
  }
  jobs_->AddJob(kJobInstall, computer);
  return true;
}

bool TMPManager::RequestRemoveAgent(TComputer* computer) {
  if (!computer || computer->isBusy() || computer->RemotePC().Busy() ||
      computer->State() == kQueued || computer->State() == kWorking) {
    return false;
  }
  // Removal runs at once on the calling thread, not through the job list, and the save result is
  // ignored.
  computer->RemoveAgent();
  (void)computers_.Save(*computer);
  notify();
  return true;
}

bool TMPManager::RemoveComputer(TComputer* computer) {
  // Pending jobs are dropped first; a PC still queued is marked Disconnected before its record is
  // deleted.
  jobs_->RemovePending(computer);
  if (computer && computer->State() == kQueued) {
    computer->SetState(kDisconnected);
  }
  const bool removed = computers_.DeleteComputer(computer);
  notify();
  return removed;
}

// The second value is true only when a new record was added; a known name just gets its discovery
// time stamped.
std::pair<TComputer*, bool> TMPManager::FoundComputer(const QString& name,
                                                      const QString& ipAddress) {
  if (auto* existing = FindComputer(name)) {
    existing->SetDiscovered(Now());
    return {existing, false};
  }
  auto& added = static_cast<TComputer&>(computers_.AddComputer(name, ipAddress));
  notify();
  return {&added, true};
}

void TMPManager::Shutdown() {
  stopping_ = true;
  autoCheckTimer_.stop();
  shuttingDown_ = true;
  if (jobs_) {
    jobs_->SetShuttingDown();
    jobs_->CancelAll();
  }
}

TComputer* TMPManager::Computer(int index) const {
  return static_cast<TComputer*>(computers_.Item(index));
}

TComputer* TMPManager::FindComputer(const QString& name) const {
  return static_cast<TComputer*>(computers_.FindComputer(name));
}

void TMPManager::ReadSchemes(const std::function<void(const TPowerSchemes&)>& reader) const {
  std::lock_guard lock(schemesMutex_);
  reader(schemes_);
}

// Accepts arguments that start with '-' or '/', compared without case: "/Debug-All" turns logging
// on for every PC, and "-debug-pc7" turns it on for a PC named PC7.
bool TMPManager::DebugSwitch(const QString& name) const {
  for (const QString& argument : options_.arguments) {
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
  // options_.now, when set, replaces the host clock.
  return options_.now ? options_.now() : LocalDateTimeOf(environment_.host->clock().localTime());
}

}  // namespace dw
