/*
 * Holds TComputer, the console's live view of one managed PC on top of its stored record, with
 * helpers that build what a job sends to the PC. A job runs in calls keyed by a serial: TakeForJob
 * queues it and takes a snapshot, JobStarted marks it working, and ApplyJob copies back only the
 * result fields that are set. ApplyJob ignores a job whose serial no longer matches, and ForgetJob
 * drops the job. The file also keeps the status text, a capped history, an optional per-computer
 * debug log in the temp folder and the timing of automatic checks, with times held as fractions of
 * a day.
 */
#include "management/computers/ComputerModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "management/checks/JobQueue.h"
#include "shared/IniFile.h"
#include "shared/uPCJobs.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

// Strings here are translated under the "TComputer" context.
QString tr(const char* text) {
  return QCoreApplication::translate("TComputer", text);
}

QStringList textLines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const auto& line : lines) {
    list << QString::fromStdString(line);
  }
  return list;
}

// Times are fractions of a day, so one hour is 1/24 (about 0.0417).
constexpr double kHour = 1.0 / 24;

}  // namespace

QString SafeLogFileName(const QString& computerName) {
  QString name;
  for (const QChar c : computerName) {
    // Only ASCII letters and digits, plus "-", "_", "$" and ".", are kept; anything else becomes
    // "_". For example, "PC 01/ä" becomes "PC_01__".
    const bool safe = (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ||
                      c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.');
    name += safe ? c : QLatin1Char('_');
  }
  // No dot-names: "." and ".." are folders, not files.
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
    name.prepend(QLatin1Char('_'));
  }
  return name + QStringLiteral(".log");
}

WeekSchemes ComingWeek(const TFireBirdComputer& computer, const TPowerSchemes& schemes,
                       const ClosedSlots& closed) {
  WeekSchemes week{};
  for (int day = 1; day <= 7; ++day) {
    // closed is indexed by the day itself (1 to 7), while week is indexed from 0.
    const auto slot = closed[static_cast<std::size_t>(day)];
    qint32 id = computer.DayScheme(day);
    if (slot) {
      // A closed-day scheme deleted since it was chosen leaves the group with Sunday's, rather
      // than with no scheme at all on its closed days.
      const bool chosen = *slot != ClosedDaySchemes::kSundayScheme &&
                          schemes.FindByID(static_cast<std::int32_t>(*slot)) != nullptr;
      // A slot that holds kSundayScheme also takes day 7's scheme.
      id = chosen ? static_cast<qint32>(*slot) : computer.DayScheme(7);
    }
    week[static_cast<std::size_t>(day - 1)] = id;
  }
  return week;
}

QStringList WeekSettingsLines(const WeekSchemes& week, const TPowerSchemes& schemes) {
  IniFile ini;
  for (int day = 1; day <= 7; ++day) {
    const qint32 id = week[static_cast<std::size_t>(day - 1)];
    // Days with no scheme, and IDs that are no longer found, get no section; sections are named by
    // the day number, "1" to "7".
    if (id == TFireBirdComputer::kNoScheme) {
      continue;
    }
    if (const TPowerScheme* scheme = schemes.FindByID(id)) {
      scheme->SaveToIniSection(ini, std::to_string(day));
    }
  }
  return textLines(ini.lines());
}

QStringList JobSettingsLines(const TFireBirdComputer& computer) {
  return textLines(JobsFile(computer.Jobs()).lines());
}

TComputer::TComputer(const StoreConnection& source, ComputerOwner& owner)
    : TFireBirdComputer(source),
      owner_(owner),
      remotePC_(std::make_unique<TRemotePCInfo>(owner.Environment(), owner.Environment().agent)),
      firstSeen_(owner.Now()) {
  // The placeholder name is set first, and then the modified flag is cleared, so that a freshly
  // built computer does not count as changed. firstSeen_ feeds NextCheckTime for a computer that
  // has never been checked.
  SetActiveSchemeName(tr("Unknown"));
  SetModified(false);
}

TComputer::~TComputer() = default;

void TComputer::NameChanged() {
  remotePC_->SetTargetName(ComputerName());
  // Each name change points the debug log at a new file in the temp folder, deletes any file
  // already there, and reads the debug switch again for the new name.
  const QString temp = QString::fromStdString(owner_.Environment().host->files().tempDirectory());
  debugPath_ = QDir(temp).filePath(SafeLogFileName(ComputerName()));
  QFile::remove(debugPath_);
  debugOn_ = owner_.DebugSwitch(ComputerName());
}

