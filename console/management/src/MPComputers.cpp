/*
 * Drives one managed PC through checks, agent installs and agent removals, on top of its stored
 * record (TFireBirdComputer). RunCheck probes the PC through TRemotePCInfo. When the agent runs,
 * agentConversation opens a TRemoteCommsClass link, imports power events, sends schemes and jobs,
 * and reads the active scheme and suspend state, with every failure ending in endAfterFailure.
 * Each step goes through AddStatus into a bounded, mutex-guarded history and an optional per-PC
 * debug log, and state_ with operation_ selects the text StatusText shows. syncName must run
 * before the remote PC or the log path is used, because it retargets both when ComputerName
 * changes.
 */
#include "management/MPComputers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "management/RemoteComms.h"
#include "shared/IniFile.h"
#include "shared/VersionText.h"
#include "shared/uPCJobs.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

// Translates under the "TComputer" context, so these strings are looked up there and not under
// this file's own scope.
QString tr(const char* text) {
  return QCoreApplication::translate("TComputer", text);
}

// Keeps the order of the input; an empty vector gives an empty list.
QStringList textLines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const auto& line : lines) {
    list << QString::fromStdString(line);
  }
  return list;
}

// One hour as a fraction of a day (about 0.0417), the unit the DateTime sums in CheckDue and
// NextCheckTime use.
constexpr double kHour = 1.0 / 24;

}  // namespace

// Replaces each character other than an ASCII letter, digit, '-', '_', '$' or '.' with '_'; for
// example "PC 7\Ö" becomes "PC_7__.log", because the space, the backslash and the non-ASCII letter
// are each replaced.
QString SafeLogFileName(const QString& computerName) {
  QString name;
  for (const QChar c : computerName) {
    // The check below 128 is needed because isLetterOrNumber also accepts non-ASCII letters.
    const bool safe = (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ||
                      c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.');
    name += safe ? c : QLatin1Char('_');
  }
  // No dot-names: "." and ".." are folders, not files.
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
    // An empty name gives "_.log" and ".." gives "_..log".
    name.prepend(QLatin1Char('_'));
  }
  return name + QStringLiteral(".log");
}

// Picks one scheme ID for each day 1..7: the closed-day slot if one is set, otherwise the
// computer's own day scheme. Days that resolve to kNoScheme, or to an ID that schemes cannot find,
// write no section. closed is indexed directly by day number, so it must hold at least eight
// slots.
QStringList WeekSettingsLines(const TFireBirdComputer& computer, const TPowerSchemes& schemes,
                              const ClosedSlots& closed) {
  IniFile ini;
  for (int day = 1; day <= 7; ++day) {
    const auto slot = closed[static_cast<std::size_t>(day)];
    qint64 id = computer.DayScheme(day);
    if (slot) {
      // kSundayScheme borrows day 7's scheme; for example, a closed Wednesday marked this way
      // writes Sunday's scheme into section "3".
      id = *slot == ClosedDaySchemes::kSundayScheme ? computer.DayScheme(7) : *slot;
    }
    if (id == TFireBirdComputer::kNoScheme) {
      continue;
    }
    if (const TPowerScheme* scheme = schemes.FindByID(static_cast<std::int32_t>(id))) {
      scheme->SaveToIniSection(ini, std::to_string(day));
    }
  }
  return textLines(ini.lines());
}

QStringList JobSettingsLines(const TFireBirdComputer& computer) {
  return textLines(JobsFile(computer.Jobs()).lines());
}

// The placeholder name "Unknown" is set before the modified flag is cleared, so a newly loaded
// record does not count as changed.
TComputer::TComputer(const StoreConnection& source, ComputerOwner& owner)
    : TFireBirdComputer(source),
      owner_(owner),
      remotePC_(std::make_unique<TRemotePCInfo>(owner.Environment())) {
  SetActiveSchemeName(tr("Unknown"));
  SetModified(false);
}

TComputer::~TComputer() = default;

// Syncs first, so the returned object always targets the current ComputerName.
TRemotePCInfo& TComputer::RemotePC() {
  syncName();
  return *remotePC_;
}

