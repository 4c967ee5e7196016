// The PC history window over a computer with stored power actions, and the defrag dialog.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <fstream>

#include "ConsoleFixture.h"
#include "shared/IniFile.h"
#include "shared/PowerActions.h"
#include "store/AwakeStore.h"
#include "store/SqlSupport.h"
#include "ui/history/PCHistoryWindow.h"

namespace dw::ui {
namespace {

// DateTime counts days, so the whole number kMonday is that day's midnight and kHour is one
// twenty-fourth; every time in these tests is kMonday plus whole days plus hours.
constexpr DateTime kMonday = 45355;  // 2024-03-04
constexpr DateTime kHour = 1.0 / 24;

// Collects each row's text in list order, so a whole list can be compared with one QStringList; an
// empty list gives an empty one.
QStringList texts(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) {
    rows << list->item(i)->text();
  }
  return rows;
}

class PCHistoryTest : public testing::ConsoleTest {
 protected:
  // FoundComputer returns the record and whether it was new; the flag is ignored, so every call
  // within a test yields the same PC07 record.
  TComputer* computer() {
    auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("PC07"), QString());
    return pc;
  }
  // Encodes the codes and times as an action log stream, reads it back and stores it on the PC as
  // a check would; a failed store stops the test with the PC's last error.
  static void store(TComputer& pc, const std::vector<std::pair<std::uint8_t, DateTime>>& log) {
    TActionLogStreamWriter writer;
    for (const auto& [code, when] : log) {
      writer.Append(code, when);
    }
    TActionLogReader reader;
    reader.LoadFromStream(writer.bytes());
    ASSERT_TRUE(pc.StoreEvents(reader)) << pc.LastError().toStdString();
  }
};

TEST_F(PCHistoryTest, ShowsTheStoredActionsWithTheirDurations) {
  TComputer* pc = computer();
  const DateTime suspended = kMonday + 18 * kHour;
  const DateTime hibernated = kMonday + 2 + 17 * kHour;
  const DateTime shutdown = kMonday + 9 + 20 * kHour;
  // Each duration runs from an action to the wake-up after it: 1.5 × kHour reads "1 hr 30 mins"
  // and 40 days reads "1 month 1 week 2 days". The shutdown has no wake-up after it, so its row
  // carries no duration.
  store(*pc, {{kActionSuspend, suspended},
              {kActionWakeUp, suspended + 1.5 * kHour},
              {kActionAutoHibernate, hibernated},
              {kActionWakeUp, hibernated + 40},
              {kActionShutdown, shutdown}});
  TPCHistoryForm form;
  form.SetComputer(pc);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Properties for PC PC07"));
  EXPECT_EQ(texts(form.ActionList()),
            (QStringList{
                shortDateTimeText(suspended) +
                    QStringLiteral(" - Suspended by Dozewell.  Duration: 1 hr 30 mins"),
                shortDateTimeText(hibernated) +
                    QStringLiteral(" - Automatic Hibernate.  Duration: 1 month 1 week 2 days"),
                shortDateTimeText(shutdown) + QStringLiteral(" - Shutdown by Dozewell."),
            }));
}

TEST_F(PCHistoryTest, AwakePageShowsThisPCsStretchesWithTheirCauses) {
  TComputer* pc = computer();
  // A second PC with a stretch of its own shows that the page lists only the chosen computer's
  // rows, three here and not four.
  auto [other, added] = manager_->Registry().FoundComputer(QStringLiteral("PC08"), QString());
  const DateTime evening = kMonday + 18 * kHour;
  const DateTime night = kMonday + 1 + 1 * kHour;
  {
    // The braces end the StoreThread after the imports, before the form is built.
    StoreThread store(pc->connection());
    QString error;
    // Each stretch is start, end and causes; 95.0 / 1440 of a day is 95 minutes, so the first runs
    // from 18:00 to 19:35 on the same day.
    ASSERT_TRUE(
        TComputerAwake(store, pc->ID())
            .ImportAwake({{evening, evening + 95.0 / 1440, {"program Updater.exe"}},
                          {night, night + 30.0 / 1440, {"remote carol", "unknown"}},
                          {evening + 1 + 5 * kHour, evening + 1 + 7 * kHour, {"job defrag"}}},
                         error))
        << error.toStdString();
    ASSERT_TRUE(TComputerAwake(store, other->ID())
                    .ImportAwake({{evening, evening + 1, {"job defrag"}}}, error));
  }
  TPCHistoryForm form;
  form.SetComputer(pc);
  // The Awake tab is found through its list's parent widget rather than by a fixed index.
  const int page = form.Pages()->indexOf(form.AwakeList()->parentWidget());
  EXPECT_EQ(form.Pages()->tabText(page), QStringLiteral("Awake"));
  QTreeWidget* list = form.AwakeList();
  EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Minutes"));
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0), shortDateTimeText(evening));
  // Within the day, the end is its time; past midnight, its date too.
  EXPECT_EQ(list->topLevelItem(0)->text(1),
            QLocale().toString(QTime(19, 35), QLocale::ShortFormat));
  // The third stretch runs from 23:00 to 01:00 the next day, crossing midnight, so its end is
  // shown with its date.
  EXPECT_EQ(list->topLevelItem(2)->text(1), shortDateTimeText(evening + 1 + 7 * kHour));
  EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("95"));
  // The cause "program Updater.exe" is shown as the program name alone.
  EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("Updater.exe"));
  // One row for a stretch with two causes.
  EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("30"));
  EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("Remote session of carol, Unknown"));
  // The single-PC form still opens on the power actions.
  form.SetSinglePC(true);
  EXPECT_EQ(form.Pages()->tabText(form.Pages()->currentIndex()),
            QStringLiteral("Power Action History"));
}