void TComputer::markDeleting(bool deleting) {
  operation_ = deleting ? kOpDeleting : kOpIdle;
}

ComputerSnapshot TComputer::TakeForJob(int type, quint64 serial, QStringList weekLines,
                                       const ClosedSlots& closed) {
  jobSerial_ = serial;
  state_ = kQueued;
  // Installing and agent removal have their own operation; every other job type counts as
  // connecting.
  operation_ = type == kJobInstall       ? kOpInstalling
               : type == kJobRemoveAgent ? kOpRemoving
                                         : kOpConnecting;
  ComputerSnapshot pc;
  pc.id = ID();
  pc.name = ComputerName();
  pc.ipAddress = IPAddress();
  pc.macAddress = MACAddress();
  pc.anyDayScheme = AnyDayScheme();
  pc.schemesToSend = SchemesToSend();
  pc.weekLines = std::move(weekLines);
  // The week counts as having a closed day when any slot is set.
  pc.weekHasClosedDay =
      std::ranges::any_of(closed, [](const auto& slot) { return slot.has_value(); });
  pc.jobLines = JobSettingsLines(*this);
  pc.probe = remotePC_->Results();
  // The generations record what this job sends, so that ApplyJob can tell whether schemes or jobs
  // changed while the job ran.
  pc.schemesGeneration = SchemesGeneration();
  pc.jobsGeneration = JobsGeneration();
  return pc;
}

void TComputer::JobStarted(const Job& job) {
  // Only the current job's start counts; a job replaced by a later TakeForJob, or dropped by
  // ForgetJob, is ignored.
  if (job.serial == jobSerial_) {
    state_ = kWorking;
  }
}

bool TComputer::ApplyJob(const Job& job) {
  if (job.serial != jobSerial_) {
    return false;
  }
  const JobResult& r = job.result;
  // Each field is applied only when the job set it, so fields the job did not report keep their
  // values.
  if (r.ipAddress) {
    SetIPAddress(*r.ipAddress);
  }
  if (r.macAddress) {
    SetMACAddress(*r.macAddress);
  }
  if (r.connected) {
    SetConnected(*r.connected);
  }
  if (r.lastCheck) {
    SetLastCheck(*r.lastCheck);
  }
  if (r.activeSchemeName) {
    SetActiveSchemeName(*r.activeSchemeName);
  }
  if (r.activeSchemeDesc) {
    SetActiveSchemeDesc(*r.activeSchemeDesc);
  }
  if (r.installed) {
    SetIsInstalled(*r.installed);
  }
  if (r.supportsSuspend) {
    SetSupportsSuspend(*r.supportsSuspend);
  }
  if (r.execState) {
    SetExecState(*r.execState);
  }
  if (r.lastError) {
    SetLastError(*r.lastError);
  }
  // What was assigned while the job ran has not reached the PC: it stays to be sent.
  if (r.schemesSent && SchemesGeneration() == job.snapshot.schemesGeneration) {
    // A week with a closed day stays due at every check (hourly), however seldom the office
    // checks otherwise: the day after it, its slot must get the normal scheme back.
    if (job.snapshot.weekHasClosedDay) {
      KeepSchemesToSend();
      closedWeekGeneration_ = SchemesGeneration();
    } else {
      SetSchemesToSend(false);
      closedWeekGeneration_.reset();
    }
  }
  if (r.jobsSent && JobsGeneration() == job.snapshot.jobsGeneration) {
    SetJobsToSend(false);
  }
  // A schemesToSend value reported by the job is applied last, so it overrides the generation
  // checks above.
  if (r.schemesToSend) {
    SetSchemesToSend(*r.schemesToSend);
  }
  // A response clears the unreachable state. A further failure keeps the first since time and
  // replaces the asleep time: failures at 10.5 and then 10.6 leave since at 10.5. A failure with
  // no lastCheck sets since to 0, which reads as reachable.
  if (r.responded) {
    SetModified(true);
    unreachable_ = {};
  } else if (r.notResponding) {
    unreachable_ = {unreachable_.since != 0 ? unreachable_.since : r.lastCheck.value_or(0),
                    r.asleepSince};
  }
  remotePC_->SetResults(r.probe);
  // Every applied job clears the notice and resets the operation and serial, making the computer
  // free for its next job.
  notice_.clear();
  keyRefused_ = r.keyRefused;
  state_ = r.state;
  operation_ = kOpIdle;
  jobSerial_ = 0;
  return true;
}

