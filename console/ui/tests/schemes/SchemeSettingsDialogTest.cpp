// The scheme settings frame and the task dialog: what the timeout lists show for a scheme's
// values, what choosing in them stores, the advanced flags and the task rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTreeWidget>

#include "RecordingPrompts.h"
#include "ui/schemes/SchemeSettingsDialog.h"
#include "ui/schemes/TaskDialog.h"

namespace dw::ui {
namespace {

using testing::RecordingPrompts;

// These are the idle action values the cases compare against: no action, sleep (which may be
// followed by hibernate), and hibernate with no sleep first.
constexpr std::int32_t kNone = 0;
constexpr std::int32_t kSleep = 2;
constexpr std::int32_t kHibernate = 3;

// Reads each entry's stored seconds in list order, so a test can compare a whole list, its first
// entry or its last. An entry whose data is not a number reads as 0.
std::vector<std::uint32_t> listValues(const QComboBox* box) {
  std::vector<std::uint32_t> values;
  for (int i = 0; i < box->count(); ++i) {
    values.push_back(box->itemData(i).toUInt());
  }
  return values;
}

// True when any entry carries exactly these seconds; findData gives -1 when none does.
bool holds(const QComboBox* box, std::uint32_t seconds) {
  return box->findData(seconds) >= 0;
}

// Picks the entry with these seconds as a user would, so the frame's change handling runs and
// writes to the scheme. The ASSERT_GE returns only from this helper, so a missing entry fails the
// test while the caller goes on.
void choose(QComboBox* box, std::uint32_t seconds) {
  const int index = box->findData(seconds);
  ASSERT_GE(index, 0) << "no entry of " << seconds << " seconds";
  box->setCurrentIndex(index);
}

// prompts_ is declared before frame_, so it is already constructed when frame_ is built with a
// reference to it; swapping the two declarations would hand the frame an unbuilt object.
class EditPowerSchemeTest : public ::testing::Test {
 protected:
  // With no source given, this reads the plugged-in list.
  QComboBox* list(TimeoutSetting setting, PowerSource source = PowerSource::PluggedIn) {
    return frame_.TimeoutList(setting, source);
  }
  // This is the seconds of the entry the list shows now, so Never reads as 0.
  std::uint32_t shown(TimeoutSetting setting, PowerSource source = PowerSource::PluggedIn) {
    return list(setting, source)->currentData().toUInt();
  }