TEST_F(PCHistoryTest, PropertiesShowWhatTheConsoleLastSaw) {
  TComputer* pc = computer();
  TPCHistoryForm never;
  never.SetComputer(pc);
  EXPECT_EQ(never.PropertyText(QStringLiteral("Last Checked:")), QStringLiteral("Never"));
  EXPECT_EQ(never.PropertyText(QStringLiteral("IP Address")), QString());
  EXPECT_EQ(never.PropertyText(QStringLiteral("Current Scheme:")), QStringLiteral("Unknown"));
  EXPECT_TRUE(never.ErrorsBox()->isHidden());

  // A fresh form is made for each state of the record, so each shows the record as it stands when
  // given the computer.
  pc->SetConnected(kMonday + 9 * kHour);
  pc->SetIPAddress(QStringLiteral("127.0.1.7"));
  pc->SetActiveSchemeName(QStringLiteral("Office"));
  // The exec state set here is what the form reports as the display-suspend warning checked below,
  // under a "Warnings" title.
  pc->SetExecState(2);
  TPCHistoryForm seen;
  seen.SetComputer(pc);
  EXPECT_EQ(seen.PropertyText(QStringLiteral("Last Checked:")),
            shortDateTimeText(kMonday + 9 * kHour));
  EXPECT_EQ(seen.PropertyText(QStringLiteral("IP Address")), QStringLiteral("127.0.1.7"));
  EXPECT_EQ(seen.PropertyText(QStringLiteral("Current Scheme:")), QStringLiteral("Office"));
  EXPECT_FALSE(seen.ErrorsBox()->isHidden());
  EXPECT_EQ(seen.ErrorsBox()->title(), QStringLiteral("Warnings"));
  EXPECT_TRUE(seen.ErrorsText().startsWith(
      QStringLiteral("When last checked, this PC was blocking display suspend operations.")));

  // Lacking suspend support is an error: the box's title becomes "Errors" and its text is that one
  // sentence alone, with no warning before it.
  pc->SetSupportsSuspend(false);
  TPCHistoryForm unsupported;
  unsupported.SetComputer(pc);
  EXPECT_EQ(unsupported.ErrorsBox()->title(), QStringLiteral("Errors"));
  EXPECT_EQ(unsupported.ErrorsText(),
            QStringLiteral("The hardware of this PC does not support Suspend."));
}

TEST_F(PCHistoryTest, SessionHistoryClearsForThePCToo) {
  TComputer* pc = computer();
  // Two status entries become two session history rows, in the order added.
  pc->AddStatus(QStringLiteral("Connecting"));
  pc->AddStatus(QStringLiteral("PC is not responding"));
  TPCHistoryForm form;
  form.SetComputer(pc);
  // In single-PC mode the first tab is hidden and the form opens on the second.
  form.SetSinglePC(true);
  EXPECT_EQ(form.Pages()->currentIndex(), 1);
  EXPECT_FALSE(form.Pages()->isTabVisible(0));
  ASSERT_EQ(form.SessionList()->count(), 2);
  EXPECT_TRUE(
      form.SessionList()->item(1)->text().endsWith(QStringLiteral(" - PC is not responding")));
  // Clearing empties both the list and the record's own history.
  form.ClearSessionHistory();
  EXPECT_EQ(form.SessionList()->count(), 0);
  EXPECT_EQ(pc->HistoryCount(), 0);
}

// Placed by the main window's rules: maximised when it was closed maximised.
TEST_F(PCHistoryTest, AMaximisedWindowComesBackMaximised) {
  const auto screens = office_.dataFolder() / "Screens.ini";
  // SectionState=2 in the "Session History" section is read as maximised.
  std::ofstream(screens) << "[Session History]\r\nSectionState=2\r\n";
  {
    // The form reads its placement from the path given at construction; the braces destroy it, and
    // it writes the placement back before the file is loaded below.
    TPCHistoryForm form(QString::fromStdString(screens.string()));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    form.show();
  }
  IniFile ini;
  ASSERT_TRUE(ini.loadFromFile(screens));
  EXPECT_EQ(ini.readInteger("Session History", "SectionState", 0), 2);
}

TEST(ScheduleJobFormTest, PresetCodesGiveTheirChoiceBack) {
  struct Case {
    int preset;
    int result;
  };
  // A new dialog means weekly; unknown codes count as weekly too.
  for (const auto& [preset, result] :
       {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{1, 2}, Case{7, 2}}) {
    SCOPED_TRACE(preset);
    TScheduleJobForm form;
    EXPECT_EQ(form.Frequency(), 2);
    form.Preset(preset);
    EXPECT_EQ(form.Frequency(), result);
  }
  TScheduleJobForm form;
  // ChooseAutomatic(true) sets 3 and ChooseNone sets 0, whatever was chosen before.
  form.ChooseAutomatic(true);
  EXPECT_EQ(form.Frequency(), 3);
  form.ChooseNone();
  EXPECT_EQ(form.Frequency(), 0);
}

}  // namespace
}  // namespace dw::ui
