/*
 * Does one job's work for one PC on a worker thread and returns it as a JobResult. Check, Install
 * and RemoveAgent each reset result_ and build a TRemotePCInfo whose CancelTest reads the job's
 * stop flag. check probes the PC and records its addresses and whether it responds. Only when the
 * agent is running does conversation connect to it, import power events and awake times into the
 * store, send schemes and jobs, and read the active scheme and suspend state. Progress goes out
 * through Log, and any failure ends the result as disconnected with its error.
 */
#include "management/checks/ComputerCheck.h"

#include <QCoreApplication>

#include "management/agentclient/RemoteComms.h"
#include "management/checks/JobQueue.h"
#include "shared/VersionText.h"
#include "store/AwakeStore.h"
#include "store/ComputerRecords.h"

namespace dw {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("TComputer", text);
}

// Keeps the job's agent connection where a stop can cut it, for as long as it talks.
class AttachedComms {
 public:
  // Attaching cancels at once if a stop was already asked for; the destructor detaches, so a later
  // stop never reaches a connection that is gone.
  AttachedComms(JobStop& stop, TRemoteCommsClass& comms) : stop_(stop) { stop_.Attach(&comms); }
  ~AttachedComms() { stop_.Attach(nullptr); }
  AttachedComms(const AttachedComms&) = delete;
  AttachedComms& operator=(const AttachedComms&) = delete;

 private:
  JobStop& stop_;
};

}  // namespace

ComputerCheck::ComputerCheck(const ConsoleEnvironment& environment, StoreThread& store,
                             std::function<DateTime()> now, Log& log, JobStop& stop)
    : environment_(environment), store_(store), now_(std::move(now)), log_(log), stop_(stop) {}

QString ComputerCheck::knownMac(const ComputerSnapshot& pc) const {
  // An address found in this run wins over the one in the snapshot.
  return result_.macAddress.value_or(pc.macAddress);
}

QString ComputerCheck::knownIp(const ComputerSnapshot& pc) const {
  return result_.ipAddress.value_or(pc.ipAddress);
}

JobResult ComputerCheck::Check(const ComputerSnapshot& pc) {
  result_ = {};
  TRemotePCInfo info(environment_, pc.agent, pc.name, pc.probe);
  info.CancelTest = [this] { return stop_.Requested(); };
  check(pc, info);
  result_.probe = info.Results();
  return result_;
}

JobResult ComputerCheck::Install(const ComputerSnapshot& pc) {
  result_ = {};
  TRemotePCInfo info(environment_, pc.agent, pc.name, pc.probe);
  info.CancelTest = [this] { return stop_.Requested(); };
  log_.Status(tr("Installing Agent"));
  check(pc, info);
  // A stop asked for during the check skips the install, and the result holds only what the check
  // found.
  if (!stop_.Requested()) {
    if (info.InstallAgent()) {
      log_.Status(tr("Agent Installed"));
      result_.installed = true;
      // After a successful install the schemes are marked to send, so the next communication
      // delivers them.
      connected();
      result_.schemesToSend = true;
      result_.responded = true;
    } else {
      const QString error = info.Results().errorText;
      log_.Status(tr("Failed Installing Agent:  %1").arg(error));
      endAfterFailure(error);
    }
  }
  result_.probe = info.Results();
  return result_;
}

JobResult ComputerCheck::RemoveAgent(const ComputerSnapshot& pc) {
  result_ = {};
  TRemotePCInfo info(environment_, pc.agent, pc.name, pc.probe);
  info.CancelTest = [this] { return stop_.Requested(); };
  log_.Status(tr("Uninstalling Agent"));
  // Removal goes straight to the uninstall, without a probe.
  if (info.UninstallAgent()) {
    result_.installed = false;
    result_.schemesToSend = false;
    info.ForgetAgentVersion();
    log_.Status(tr("Agent Uninstalled"));
  } else {
    log_.Status(tr("Failed uninstalling Agent: %1").arg(info.Results().errorText));
  }
  result_.probe = info.Results();
  return result_;
}

