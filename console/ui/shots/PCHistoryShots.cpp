// The PC history window over a PC with a fortnight of stored power actions and awake stretches,
// and the defrag dialog.
#include <QTabWidget>

#include "ShotConsole.h"
#include "Shots.h"
#include "shared/ClockDateTime.h"
#include "shared/PowerActions.h"
#include "store/AwakeStore.h"
#include "ui/history/PCHistoryWindow.h"

namespace dw::shots {
namespace {

// DateTime counts days, so an hour is 1/24 and a minute 1/1440.
constexpr DateTime kHour = 1.0 / 24;
constexpr DateTime kMinute = kHour / 60;

ShotRegistrar registrar("pc-history", [](ShotContext& shots) {
  ShotConsole console(false);
  auto [pc, added] =
      console.manager().Registry().FoundComputer(QStringLiteral("ACCOUNTS-07"), QString());
  const DateTime start = 45355;  // a Monday
  TActionLogStreamWriter writer;
  // Of days 0 to 11, those with day % 7 of 5 or 6 are skipped, leaving ten weekdays. Each of these
  // sleeps at 18:00 plus day minutes and wakes at 7:25 the next day. It hibernates when day % 3 is
  // 0 (days 0, 3 and 9) and suspends otherwise. Days 1 and 9 also nap from 12:40 to 13:35.
  for (int day = 0; day < 12; ++day) {
    const DateTime date = start + day;
    if (day % 7 >= 5) {
      continue;
    }
    writer.Append(day % 3 == 0 ? kActionHibernate : kActionSuspend,
                  date + 18 * kHour + day * kMinute);
    writer.Append(kActionWakeUp, date + 1 + 7 * kHour + 25 * kMinute);
    if (day % 4 == 1) {
      writer.Append(kActionAutoSuspend, date + 12 * kHour + 40 * kMinute);
      writer.Append(kActionWakeUp, date + 13 * kHour + 35 * kMinute);
    }
  }
  // The log ends with a shutdown at 19:00 on day 11.
  writer.Append(kActionShutdown, start + 11 + 19 * kHour);
  TActionLogReader log;
  // The written bytes are read back into a reader, which is what StoreEvents takes.
  log.LoadFromStream(writer.bytes());
  (void)pc->StoreEvents(log);
  {
    // Some evenings an updater held the PC on past its time-out; one night a remote session.
    std::vector<AwakeEntry> awake;
    // Each updater stretch starts at 17:05 and lasts 40 + 11 × day minutes, so day 8 runs 128
    // minutes, until 19:13.
    for (int day : {0, 1, 3, 7, 8}) {
      const DateTime from = start + day + 17 * kHour + 5 * kMinute;
      awake.push_back({from, from + (40 + 11 * day) * kMinute, {"program OfficeUpdater.exe"}});
    }
    // Day 9 at 21:30: the remote session runs 75 minutes to 22:45. It is then followed by 55
    // minutes, to 23:40, in which the session is disconnected and Teams is running.
    const DateTime night = start + 9 + 21 * kHour + 30 * kMinute;
    awake.push_back({night, night + 75 * kMinute, {"remote jsmith"}});
    awake.push_back({night + 75 * kMinute,
                     night + 130 * kMinute,
                     {"disconnected jsmith", "program Teams.exe"}});
    // The store thread is opened on the PC's own connection and lives only for this block.
    StoreThread store(pc->connection());
    QString error;
    (void)TComputerAwake(store, pc->ID()).ImportAwake(awake, error);
  }
  pc->SetIPAddress(QStringLiteral("192.168.10.47"));
  pc->SetMACAddress(QStringLiteral("00:1a:4b:7c:22:e1"));
  pc->SetConnected(start + 11 + 9 * kHour + 12 * kMinute);
  pc->SetActiveSchemeName(QStringLiteral("Office Day"));
  pc->SetActiveSchemeDesc(QStringLiteral("Weekdays: wake at 7:30, off in the evening"));
  pc->SetExecState(1);
  for (const char* line : {"Connecting", "Checking Power Scheme", "Power Scheme in use: Office Day",
                           "Imported 3 power events", "Ready"}) {
    pc->AddStatus(QString::fromLatin1(line));
  }

  // The form is saved once per page, on tabs 0 to 3 in turn, after SetComputer has loaded the PC.
  ui::TPCHistoryForm form;
  form.SetComputer(pc);
  shots.save(form, QStringLiteral("pc-history-properties"));
  form.Pages()->setCurrentIndex(1);
  shots.save(form, QStringLiteral("pc-history-actions"));
  form.Pages()->setCurrentIndex(2);
  shots.save(form, QStringLiteral("pc-history-awake"));
  form.Pages()->setCurrentIndex(3);
  shots.save(form, QStringLiteral("pc-history-session"));
  form.hide();

  ui::TScheduleJobForm defrag;
  defrag.Preset(3);
  shots.save(defrag, QStringLiteral("schedule-defrag"));
});

}  // namespace
}  // namespace dw::shots