// Does nothing while the name is unchanged. On a new name it retargets the remote PC, moves the
// debug log to a sanitised name in the host's temp folder, deletes any file already at that path
// so the log starts empty, and rereads the debug switch for that name.
void TComputer::syncName() {
  if (ComputerName() == syncedName_) {
    return;
  }
  syncedName_ = ComputerName();
  remotePC_->SetTargetName(syncedName_);
  const QString temp = QString::fromStdString(owner_.Environment().host->files().tempDirectory());
  debugPath_ = QDir(temp).filePath(SafeLogFileName(syncedName_));
  QFile::remove(debugPath_);
  debugOn_ = owner_.DebugSwitch(syncedName_);
}

// Changes only operation_; state_ is left as it is.
void TComputer::markDeleting(bool deleting) {
  operation_ = deleting ? kOpDeleting : kOpIdle;
}

QString TComputer::StatusText() const {
  // Reads operation_ once, so the range check and the array index below see the same value.
  const int operation = operation_;
  switch (state_) {
    case kQueued: {
      static const char* const queued[] = {"Queued (Initialising)", "Queued (Connecting)",
                                           "Queued (Installing Agent)", "Queued (Removing Agent)"};
      // An operation outside 0..3 falls back to the first text, "Queued (Initialising)".
      return operation >= 0 && operation < 4 ? tr(queued[operation]) : tr(queued[0]);
    }
    case kConnected: {
      // Connected status is taken from the last probe's results, not from a new query.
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

// Writes the text to the debug log, then appends a timestamped entry and drops the oldest entries
// until at most kMaxHistory remain. The callback is copied under the lock but called after it is
// released, so the callback can read the history without running inside the locked section.
void TComputer::AddStatus(const QString& text) {
  WriteDebug(text);
  StatusEntry entry{text, owner_.Now()};
  std::function<void(const TComputer&, const StatusEntry&)> onStatus;
  {
    std::lock_guard lock(historyMutex_);
    history_.push_back(entry);
    while (history_.size() > static_cast<std::size_t>(kMaxHistory)) {
      history_.pop_front();
    }
    onStatus = onStatus_;
  }
  if (onStatus) {
    onStatus(*this, entry);
  }
}

// Works only when the debug switch is on for this name. Empty text truncates the log to nothing;
// any other text is appended as a line of date, three spaces and the text. A file that cannot be
// opened is silently skipped.
void TComputer::WriteDebug(const QString& text) {
  syncName();
  if (!debugOn_) {
    return;
  }
  QFile file(debugPath_);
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
  std::lock_guard lock(historyMutex_);
  return static_cast<int>(history_.size());
}

// Index 0 is the oldest entry still kept; an index out of range gives nullopt rather than
// throwing.
std::optional<StatusEntry> TComputer::History(int index) const {
  std::lock_guard lock(historyMutex_);
  if (index < 0 || index >= static_cast<int>(history_.size())) {
    return std::nullopt;
  }
  return history_[static_cast<std::size_t>(index)];
}

std::vector<StatusEntry> TComputer::HistoryEntries() const {
  std::lock_guard lock(historyMutex_);
  // Returns a copy, so the caller can iterate without holding historyMutex_.
  return {history_.begin(), history_.end()};
}

void TComputer::ClearHistory() {
  std::lock_guard lock(historyMutex_);
  history_.clear();
}

// Shares historyMutex_ with AddStatus, so AddStatus sees either the old callback or the new one,
// never a half-assigned one.
void TComputer::SetOnStatus(std::function<void(const TComputer&, const StatusEntry&)> onStatus) {
  std::lock_guard lock(historyMutex_);
  onStatus_ = std::move(onStatus);
}

// A name with a dot and no backslash is used as given (e.g. "pc7.office.local"). Failing that, a
// known IP address is used; failing both, the name is used with its backslashes stripped, so
// "\\PC7" gives "PC7".
QString TComputer::ConnectionAddress() const {
  const QString& name = ComputerName();
  if (name.contains(QLatin1Char('.')) && !name.contains(QLatin1Char('\\'))) {
    return name;
  }
  if (IsKnownAddress(IPAddress())) {
    return IPAddress();
  }
  return QString(name).remove(QLatin1Char('\\'));
}

QString TComputer::DebugLogPath() const {
  return debugPath_;
}

// comms_ is non-null only while agentConversation runs, and commsMutex_ stops it from being
// cleared in the middle of this call.
void TComputer::CancelComms() {
  std::lock_guard lock(commsMutex_);
  if (comms_) {
    comms_->Cancel();
  }
}

// Clears the key-refused flag and probes the PC, filling in unknown MAC and IP values from the
// probe. It then ends Disconnected if the PC gives no answer, ends Connected if the agent is not
// running, and otherwise continues in agentConversation.
void TComputer::RunCheck() {
  syncName();
  keyRefused_ = false;
  AddStatus(tr("Attempting to Connect"));
  SetLastCheck(owner_.Now());
  TRemotePCInfo& pc = *remotePC_;
  pc.Probe();
  const PCProbeResults probe = pc.Results();
  // The stored MAC is replaced only while it is not a known address and the probe reports a
  // different one.
  if (!IsKnownAddress(MACAddress()) && probe.macAddress != MACAddress()) {
    SetMACAddress(probe.macAddress);
  }
  if (!IsKnownAddress(IPAddress())) {
    SetIPAddress(probe.ipAddress);
    if (!IsKnownAddress(IPAddress())) {
      AddStatus(tr("Cannot establish IP Address"));
    }
  }
  // Any answer other than Yes, including an undecided one, counts as not responding.
  if (probe.responds != Tristate::Yes) {
    AddStatus(tr("PC is not responding"));
    state_ = kDisconnected;
    operation_ = kOpIdle;
    return;
  }
  SetModified(true);
  if (probe.agentStatus != kAgentRunning) {
    AddStatus(tr("Agent is not running"));
    state_ = kConnected;
    operation_ = kOpIdle;
    SetLastCheck(owner_.Now());
    return;
  }
  agentConversation();
}

// The common ending for a failed conversation: Disconnected, idle, last check stamped now, and the
// error kept as LastError.
void TComputer::endAfterFailure(const QString& error) {
  SetLastCheck(owner_.Now());
  state_ = kDisconnected;
  operation_ = kOpIdle;
  SetLastError(error);
}

// The order is fixed: connect, check the agent version, fetch the MAC if needed, import events,
// send schemes and jobs, read the active scheme, then read the suspend state. comms lives on the
// stack and is published through comms_ only for this call, so CancelComms can reach it.
void TComputer::agentConversation() {
  AddStatus(tr("Reading the current Power Scheme"));
  const ConsoleEnvironment& environment = owner_.Environment();
  TRemoteCommsClass comms;
  environment.PrepareAgentClient(comms, ConnectionAddress());
  comms.Keys = environment.siteKeys;
  {
    std::lock_guard lock(commsMutex_);
    comms_ = &comms;
  }
  // Declared after comms, so it is destroyed first, and comms_ is cleared on every return before
  // the object it points to goes.
  struct Detach {
    TComputer& computer;
    ~Detach() {
      std::lock_guard lock(computer.commsMutex_);
      computer.comms_ = nullptr;
    }
  } detach{*this};

  if (!comms.ConnectToAgent()) {
    if (comms.KeyRefused()) {
      // The flag lets OverviewStatusText show KeyRefusedText instead of a generic problem.
      keyRefused_ = true;
      AddStatus(KeyRefusedText());
    } else {
      AddStatus(tr("Cannot connect.  Error is: %1").arg(comms.LastError()));
    }
    endAfterFailure(comms.LastError());
    return;
  }
  // A result of 1 from comparing the shipped version with the installed one is treated as an older
  // agent: the check ends Connected with the error set, and no events, schemes or jobs are
  // exchanged.
  if (CompareVersions(environment.shippedAgentVersion.toStdString(),
                      comms.AgentVersion().toStdString()) == 1) {
    const QString older = tr("An older Agent version is installed (%1)").arg(comms.AgentVersion());
    AddStatus(older);
    SetLastError(older);
    operation_ = kOpIdle;
    state_ = kConnected;
    return;
  }
  SetIsInstalled(true);
  SetLastError(QString());
  if (!IsKnownAddress(MACAddress())) {
    AddStatus(tr("Requesting Mac Address"));
    SetMACAddress(comms.GetMacAddress());
  }
  QString importError;
  // A failed event import ends the check before any scheme is sent.
  if (!importEvents(comms, importError)) {
    AddStatus(tr("Error receiving Power events.  Error is: %1").arg(importError));
    endAfterFailure(importError);
    return;
  }
  AddStatus(tr("Setting the Power Scheme"));
  // sendSchemes and sendJobs report their own failures and do not stop the conversation.
  sendSchemes(comms);
  AddStatus(tr("Sending Job Information"));
  sendJobs(comms);

  AddStatus(tr("Requesting Scheme Details"));
  QString name;
  QString description;
  if (!comms.GetActiveScheme(name, description)) {
    AddStatus(tr("Unexpected disconnection: %1").arg(comms.LastError()));
    endAfterFailure(comms.LastError());
    return;
  }
  AddStatus(tr("Power Scheme in use: ") + name);
  SetActiveSchemeName(name);
  SetActiveSchemeDesc(description);
  // Applied once the scheme is known and again after the suspend query. A failed query in between
  // still ends Disconnected through endAfterFailure, and a successful one stamps Connected with
  // the later time.
  const auto connected = [this] {
    state_ = kConnected;
    SetConnected(owner_.Now());
    operation_ = kOpIdle;
    SetLastError(QString());
  };
  connected();

  int flags = 0;
  bool supportsSuspend = true;
  if (!comms.GetSuspendState(flags, supportsSuspend)) {
    AddStatus(
        tr("Unexpected disconnection getting system capabilities: %1").arg(comms.LastError()));
    endAfterFailure(comms.LastError());
    return;
  }
  SetSupportsSuspend(supportsSuspend);
  SetExecState(static_cast<quint32>(flags));
  if (supportsSuspend) {
    // Bit value 1 reports blocked system suspends and bit value 2 blocked display suspends; flags
    // 3 adds both messages.
    if (flags & 1) {
      AddStatus(tr("The PC is currently blocking suspends"));
    }
    if (flags & 2) {
      AddStatus(tr("The PC is currently blocking display suspends"));
    }
  } else {
    AddStatus(tr("The PC does not support suspend power management"));
  }
  connected();
}

// Asks for the events since LastEventTime. A transport failure returns false with the comms error.
// A status other than "OK" counts as success with nothing imported. Otherwise the bytes are
// parsed, and any skipped-record text is added to the history.
bool TComputer::importEvents(TRemoteCommsClass& comms, QString& error) {
  const DateTime since = LastEventTime();
  QByteArray stream;
  QString status;
  if (!comms.GetEvents(since, stream, status)) {
    error = comms.LastError();
    return false;
  }
  if (status != QStringLiteral("OK")) {
    return true;
  }
  // The whole log or nothing: an invalid log or a time the database cannot hold stores no row.
  const EventImportResult result =
      ImportEvents(std::span(reinterpret_cast<const std::uint8_t*>(stream.constData()),
                             static_cast<std::size_t>(stream.size())),
                   since);
  if (!result.ok) {
    error = result.error;
    return false;
  }
  if (const QString skipped = result.skippedText(); !skipped.isEmpty()) {
    AddStatus(skipped);
  }
  return true;
}

// Returns at once when no day has a scheme and no send is pending. If the closed days cannot be
// read, it reports this and leaves SchemesToSend unchanged, so the next check tries again. The
// lines are built inside owner_.ReadSchemes, under the manager's schemes lock.
void TComputer::sendSchemes(TRemoteCommsClass& comms) {
  if (!AnyDayScheme() && !SchemesToSend()) {
    return;
  }
  // Without the calendar the PC could be sent its working week for a closed day: it keeps the
  // week it has until the next check.
  ClosedSlots closed;
  QString error;
  if (!ReadClosedWeek(CalendarDay(owner_.Now()), closed, error)) {
    AddStatus(tr("Cannot read the closed days: %1").arg(error));
    return;
  }
  AddStatus(tr("Sending the expected Power Scheme details"));
  WriteDebug(tr("Collating the Power Schemes for this PC"));
  QStringList lines;
  owner_.ReadSchemes(
      [&](const TPowerSchemes& schemes) { lines = WeekSettingsLines(*this, schemes, closed); });
  if (lines.isEmpty() && !SchemesToSend()) {
    return;
  }
  WriteDebug(tr("Transmitting Scheme Data"));
  if (lines.isEmpty()) {
    // A send that is due still goes out, with one blank line, when no day resolves to a scheme.
    lines << QString();
  }
  if (comms.SendSchemes(QStringLiteral("All"), QStringLiteral("All Schemes"), lines)) {
    WriteDebug(tr("Transmitted ok"));
    // A week with a closed day stays due at every check (hourly), however seldom the office
    // checks otherwise: the day after it, its slot must get the normal scheme back.
    SetSchemesToSend(
        std::ranges::any_of(closed, [](const auto& slot) { return slot.has_value(); }));
  } else {
    AddStatus(tr("Unexpected error: %1").arg(comms.LastError()));
    SetLastError(comms.LastError());
  }
}

// Jobs are sent at every conversation; JobsToSend is cleared only when the agent accepts them.
void TComputer::sendJobs(TRemoteCommsClass& comms) {
  AddStatus(tr("Sending job details"));
  if (comms.SendJobs(JobSettingsLines(*this))) {
    SetJobsToSend(false);
  } else {
    AddStatus(tr("Unexpected error: %1").arg(comms.LastError()));
  }
}

// Runs a full check first and then installs whatever that check found. On success the record is
// marked installed, connected and modified, with SchemesToSend set so the following check sends
// the week.
void TComputer::RunInstall() {
  syncName();
  AddStatus(tr("Installing Agent"));
  RunCheck();
  operation_ = kOpInstalling;
  state_ = kWorking;
  TRemotePCInfo& pc = *remotePC_;
  if (pc.InstallAgent()) {
    AddStatus(tr("Agent Installed"));
    SetIsInstalled(true);
    operation_ = kOpIdle;
    state_ = kConnected;
    SetLastCheck(owner_.Now());
    SetConnected(owner_.Now());
    SetLastError(QString());
    SetSchemesToSend(true);
    SetModified(true);
  } else {
    const QString error = pc.Results().errorText;
    AddStatus(tr("Failed Installing Agent:  %1").arg(error));
    endAfterFailure(error);
  }
}

// Runs on the caller's thread and always ends idle and Disconnected. Only a successful uninstall
// clears the installed flag, the pending schemes and the remembered agent version.
void TComputer::RemoveAgent() {
  syncName();
  state_ = kWorking;
  operation_ = kOpRemoving;
  AddStatus(tr("Uninstalling Agent"));
  TRemotePCInfo& pc = *remotePC_;
  if (pc.UninstallAgent()) {
    SetIsInstalled(false);
    SetSchemesToSend(false);
    pc.ForgetAgentVersion();
    AddStatus(tr("Agent Uninstalled"));
  } else {
    AddStatus(tr("Failed uninstalling Agent: %1").arg(pc.Results().errorText));
  }
  operation_ = kOpIdle;
  state_ = kDisconnected;
}

// Never due within an hour of the last check: with LastCheck 10:00 and now 10:30, 10:00 + kHour is
// later, so this returns false. A never-connected PC with no day scheme is never due. Otherwise it
// is due if schemes are pending, if it was never connected, or if CheckFrequency has passed since
// Connected; failing those, only a missing active scheme name or pending jobs make it due.
bool TComputer::CheckDue() const {
  const DateTime now = owner_.Now();
  const DateTime connected = Connected();
  if (LastCheck() + kHour > now) {
    return false;
  }
  if (connected == 0 && !AnyDayScheme()) {
    return false;
  }
  if (SchemesToSend() || connected == 0) {
    return true;
  }
  if (connected + owner_.CheckFrequency() < now) {
    return true;
  }
  return ActiveSchemeName().isEmpty() || JobsToSend();
}

// Also writes to the record: a PC never checked gets LastCheck set half an hour back, so the
// returned time is half an hour from now.
DateTime TComputer::NextCheckTime() {
  if (Connected() != 0) {
    return Connected() + owner_.CheckFrequency();
  }
  if (LastCheck() == 0) {
    SetLastCheck(owner_.Now() - kHour / 2);
  }
  return LastCheck() + kHour;
}

int TComputer::ScheduleForToday() const {
  // dayOfWeek's result is used directly as the 1..7 index that DayScheme takes.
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