void ComputerCheck::check(const ComputerSnapshot& pc, TRemotePCInfo& info) {
  log_.Status(tr("Attempting to Connect"));
  // The check time is taken now and taken again when the check ends, whether it connects or fails.
  result_.lastCheck = now_();
  info.Probe();
  const PCProbeResults probe = info.Results();
  // The probed MAC is kept only when the snapshot's MAC is unknown and differs from it.
  if (!IsKnownAddress(pc.macAddress) && probe.macAddress != pc.macAddress) {
    result_.macAddress = probe.macAddress;
  }
  // An unknown IP is replaced by the probed one even when that is unknown too, which is then
  // logged.
  if (!IsKnownAddress(pc.ipAddress)) {
    result_.ipAddress = probe.ipAddress;
    if (!IsKnownAddress(probe.ipAddress)) {
      log_.Status(tr("Cannot establish IP Address"));
    }
  }
  // Any answer but Yes, including an unknown one, counts as not responding.
  if (probe.responds != Tristate::Yes) {
    log_.Status(tr("PC is not responding"));
    result_.state = kDisconnected;
    // A stopped job is not recorded as an unresponsive PC, and it makes no sleep lookup in the
    // store.
    if (!stop_.Requested()) {
      result_.notResponding = true;
      result_.asleepSince = TComputerEvents(store_, pc.id).OpenPowerTaskSleep();
    }
    return;
  }
  result_.responded = true;
  // A PC that responds without a running agent ends as connected, with no conversation.
  if (probe.agentStatus != kAgentRunning) {
    log_.Status(tr("Agent is not running"));
    result_.state = kConnected;
    result_.lastCheck = now_();
    return;
  }
  conversation(pc);
}

void ComputerCheck::endAfterFailure(const QString& error) {
  result_.lastCheck = now_();
  result_.state = kDisconnected;
  result_.lastError = error;
}

void ComputerCheck::connected() {
  result_.state = kConnected;
  result_.connected = result_.lastCheck = now_();
  result_.lastError = QString();
}

void ComputerCheck::conversation(const ComputerSnapshot& pc) {
  log_.Status(tr("Reading the current Power Scheme"));
  TRemoteCommsClass comms;
  environment_.PrepareAgentClient(comms, ConnectionAddress(pc.name, knownIp(pc)), pc.agent);
  comms.Keys = environment_.siteKeys;
  // Declared after comms, so it is destroyed first and detaches before the connection is freed.
  const AttachedComms attached(stop_, comms);

  if (!comms.ConnectToAgent()) {
    // A refused key is flagged on its own so the caller can tell it from other connection errors.
    if (comms.KeyRefused()) {
      result_.keyRefused = true;
      log_.Status(KeyRefusedText());
    } else {
      log_.Status(tr("Cannot connect.  Error is: %1").arg(comms.LastError()));
    }
    endAfterFailure(comms.LastError());
    return;
  }
  // A result of 1 means the shipped agent is newer than the installed one; the check stops there,
  // connected but not marked installed.
  if (CompareVersions(environment_.shippedAgentVersion.toStdString(),
                      comms.AgentVersion().toStdString()) == 1) {
    const QString older = tr("An older Agent version is installed (%1)").arg(comms.AgentVersion());
    log_.Status(older);
    result_.lastError = older;
    result_.state = kConnected;
    return;
  }
  result_.installed = true;
  result_.lastError = QString();
  // The agent is asked for the MAC only when neither this run nor the snapshot knows it.
  if (!IsKnownAddress(knownMac(pc))) {
    log_.Status(tr("Requesting Mac Address"));
    result_.macAddress = comms.GetMacAddress();
  }
  TComputerEvents events(store_, pc.id);
  QString importError;
  // A failed event or awake import ends the check before any schemes or jobs are sent.
  if (!importEvents(comms, events, importError)) {
    log_.Status(tr("Error receiving Power events.  Error is: %1").arg(importError));
    endAfterFailure(importError);
    return;
  }
  if (!importAwake(comms, pc.id, importError)) {
    log_.Status(tr("Error receiving awake times.  Error is: %1").arg(importError));
    endAfterFailure(importError);
    return;
  }
  log_.Status(tr("Setting the Power Scheme"));
  // Failures to send schemes or jobs are logged but do not end the conversation.
  sendSchemes(pc, comms);
  log_.Status(tr("Sending Job Information"));
  sendJobs(pc, comms);

  log_.Status(tr("Requesting Scheme Details"));
  QString name;
  QString description;
  if (!comms.GetActiveScheme(name, description)) {
    log_.Status(tr("Unexpected disconnection: %1").arg(comms.LastError()));
    endAfterFailure(comms.LastError());
    return;
  }
  log_.Status(tr("Power Scheme in use: ") + name);
  result_.activeSchemeName = name;
  result_.activeSchemeDesc = description;
  // connected() runs again at the end, so the final check time comes after the suspend query.
  connected();

  int flags = 0;
  bool supportsSuspend = true;
  if (!comms.GetSuspendState(flags, supportsSuspend)) {
    log_.Status(
        tr("Unexpected disconnection getting system capabilities: %1").arg(comms.LastError()));
    endAfterFailure(comms.LastError());
    return;
  }
  result_.supportsSuspend = supportsSuspend;
  result_.execState = static_cast<quint32>(flags);
  if (supportsSuspend) {
    // Bits 1 and 2 of the flags are reported as blocking suspends and blocking display suspends.
    if (flags & 1) {
      log_.Status(tr("The PC is currently blocking suspends"));
    }
    if (flags & 2) {
      log_.Status(tr("The PC is currently blocking display suspends"));
    }
  } else {
    log_.Status(tr("The PC does not support suspend power management"));
  }
  connected();
}