  RecordingPrompts prompts_;
  // This is the default scheme most tests load; cases that need their own values build a local
  // scheme instead.
  TPowerScheme scheme_;
  TEditPowerSchemeFrame frame_{prompts_};
};

// The first entry of each list is its smallest time, and the last is 0, labelled Never. With the
// default scheme no list holds 21600, the six-hour entry, so the monitor list ends with "After 5
// hours" and then Never, 16 entries in all.
TEST_F(EditPowerSchemeTest, ListsStartAfterTheirFloorsAndEndWithNever) {
  frame_.LoadScheme(scheme_);
  EXPECT_EQ(listValues(list(TimeoutSetting::Monitor)).front(), 60u);
  EXPECT_EQ(listValues(list(TimeoutSetting::Standby)).front(), 60u);
  EXPECT_EQ(listValues(list(TimeoutSetting::HardDisk)).front(), 180u);
  EXPECT_EQ(listValues(list(TimeoutSetting::Hibernate)).front(), 120u);
  for (const auto setting : {TimeoutSetting::Monitor, TimeoutSetting::HardDisk,
                             TimeoutSetting::Standby, TimeoutSetting::Hibernate}) {
    EXPECT_EQ(listValues(list(setting, PowerSource::Batteries)).back(), 0u);
    EXPECT_FALSE(holds(list(setting), 21600));
  }
  EXPECT_EQ(list(TimeoutSetting::Monitor)->count(), 16);
  EXPECT_EQ(list(TimeoutSetting::Monitor)->itemText(14), QStringLiteral("After 5 hours"));
  EXPECT_EQ(list(TimeoutSetting::Monitor)->itemText(15), QStringLiteral("Never"));
}

// A scheme's idle action and timeouts as the standby and hibernate lists show them, on both
// power sources.
TEST_F(EditPowerSchemeTest, StoredStandbyAndHibernateAreShownByTheirLists) {
  struct Case {
    const char* name;
    std::int32_t action;
    std::uint32_t idle;
    std::uint32_t hibernateAfter;
    std::uint32_t standbyShown;
    std::uint32_t hibernateShown;
    // This says whether 21600 appears in the hibernate list for that scheme.
    bool sixHours;
  };
  // The hibernate time shown is idle plus hibernateAfter: 1200 + 2400 shows 3600. In the tie case,
  // 7200 + 12600 = 19800 lies 1800 from both 18000 and 21600, and the list shows 18000. A sleep of
  // 1000 is not an entry and shows as 900. With a hibernate action, the idle time itself is the
  // hibernate time shown, and standby shows Never.
  const Case cases[] = {
      {"no idle action", kNone, 0, 0, 0, 0, false},
      {"sleep, never hibernate", kSleep, 1200, 0, 1200, 0, false},
      {"sleep, then hibernate", kSleep, 1200, 2400, 1200, 3600, false},
      {"sleep time not in the table", kSleep, 1000, 0, 900, 0, false},
      {"hibernate beyond five hours", kSleep, 18000, 3600, 18000, 21600, true},
      {"a tie shows the first", kSleep, 7200, 12600, 7200, 18000, true},
      {"hibernate only", kHibernate, 3600, 0, 0, 3600, false},
      {"hibernate only after six hours", kHibernate, 21600, 0, 0, 21600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPowerScheme scheme;
    scheme.SetIdleActionAC(c.action);
    scheme.SetIdleActionDC(c.action);
    scheme.SetIdleTimeoutAC(c.idle);
    scheme.SetIdleTimeoutDC(c.idle);
    scheme.SetHibernateTimeoutAC(c.hibernateAfter);
    scheme.SetHibernateTimeoutDC(c.hibernateAfter);
    // Clearing the flag the setters leave means the checks after loading prove that loading alone
    // marks neither the frame nor the scheme as modified.
    scheme.SetModified(false);
    frame_.LoadScheme(scheme);
    for (const auto source : {PowerSource::PluggedIn, PowerSource::Batteries}) {
      EXPECT_EQ(shown(TimeoutSetting::Standby, source), c.standbyShown);
      EXPECT_EQ(shown(TimeoutSetting::Hibernate, source), c.hibernateShown);
      EXPECT_EQ(holds(list(TimeoutSetting::Hibernate, source), 21600), c.sixHours);
      // A sleeping PC hibernates only later than it slept.
      if (c.action == kSleep) {
        // The first hibernate entry must be later than the sleep time, so no entry lets the PC
        // hibernate before it sleeps.
        EXPECT_GT(listValues(list(TimeoutSetting::Hibernate, source)).front(), c.idle);
      }
    }
    // Showing a rounded value such as 900 for 1000 must not write that value back.
    EXPECT_FALSE(frame_.Modified());
    EXPECT_FALSE(scheme.Modified());
  }
}

// The standby and hibernate chosen, as the scheme stores them; choosing "After 5 hours" for
// standby is what makes "After 6 hours" available for hibernate.
TEST_F(EditPowerSchemeTest, ChosenStandbyAndHibernateAreStored) {
  // standby and hibernate are the entries chosen. action, idle and hibernateAfter are what the
  // scheme should then hold: choosing 1200 and 3600 stores a gap of 2400. With standby Never, the
  // 3600 becomes the idle time of a hibernate action.
  struct Case {
    const char* name;
    PowerSource source;
    std::uint32_t standby;
    std::uint32_t hibernate;
    std::int32_t action;
    std::uint32_t idle;
    std::uint32_t hibernateAfter;
  };
  const Case cases[] = {
      {"both never", PowerSource::PluggedIn, 0, 0, kNone, 0, 0},
      {"standby only", PowerSource::PluggedIn, 1200, 0, kSleep, 1200, 0},
      {"standby then hibernate", PowerSource::PluggedIn, 1200, 3600, kSleep, 1200, 2400},
      {"hibernate only", PowerSource::PluggedIn, 0, 3600, kHibernate, 3600, 0},
      {"six hours after five", PowerSource::PluggedIn, 18000, 21600, kSleep, 18000, 3600},
      {"on batteries", PowerSource::Batteries, 600, 1800, kSleep, 600, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPowerScheme scheme;
    // Both sources start at 300 seconds of standby and no hibernate, which gives the untouched
    // source a known value to check.
    scheme.SetStandbyHibernateAC(300, 0);
    scheme.SetStandbyHibernateDC(300, 0);
    frame_.LoadScheme(scheme);
    // Standby is chosen first because the hibernate list only offers times later than standby;
    // 21600 appears only after 18000 has been chosen.
    choose(list(TimeoutSetting::Standby, c.source), c.standby);
    choose(list(TimeoutSetting::Hibernate, c.source), c.hibernate);
    const bool mains = c.source == PowerSource::PluggedIn;
    EXPECT_EQ(mains ? scheme.IdleActionAC() : scheme.IdleActionDC(), c.action);
    EXPECT_EQ(mains ? scheme.IdleTimeoutAC() : scheme.IdleTimeoutDC(), c.idle);
    // The stored gap is the shown hibernate minus standby: for example, 21600 - 18000 = 3600.
    EXPECT_EQ(mains ? scheme.HibernateTimeoutAC() : scheme.HibernateTimeoutDC(), c.hibernateAfter);
    // The other source is untouched.
    EXPECT_EQ(mains ? scheme.IdleTimeoutDC() : scheme.IdleTimeoutAC(), 300u);
    EXPECT_TRUE(frame_.Modified());
    // Loading what was stored shows the same choices again.
    frame_.LoadScheme(scheme);
    EXPECT_EQ(shown(TimeoutSetting::Standby, c.source), c.standby);
    EXPECT_EQ(shown(TimeoutSetting::Hibernate, c.source), c.hibernate);
  }
}

TEST_F(EditPowerSchemeTest, AStandbyChangeKeepsTheHibernateTimeOnlyWhileItIsLater) {
  // The list shows 3600 for hibernate here, so the second argument is read as the total time from
  // idle, not the gap after sleep.
  scheme_.SetStandbyHibernateAC(1200, 3600);
  frame_.LoadScheme(scheme_);
  choose(list(TimeoutSetting::Standby), 600);
  EXPECT_EQ(shown(TimeoutSetting::Hibernate), 3600u);
  // The shown 3600 is kept, and the stored gap follows the new standby: 3600 - 600 = 3000.
  EXPECT_EQ(scheme_.HibernateTimeoutAC(), 3000u);

  // Above the hibernate time: the smaller times go and the first remaining one is shown.
  choose(list(TimeoutSetting::Standby), 7200);
  // 7200 is past the old 3600, so only entries later than 7200 remain, 10800 being the first, and
  // Never stays last.
  EXPECT_EQ(listValues(list(TimeoutSetting::Hibernate)),
            (std::vector<std::uint32_t>{10800, 14400, 18000, 0}));
  EXPECT_EQ(shown(TimeoutSetting::Hibernate), 10800u);
  EXPECT_EQ(scheme_.IdleTimeoutAC(), 7200u);
  // The new shown 10800 minus 7200 of standby gives the stored gap of 3600.
  EXPECT_EQ(scheme_.HibernateTimeoutAC(), 3600u);

  // Standby "Never" brings back every hibernate time and keeps the one shown.
  choose(list(TimeoutSetting::Standby), 0);
  EXPECT_EQ(shown(TimeoutSetting::Hibernate), 10800u);
  EXPECT_EQ(scheme_.IdleActionAC(), kHibernate);
  // With no sleep, the shown 10800 becomes the idle time and the action switches to hibernate.
  EXPECT_EQ(scheme_.IdleTimeoutAC(), 10800u);
}

TEST_F(EditPowerSchemeTest, AMonitorTimeNotInTheTableIsKeptUntilChosen) {
  // 100 seconds is not a monitor entry, and the battery hard-disk time 1200 is one.
  scheme_.SetVideoTimeoutAC(100);
  scheme_.SetSpinDownTimeoutDC(1200);
  scheme_.SetModified(false);
  frame_.LoadScheme(scheme_);
  // The list shows 60 while the scheme keeps 100 and stays unmodified; the stored value changes
  // only when the user picks an entry.
  EXPECT_EQ(shown(TimeoutSetting::Monitor), 60u);
  EXPECT_EQ(shown(TimeoutSetting::HardDisk, PowerSource::Batteries), 1200u);
  EXPECT_EQ(scheme_.VideoTimeoutAC(), 100u);
  EXPECT_FALSE(scheme_.Modified());
  choose(list(TimeoutSetting::Monitor), 300);
  choose(list(TimeoutSetting::HardDisk, PowerSource::Batteries), 0);
  EXPECT_EQ(scheme_.VideoTimeoutAC(), 300u);
  EXPECT_EQ(scheme_.SpinDownTimeoutDC(), 0u);
  // The battery monitor time was never set and still reads 0, so a choice on one source writes
  // only that source.
  EXPECT_EQ(scheme_.VideoTimeoutDC(), 0u);
}

// The boxes show the plugged-in flags; each change goes to both sources' flags and leaves the
// flags that have no box alone.
TEST_F(EditPowerSchemeTest, AdvancedFlagsAreReadFromMainsAndWrittenToBoth) {
  using F = PowerActionFlag;
  struct Step {
    F box;
    bool tick;
    PowerActionFlags expected;  // of the plugged-in policy; the battery one adds LightestFirst
  };
  // The two sources start with different flags, so the checks below can tell that each change is
  // applied to each source's own set rather than copying the plugged-in set over the battery one.
  scheme_.SetIdleActionFlagsAC({F::QueryAllowed, F::UIAllowed});
  scheme_.SetIdleActionFlagsDC({F::QueryAllowed, F::UIAllowed, F::LightestFirst});
  frame_.LoadScheme(scheme_);
  // Only QueryAllowed and UIAllowed are ticked, matching the plugged-in flags.
  for (const F flag : {F::Critical, F::QueryAllowed, F::OverrideApps, F::UIAllowed, F::DisableWakes,
                       F::LockConsole}) {
    EXPECT_EQ(frame_.AdvancedFlagBox(flag)->isChecked(),
              flag == F::QueryAllowed || flag == F::UIAllowed);
  }
  // Ticking Critical stores it without QueryAllowed and UIAllowed, even though nobody unticked
  // those boxes. Unticking Critical stores the two again, together with LockConsole, which stayed
  // throughout.
  const Step steps[] = {
      {F::LockConsole, true, {F::QueryAllowed, F::UIAllowed, F::LockConsole}},
      {F::Critical, true, {F::Critical, F::LockConsole}},
      {F::Critical, false, {F::QueryAllowed, F::UIAllowed, F::LockConsole}},
      {F::OverrideApps, true, {F::QueryAllowed, F::UIAllowed, F::LockConsole, F::OverrideApps}},
      {F::DisableWakes,
       true,
       {F::QueryAllowed, F::UIAllowed, F::LockConsole, F::OverrideApps, F::DisableWakes}},
      {F::QueryAllowed, false, {F::UIAllowed, F::LockConsole, F::OverrideApps, F::DisableWakes}},
  };
  for (const auto& step : steps) {
    // The flag is traced as its number.
    SCOPED_TRACE(static_cast<int>(step.box));
    frame_.AdvancedFlagBox(step.box)->setChecked(step.tick);
    EXPECT_EQ(scheme_.IdleActionFlagsAC(), step.expected);
    PowerActionFlags battery = step.expected;
    battery.insert(F::LightestFirst);
    EXPECT_EQ(scheme_.IdleActionFlagsDC(), battery);
    // The three boxes for asking apps and showing UI are enabled exactly when Critical is
    // unticked.
    const bool asking = !frame_.AdvancedFlagBox(F::Critical)->isChecked();
    EXPECT_EQ(frame_.AdvancedFlagBox(F::QueryAllowed)->isEnabled(), asking);
    EXPECT_EQ(frame_.AdvancedFlagBox(F::OverrideApps)->isEnabled(), asking);
    EXPECT_EQ(frame_.AdvancedFlagBox(F::UIAllowed)->isEnabled(), asking);
  }
  // Loading the result again ticks the same boxes.
  frame_.LoadScheme(scheme_);
  EXPECT_TRUE(frame_.AdvancedFlagBox(F::DisableWakes)->isChecked());
  // QueryAllowed, which the last step unticked, reads back unticked after the reload.
  EXPECT_FALSE(frame_.AdvancedFlagBox(F::QueryAllowed)->isChecked());
}

class TaskListTest : public EditPowerSchemeTest {
 protected:
  void SetUp() override {
    // The default scheme is loaded first, so added and edited tasks go into scheme_.
    frame_.LoadScheme(scheme_);
    // Instead of showing the dialog, the runner records the fields the form opened with, then lets
    // answer_ fill it in and returns true. The frame treats that as OK, as the stored results in
    // the tests below show.
    frame_.SetTaskDialogRunner([this](TEditTaskForm& form) {
      loaded_ = {form.Offset(), form.Kind(), form.IdleMinutes(), form.Repeat()};
      answer_(form);
      return true;
    });
  }
  // Adds a task through the dialog as the user would fill it in.
  void add(std::int32_t offset, TaskKind kind, std::int32_t idle = 5, bool repeat = false) {
    // The lambda captures by value because it runs inside AddTask, and it is kept in answer_ until
    // the next add replaces it.
    answer_ = [=](TEditTaskForm& form) { fill(form, offset, kind, idle, repeat); };
    frame_.AddTask();
  }
  // Kind and repeat are set only for non-wake tasks, matching the form, where the suspend choices
  // are off while waking.
  static void fill(TEditTaskForm& form, std::int32_t offset, TaskKind kind, std::int32_t idle,
                   bool repeat) {
    form.SetOffset(offset);
    form.SetWake(kind == TaskKind::WakeEvent);
    if (kind != TaskKind::WakeEvent) {
      form.SetSuspendKind(kind);
      form.SetRepeat(repeat);
    }
    form.SetIdleMinutes(idle);
  }
  // Clearing first leaves exactly one row selected for the edit or delete that follows.
  void selectRow(int row) {
    frame_.TaskList()->clearSelection();
    frame_.TaskList()->topLevelItem(row)->setSelected(true);
  }
  // Each row is read as its time and its description joined by a space; a description may carry an
  // idle line after a newline.
  QStringList rows() const {
    QStringList texts;
    for (int i = 0; i < frame_.TaskList()->topLevelItemCount(); ++i) {
      const auto* item = frame_.TaskList()->topLevelItem(i);
      texts << item->text(0) + QStringLiteral(" ") + item->text(1);
    }
    return texts;
  }

  // These are the form's fields at the moment the runner got it, before answer_ changed them.
  struct Loaded {
    std::int32_t offset;
    TaskKind kind;
    std::int32_t idle;
    bool repeat;
  };
  // Filled by the runner on each dialog run, so it always holds the latest run only.
  Loaded loaded_{};
  std::function<void(TEditTaskForm&)> answer_;
};

TEST_F(TaskListTest, TasksAreAddedSortedAndATimeIsUsedOnce) {
  // Offsets are minutes after midnight: 18 * 60 is 18:00.
  add(18 * 60, TaskKind::Suspend, 10, true);
  add(7 * 60 + 45, TaskKind::WakeEvent, 20);
  add(22 * 60 + 5, TaskKind::Shutdown, 0);
  // Rows are sorted by time whatever the adding order. A wake shows no idle line, and the shutdown
  // given 0 idle minutes lists 5.
  EXPECT_EQ(rows(), (QStringList{
                        QStringLiteral("07:45 Wake the PC"),
                        QStringLiteral("18:00 Place the PC into standby\nIf the user has been "
                                       "idle for 10 minutes"),
                        QStringLiteral("22:05 Shutdown the PC\nIf the user has been idle for 5 "
                                       "minutes"),
                    }));
  // The new dialog's defaults: a wake at 17:30 with 5 idle minutes.
  EXPECT_EQ(loaded_.offset, 17 * 60 + 30);
  EXPECT_EQ(loaded_.kind, TaskKind::WakeEvent);
  EXPECT_EQ(loaded_.idle, 5);
  // Stored tasks stay in the order they were added, unlike the sorted rows, so item 0 is the 18:00
  // suspend.
  const TSchemeTask* suspend = scheme_.Tasks().Item(0);
  EXPECT_EQ(suspend->TaskType(), static_cast<std::uint8_t>(TaskKind::Suspend));
  EXPECT_EQ(suspend->Idle(), 10);
  EXPECT_TRUE(suspend->Repeat());
  // 0.75 is 18:00 as a fraction of the day: 1080 / 1440.
  EXPECT_EQ(suspend->Time(), 0.75);
  EXPECT_FALSE(scheme_.Tasks().Item(1)->Repeat());

  // 18:00 is already taken, so this add only shows the information prompt and the count stays at
  // 3.
  add(18 * 60, TaskKind::Hibernate);
  EXPECT_EQ(prompts_.informations,
            QStringList{QStringLiteral("There is already a task scheduled to run at that time")});
  EXPECT_EQ(scheme_.Tasks().Count(), 3);
}

TEST_F(TaskListTest, AnEditMayKeepItsTimeButNotTakeAnother) {
  add(8 * 60, TaskKind::WakeEvent);
  add(18 * 60, TaskKind::Hibernate, 15, true);
  selectRow(1);
  // Moving the 18:00 task onto 08:00 collides with the wake there.
  answer_ = [](TEditTaskForm& form) { form.SetOffset(8 * 60); };
  frame_.EditTask();
  EXPECT_EQ(loaded_.offset, 18 * 60);
  EXPECT_EQ(loaded_.kind, TaskKind::Hibernate);
  EXPECT_EQ(loaded_.idle, 15);
  EXPECT_TRUE(loaded_.repeat);
  // The collision adds one information prompt, and the task keeps 18:00.
  EXPECT_EQ(prompts_.informations.size(), 1);
  EXPECT_EQ(scheme_.Tasks().Item(1)->Offset(), 18 * 60);

  // The same time with another kind is a change of the task itself.
  selectRow(1);
  // The offset is left at the task's own 18:00, so this edit raises no prompt.
  answer_ = [](TEditTaskForm& form) {
    form.SetSuspendKind(TaskKind::Suspend);
    form.SetRepeat(false);
  };
  frame_.EditTask();
  EXPECT_EQ(prompts_.informations.size(), 1);
  EXPECT_EQ(scheme_.Tasks().Item(1)->TaskType(), static_cast<std::uint8_t>(TaskKind::Suspend));
  EXPECT_FALSE(scheme_.Tasks().Item(1)->Repeat());

  // A wake keeps its repeat flag, which only a suspend task sets.
  selectRow(1);
  answer_ = [](TEditTaskForm& form) { form.SetWake(true); };
  // Repeat is set directly on the stored task, because a wake cannot set it through the form.
  scheme_.Tasks().Item(1)->SetRepeat(true);
  frame_.EditTask();
  EXPECT_EQ(scheme_.Tasks().Item(1)->TaskType(), static_cast<std::uint8_t>(TaskKind::WakeEvent));
  EXPECT_TRUE(scheme_.Tasks().Item(1)->Repeat());

  // Deleting row 0, the 08:00 wake, leaves the edited 18:00 task, which is now a wake.
  selectRow(0);
  frame_.DeleteTask();
  EXPECT_EQ(scheme_.Tasks().Count(), 1);
  EXPECT_EQ(rows(), QStringList{QStringLiteral("18:00 Wake the PC")});
}

TEST(EditTaskFormTest, TheSuspendChoicesAreOffWhileWaking) {
  TEditTaskForm form;
  // A new form starts in wake mode with the suspend choices off; turning wake off enables them,
  // with Suspend picked.
  EXPECT_FALSE(form.SuspendGroup()->isEnabled());
  form.SetWake(false);
  EXPECT_TRUE(form.SuspendGroup()->isEnabled());
  EXPECT_EQ(form.SuspendKind(), TaskKind::Suspend);

  TSchemeTask task;
  // 23:59 is the last minute of the day and must read back unchanged.
  task.SetOffset(23 * 60 + 59);
  task.SetTaskType(static_cast<std::uint8_t>(TaskKind::Shutdown));
  task.SetIdle(120);
  form.LoadTask(task);
  EXPECT_EQ(form.Offset(), 23 * 60 + 59);
  EXPECT_EQ(form.Kind(), TaskKind::Shutdown);
  EXPECT_EQ(form.IdleMinutes(), 120);
}

TEST(EditPowerSchemeFormTest, OKNeedsAName) {
  RecordingPrompts prompts;
  TPowerScheme scheme;
  TEditPowerSchemeForm form(prompts);
  form.LoadScheme(scheme);
  // A name of only spaces counts as none.
  form.SetName(QStringLiteral("   "));
  form.accept();
  EXPECT_EQ(prompts.informations,
            QStringList{QStringLiteral("Please enter a name for this Power Scheme")});
  // After the prompt the dialog is not accepted, and a real name then accepts it.
  EXPECT_NE(form.result(), QDialog::Accepted);
  form.SetName(QStringLiteral("Office"));
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace dw::ui