void TComputer::ForgetJob() {
  jobSerial_ = 0;
  state_ = kDisconnected;
  operation_ = kOpIdle;
}

QString TComputer::StatusText() const {
  const int operation = operation_;
  switch (state_) {
    case kQueued: {
      static const char* const queued[] = {"Queued (Initialising)", "Queued (Connecting)",
                                           "Queued (Installing Agent)", "Queued (Removing Agent)"};
      // Any operation outside 0 to 3 falls back to the first label.
      return operation >= 0 && operation < 4 ? tr(queued[operation]) : tr(queued[0]);
    }
    case kConnected: {
      const PCProbeResults probe = remotePC_->Results();
      switch (probe.agentStatus) {
        case kAgentNotInstalled:
          return tr("Agent not installed");
        case kAgentStopped:
          return tr("Agent not started");
        case kAgentRunning:
          return remotePC_->IsOlderAgent()
                     ? tr("An older Agent version is running (%1)").arg(probe.installedAgentVersion)
                     : tr("Ready");
        case kAgentStarting:
          return tr("Agent starting");
        default:
          return tr("Agent status unknown");
      }
    }
    case kWorking: {
      static const char* const working[] = {"Initialising", "Connecting", "Installing Agent",
                                            "Removing Agent"};
      return operation >= 0 && operation < 4 ? tr(working[operation]) : tr(working[0]);
    }
    default:
      return tr("Disconnected");
  }
}

void TComputer::AddStatus(const QString& text) {
  WriteDebug(text);
  history_.push_back({owner_.HistoryText(text), owner_.Now()});
  // The history holds at most kMaxHistory entries, and the oldest are dropped first.
  while (history_.size() > static_cast<std::size_t>(kMaxHistory)) {
    history_.pop_front();
  }
  owner_.StatusAdded(*this, history_.back());
}

void TComputer::WriteDebug(const QString& text) {
  if (!debugOn_) {
    return;
  }
  QFile file(debugPath_);
  // Empty text truncates the log and writes nothing; other text is appended as a timestamped line.
  // A file that fails to open is passed over silently.
  if (!file.open(QIODevice::WriteOnly |
                 (text.isEmpty() ? QIODevice::Truncate : QIODevice::Append))) {
    return;
  }
  if (!text.isEmpty()) {
    file.write((shortDateTimeText(owner_.Now()) + QStringLiteral("   ") + text + QLatin1Char('\n'))
                   .toUtf8());
  }
}

int TComputer::HistoryCount() const {
  return static_cast<int>(history_.size());
}

std::optional<StatusEntry> TComputer::History(int index) const {
  if (index < 0 || index >= HistoryCount()) {
    return std::nullopt;
  }
  return history_[static_cast<std::size_t>(index)];
}

void TComputer::ClearHistory() {
  history_.clear();
}

QString TComputer::ConnectionAddress() const {
  return dw::ConnectionAddress(ComputerName(), IPAddress());
}

QString TComputer::DebugLogPath() const {
  return debugPath_;
}

bool TComputer::CheckDue() const {
  const DateTime now = owner_.Now();
  const DateTime connected = Connected();
  // No check runs within an hour of the last one: with the last check at 10.0, a time of 10.03 is
  // still too soon. A computer that has never connected and has no day scheme is never due.
  if (LastCheck() + kHour > now) {
    return false;
  }
  if (connected == 0 && !AnyDayScheme()) {
    return false;
  }
  if (SchemesToSend() || connected == 0) {
    return true;
  }
  // A connection older than the check frequency makes the computer due; otherwise only a missing
  // active scheme name or pending jobs do.
  if (connected + owner_.CheckFrequency() < now) {
    return true;
  }
  return ActiveSchemeName().isEmpty() || JobsToSend();
}

DateTime TComputer::NextCheckTime() const {
  if (Connected() != 0) {
    return Connected() + owner_.CheckFrequency();
  }
  // A computer never checked is first due half an hour after it was seen: seen at 10.0, it is due
  // at about 10.0208. After a check, it is due an hour after that check.
  return (LastCheck() == 0 ? firstSeen_ - kHour / 2 : LastCheck()) + kHour;
}

int TComputer::ScheduleForToday() const {
  // The result of dayOfWeek is used directly as the DayScheme index.
  return DayScheme(dayOfWeek(owner_.Now()));
}

bool TComputer::AnyDayScheme() const {
  for (int day = 1; day <= 7; ++day) {
    if (DayScheme(day) != kNoScheme) {
      return true;
    }
  }
  return false;
}

}  // namespace dw