bool ComputerCheck::importEvents(TRemoteCommsClass& comms, TComputerEvents& events,
                                 QString& error) {
  // Only events after the last stored event time are requested.
  const DateTime since = events.LastEventTime();
  QByteArray stream;
  QString status;
  if (!comms.GetEvents(since, stream, status)) {
    error = comms.LastError();
    return false;
  }
  // Any status but "OK" means nothing to import, and it counts as success.
  if (status != QStringLiteral("OK")) {
    return true;
  }
  // The whole log or nothing: an invalid log or a time the database cannot hold stores no row.
  const EventImportResult result =
      events.ImportEvents(std::span(reinterpret_cast<const std::uint8_t*>(stream.constData()),
                                    static_cast<std::size_t>(stream.size())),
                          since);
  if (!result.ok) {
    log_.Debug(QStringLiteral("Power events not imported: ") + result.error);
    error = result.error;
    return false;
  }
  if (const QString skipped = result.skippedText(); !skipped.isEmpty()) {
    log_.Status(skipped);
  }
  return true;
}

bool ComputerCheck::importAwake(TRemoteCommsClass& comms, qint32 computerID, QString& error) {
  TComputerAwake awake(store_, computerID);
  std::vector<std::string> lines;
  if (!comms.GetAwake(awake.LastAwakeTime(), lines)) {
    error = comms.LastError();
    return false;
  }
  std::vector<AwakeEntry> entries;
  for (const auto& line : lines) {
    // Lines that do not parse are dropped; once the rest are stored, their number goes to the
    // debug log.
    if (auto entry = parseAwakeEntryLine(line)) {
      entries.push_back(std::move(*entry));
    }
  }
  // The times stay on the PC until they are stored: the next check asks for them again.
  QString storeError;
  // A storage failure is only logged, and true is still returned.
  if (!awake.ImportAwake(entries, storeError)) {
    log_.Status(tr("Awake times not stored: %1").arg(storeError));
  } else if (entries.size() < lines.size()) {
    log_.Debug(
        QStringLiteral("Awake lines that are no entries: %1").arg(lines.size() - entries.size()));
  }
  return true;
}

void ComputerCheck::sendSchemes(const ComputerSnapshot& pc, TRemoteCommsClass& comms) {
  // Nothing is sent when the PC has no day scheme and no schemes are marked to send.
  if (!pc.anyDayScheme && !pc.schemesToSend) {
    return;
  }
  log_.Status(tr("Sending the expected Power Scheme details"));
  log_.Debug(tr("Collating the Power Schemes for this PC"));
  QStringList lines = pc.weekLines;
  if (lines.isEmpty() && !pc.schemesToSend) {
    return;
  }
  log_.Debug(tr("Transmitting Scheme Data"));
  // With schemes to send but no lines, a single empty line is sent rather than none.
  if (lines.isEmpty()) {
    lines << QString();
  }
  if (comms.SendSchemes(QStringLiteral("All"), QStringLiteral("All Schemes"), lines)) {
    log_.Debug(tr("Transmitted ok"));
    result_.schemesSent = true;
  } else {
    log_.Status(tr("Unexpected error: %1").arg(comms.LastError()));
    result_.lastError = comms.LastError();
  }
}

void ComputerCheck::sendJobs(const ComputerSnapshot& pc, TRemoteCommsClass& comms) {
  log_.Status(tr("Sending job details"));
  // A failure is only logged and leaves jobsSent false.
  if (comms.SendJobs(pc.jobLines)) {
    result_.jobsSent = true;
  } else {
    log_.Status(tr("Unexpected error: %1").arg(comms.LastError()));
  }
}

}  // namespace dw
