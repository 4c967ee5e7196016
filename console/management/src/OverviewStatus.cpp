/*
 * Chooses the one-line status shown for a PC in the overview, and the name of today's scheme, from
 * the computer's state and its last probe.
 */
#include "management/OverviewStatus.h"

#include <QCoreApplication>

#include "management/MPComputers.h"
#include "management/RemoteComms.h"

namespace dw {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("TMainForm", text);
}

}  // namespace

// Order of precedence: queued or working shows StatusText, then a refused key, then pending
// schemes, then an older agent, then the agent status of an installed PC, then any last error, and
// finally "Unknown".
QString OverviewStatusText(const TComputer& computer) {
  if (computer.State() == kQueued || computer.State() == kWorking) {
    return computer.StatusText();
  }
  if (computer.KeyRefused()) {
    return KeyRefusedText();
  }
  const TRemotePCInfo& pc = computer.RemotePC();
  const PCProbeResults probe = pc.Results();
  const QString older =
      tr("An older Agent version is running (%1)").arg(probe.installedAgentVersion);
  const QString seeHistory = tr("Right-click for the session history");
  if (computer.SchemesToSend()) {
    if (pc.IsOlderAgent()) {
      return older;
    }
    return computer.TFireBirdComputer::LastError().isEmpty()
               ? tr("Waiting to apply scheme")
               : tr("Problem applying scheme: ") + seeHistory;
  }
  if (pc.IsOlderAgent()) {
    return older;
  }
  if (computer.IsInstalled()) {
    switch (probe.agentStatus) {
      case kAgentNotInstalled:
        return tr("Agent not installed");
      case kAgentStopped:
        return tr("Agent not started");
      default:
        return tr("Scheme applied");
    }
  }
  if (!computer.TFireBirdComputer::LastError().isEmpty()) {
    return tr("Problem occurred: ") + seeHistory;
  }
  return tr("Unknown");
}

QString TodaysSchemeName(const TComputer& computer, const TPowerSchemes& schemes) {
  const TPowerScheme* scheme = schemes.FindByID(computer.ScheduleForToday());
  // A day without a scheme, or an ID the list lacks, shows "None".
  return scheme ? QString::fromStdString(scheme->Name()) : tr("None");
}

}  // namespace dw
