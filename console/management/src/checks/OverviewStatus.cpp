/*
 * Turns a computer's state into the one-line status shown in the overview, decides whether that
 * status needs attention, tallies computers into status counts with the earliest next check, and
 * formats those counts as a summary line. OverviewStatusText tests conditions in a fixed order of
 * priority: a queued or running job, a notice, unreachability, a refused key, and then the scheme
 * and agent state. CountStatuses puts each computer into exactly one bucket, and StatusCountsText
 * lists only the buckets that are not empty. Times go through sinceText, so that times from today
 * show without a date.
 */
#include "management/checks/OverviewStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include "management/agentclient/RemoteComms.h"
#include "management/computers/ComputerModel.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

// Every string here is looked up under the "TMainForm" context, so its translations must be filed
// there.
QString tr(const char* text) {
  return QCoreApplication::translate("TMainForm", text);
}

// Hours and minutes alone for today, with the date for an earlier day.
QString sinceText(DateTime when, DateTime now) {
  // The locale's short time format loses its ":ss" part, so 14:05:09 shows as 14:05. The day is
  // compared against the passed "now", not against the system clock.
  const QLocale locale;
  const QDateTime stamp = timestampValue(when).toDateTime();
  QString format = locale.timeFormat(QLocale::ShortFormat);
  format.remove(QStringLiteral(":ss"));
  const QString time = locale.toString(stamp.time(), format);
  if (stamp.date() == timestampValue(now).toDateTime().date()) {
    return time;
  }
  return locale.toString(stamp.date(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
}

}  // namespace

QString OverviewStatusText(const TComputer& computer, DateTime now) {
  // The text of a queued or running job wins over everything else, even over a notice.
  if (computer.State() == kQueued || computer.State() == kWorking) {
    return computer.StatusText();
  }
  if (!computer.Notice().isEmpty()) {
    return computer.Notice();
  }
  if (const Unreachable& unreachable = computer.NotResponding(); unreachable.since != 0) {
    // Asleep is reported only for a computer that is also unreachable; an asleep time on its own
    // is never looked at.
    if (unreachable.asleepSince != 0) {
      return tr("Asleep since %1 (suspended by Dozewell)")
          .arg(sinceText(unreachable.asleepSince, now));
    }
    return tr("Not responding since %1").arg(sinceText(unreachable.since, now));
  }
  if (computer.KeyRefused()) {
    return KeyRefusedText();
  }
  const TRemotePCInfo& pc = computer.RemotePC();
  const PCProbeResults probe = pc.Results();
  const QString older =
      tr("An older Agent version is running (%1)").arg(probe.installedAgentVersion);
  const QString seeHistory = tr("Right-click for the session history");
  // While a scheme waits to apply, an older agent is reported first. After that, an empty last
  // error means it is still waiting, and any error text means the apply failed.
  if (computer.WaitingToApply()) {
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
    // For an installed computer, any agent status other than not installed or stopped counts as
    // applied.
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

bool StatusNeedsAttention(const TComputer& computer) {
  // A queued or working computer never needs attention; asleep computers do, because only the
  // since time is tested.
  if (computer.State() == kQueued || computer.State() == kWorking) {
    return false;
  }
  const bool failedToApply =
      computer.WaitingToApply() && !computer.TFireBirdComputer::LastError().isEmpty();
  return failedToApply || computer.RemotePC().IsOlderAgent() || computer.NotResponding().since != 0;
}

StatusCounts CountStatuses(const std::vector<TComputer*>& computers) {
  StatusCounts counts;
  for (const TComputer* computer : computers) {
    const Unreachable& unreachable = computer->NotResponding();
    // Unreachable wins over every other bucket. Asleep and not responding are counted apart.
    if (unreachable.since != 0) {
      ++(unreachable.asleepSince != 0 ? counts.asleep : counts.notResponding);
    } else if (!computer->IsInstalled() ||
               computer->RemotePC().Results().agentStatus == kAgentNotInstalled) {
      ++counts.noAgent;
    } else if (computer->WaitingToApply()) {
      ++counts.waiting;
    } else {
      ++counts.applied;
    }
    // nextCheck keeps the earliest positive time, and 0 stands for none. For next-check times 0, 5
    // and 3, it ends at 3.
    const DateTime next = computer->NextCheckTime();
    if (next > 0 && (counts.nextCheck == 0 || next < counts.nextCheck)) {
      counts.nextCheck = next;
    }
  }
  return counts;
}

QString StatusCountsText(const StatusCounts& counts, DateTime now) {
  // The order of this table fixes the order of the summary. Applied 3, asleep 1 and a next check
  // give "3 applied, 1 asleep; next automatic check 14:05".
  const std::pair<int, QString> parts[] = {
      {counts.applied, tr("%1 applied")},
      {counts.waiting, tr("%1 waiting")},
      {counts.notResponding, tr("%1 not responding")},
      {counts.asleep, tr("%1 asleep")},
      {counts.noAgent, tr("%1 without agent")},
  };
  QStringList shown;
  for (const auto& [count, text] : parts) {
    if (count > 0) {
      shown << text.arg(count);
    }
  }
  QString line = shown.join(QStringLiteral(", "));
  // The "; " separator is added only when some counts come before it.
  if (counts.nextCheck != 0) {
    line += (line.isEmpty() ? QString() : QStringLiteral("; ")) +
            tr("next automatic check %1").arg(sinceText(counts.nextCheck, now));
  }
  return line;
}

QString TodaysSchemeName(const TComputer& computer, const TPowerSchemes& schemes) {
  const TPowerScheme* scheme = schemes.FindByID(computer.ScheduleForToday());
  // "None" is shown whenever no scheme has today's ID.
  return scheme ? QString::fromStdString(scheme->Name()) : tr("None");
}

}  // namespace dw
