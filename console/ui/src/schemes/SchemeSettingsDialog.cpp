/*
 * Edits one power scheme: TEditPowerSchemeForm holds the name and description fields around a
 * TEditPowerSchemeFrame, whose tabs edit the scheme's daily tasks, its plugged-in and battery
 * timeouts and its idle-action flags. LoadScheme must run before any edit takes effect, because
 * the widget handlers ignore signals while scheme_ is null. LoadScheme stores the scheme, refills
 * every widget with the updating_ counter raised so the resulting signals are not written back,
 * and enables the frame. After that each user change writes straight into the scheme and ends in
 * changed(), which sets modified_ and emits Changed. The form's accept only refuses a blank name.
 */
#include "ui/schemes/SchemeSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "management/manager/UserPrompts.h"
#include "platform/PowerPolicy.h"
#include "schemes/SchemeTaskLook.h"
#include "ui/schemes/DayTaskStrip.h"
#include "ui/schemes/TaskDialog.h"

namespace dw::ui {

namespace {

// Five hours in seconds, the last timed entry of the table.
constexpr std::uint32_t kFiveHours = 18000;
// Six hours in seconds, offered only through SixHoursChoice.
constexpr std::uint32_t kSixHours = 21600;
// Each list starts after its floor.
constexpr std::uint32_t kMonitorFloor = 0;
// A disk list therefore starts at "After 3 minutes", because 60 and 120 are not above this floor.
constexpr std::uint32_t kHardDiskFloor = 120;
constexpr std::uint32_t kStandbyFloor = 0;
// Hibernate lists start at "After 2 minutes".
constexpr std::uint32_t kHibernateFloor = 60;

std::uint32_t valueOf(const QComboBox* box) {
  // Reads the seconds stored as the entry's data; 0 is the "Never" entry.
  return box->currentData().toUInt();
}

// The choices above the value, "After 6 hours" when asked for, and "Never".
void fillTimeoutList(QComboBox* box, std::uint32_t above, bool sixHours) {
  // clear() and setCurrentIndex fire currentIndexChanged, so callers raise updating_ first to keep
  // the refill from being treated as a user choice.
  box->clear();
  for (const TimeoutChoice& choice : TimeoutChoices()) {
    // The table ends with "Never" (0), so the six-hour entry is added just before it, and only
    // when it is still above the floor.
    if (choice.seconds == 0) {
      if (sixHours && kSixHours > above) {
        box->addItem(QCoreApplication::translate("TEditPowerSchemeFrame", SixHoursChoice().caption),
                     SixHoursChoice().seconds);
      }
    } else if (choice.seconds <= above) {
      // Skips timed entries at or below the floor; for example, above=1800 starts the list at
      // "After 45 minutes".
      continue;
    }
    box->addItem(QCoreApplication::translate("TEditPowerSchemeFrame", choice.caption),
                 choice.seconds);
  }
  // Shows the shortest timed entry, or "Never" when no timed entry is left.
  box->setCurrentIndex(0);
}

bool selectValue(QComboBox* box, std::uint32_t seconds) {
  // findData matches on the entry's seconds, so only exact table values are found.
  const int index = box->findData(seconds);
  if (index >= 0) {
    box->setCurrentIndex(index);
  }
  // Returns whether the value was found; when it was not, the current entry stays as it was.
  return index >= 0;
}

// The timed entry nearest to the value, the first on a tie; "Never" when the list has no other.
void selectNearest(QComboBox* box, std::uint32_t seconds) {
  // Starts on the last entry, which fillTimeoutList always makes "Never", so a list with only
  // "Never" keeps it.
  int best = box->count() - 1;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (int i = 0; i < box->count(); ++i) {
    const std::uint32_t value = box->itemData(i).toUInt();
    // Computes the difference in signed 64 bits so that unsigned subtraction cannot wrap. For
    // example, 250 seconds is 70 from 180 and 50 from 300, so 300 wins.
    const long long distance = std::llabs(static_cast<long long>(value) - seconds);
    // The strict < keeps the earlier entry on a tie: 150 is 30 from both 120 and 180, so 120 is
    // chosen. "Never" is never chosen here.
    if (value != 0 && distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  box->setCurrentIndex(best);
}

// The flags of an idle-action policy after one advanced box changed; the other boxes' states
// decide what unticking "Force a critical suspension" gives back.
PowerActionFlags changedFlags(PowerActionFlags flags, PowerActionFlag flag, bool ticked,
                              const std::function<bool(PowerActionFlag)>& boxTicked) {
  // Any flag other than Critical is simply added or removed.
  if (flag != PowerActionFlag::Critical) {
    ticked ? flags.insert(flag) : flags.erase(flag);
    return flags;
  }
  constexpr std::array kAsking{PowerActionFlag::QueryAllowed, PowerActionFlag::UIAllowed,
                               PowerActionFlag::OverrideApps};
  // Critical forces the suspension, so the three flags that ask the applications first are
  // dropped.
  if (ticked) {
    flags.insert(PowerActionFlag::Critical);
    for (const PowerActionFlag asking : kAsking) {
      flags.erase(asking);
    }
  } else {
    flags.erase(PowerActionFlag::Critical);
    // The asking boxes stay ticked while they are greyed out, so unticking Critical restores each
    // asking flag whose box is still ticked.
    for (const PowerActionFlag asking : kAsking) {
      if (boxTicked(asking)) {
        flags.insert(asking);
      }
    }
  }
  return flags;
}

}  // namespace

// Ascending times with "Never" last. The captions are only marked for translation here and are
// translated when fillTimeoutList adds them, under the same context.
const std::array<TimeoutChoice, 16>& TimeoutChoices() {
  static const std::array<TimeoutChoice, 16> choices{{
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 1 minute"), 60},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 2 minutes"), 120},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 3 minutes"), 180},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 5 minutes"), 300},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 10 minutes"), 600},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 15 minutes"), 900},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 20 minutes"), 1200},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 25 minutes"), 1500},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 30 minutes"), 1800},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 45 minutes"), 2700},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 1 hour"), 3600},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 2 hours"), 7200},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 3 hours"), 10800},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 4 hours"), 14400},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 5 hours"), kFiveHours},
      {QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "Never"), 0},
  }};
  return choices;
}

// Kept out of the table so that it appears only when fillTimeoutList is asked for it.
const TimeoutChoice& SixHoursChoice() {
  static const TimeoutChoice choice{QT_TRANSLATE_NOOP("TEditPowerSchemeFrame", "After 6 hours"),
                                    kSixHours};
  return choice;
}

TEditPowerSchemeFrame::TEditPowerSchemeFrame(UserPrompts& prompts, QWidget* parent)
    : QWidget(parent), prompts_(prompts) {
  // AddTask and EditTask run the task dialog through this member; by default it is modal and
  // counts as confirmed only when accepted.
  runTaskDialog_ = [](TEditTaskForm& form) { return form.exec() == QDialog::Accepted; };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  pages_->addTab(buildTasksPage(), tr("Tasks"));
  windowsPages_ = new QTabWidget(this);
  windowsPages_->setObjectName(QStringLiteral("windowsPages"));
  windowsPages_->addTab(buildStandardPage(), tr("Standard"));
  windowsPages_->addTab(buildAdvancedPage(), tr("Advanced"));
  auto* windowsPage = new QWidget(this);
  auto* windowsLayout = new QVBoxLayout(windowsPage);
  windowsLayout->addWidget(windowsPages_);
  pages_->addTab(windowsPage, tr("Windows Power Schemes"));
  layout->addWidget(pages_);
  // Stays disabled until LoadScheme gives it a scheme.
  setEnabled(false);
}

QWidget* TEditPowerSchemeFrame::buildTasksPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(tr("Power tasks to carry out on each PC during the day."), page));
  strip_ = new DayTaskStrip(page);
  layout->addWidget(strip_);
  auto* row = new QHBoxLayout;
  taskList_ = new QTreeWidget(page);
  taskList_->setColumnCount(2);
  taskList_->setHeaderLabels({tr("Time"), tr("Task")});
  taskList_->setRootIsDecorated(false);
  taskList_->setUniformRowHeights(false);
  taskList_->setIconSize(QSize(20, 20));
  taskList_->header()->setStretchLastSection(true);
  taskList_->setColumnWidth(0, 70);
  row->addWidget(taskList_);
  auto* buttons = new QVBoxLayout;
  addTask_ = new QPushButton(tr("Add"), page);
  editTask_ = new QPushButton(tr("Edit"), page);
  deleteTask_ = new QPushButton(tr("Delete"), page);
  for (QPushButton* button : {addTask_, editTask_, deleteTask_}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row);
  connect(addTask_, &QPushButton::clicked, this, &TEditPowerSchemeFrame::AddTask);
  connect(editTask_, &QPushButton::clicked, this, &TEditPowerSchemeFrame::EditTask);
  connect(deleteTask_, &QPushButton::clicked, this, &TEditPowerSchemeFrame::DeleteTask);
  // Edit and Delete follow the selection; a double-click runs the same edit.
  connect(taskList_, &QTreeWidget::itemSelectionChanged, this,
          &TEditPowerSchemeFrame::updateTaskButtons);
  connect(taskList_, &QTreeWidget::itemDoubleClicked, this, &TEditPowerSchemeFrame::EditTask);
  // Disables Edit and Delete at the start, because nothing is selected yet.
  updateTaskButtons();
  return page;
}

QWidget* TEditPowerSchemeFrame::buildStandardPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel(tr("Plugged in"), page), 0, 1);
  grid->addWidget(new QLabel(tr("Running on batteries"), page), 0, 2);
  const std::array<std::pair<TimeoutSetting, const char*>, 4> rows{{
      {TimeoutSetting::Monitor, QT_TR_NOOP("Turn off monitor:")},
      {TimeoutSetting::HardDisk, QT_TR_NOOP("Turn off hard disks:")},
      {TimeoutSetting::Standby, QT_TR_NOOP("System standby:")},
      {TimeoutSetting::Hibernate, QT_TR_NOOP("System hibernates:")},
  }};
  // Creates all eight boxes before any row is laid out, so TimeoutList can find them by setting
  // and power source. Index 0 and 1 of lists_ are the plugged-in and battery lists.
  for (int source = 0; source < 2; ++source) {
    SourceLists& lists = lists_[source];
    for (QComboBox** box : {&lists.monitor, &lists.hardDisk, &lists.standby, &lists.hibernate}) {
      *box = new QComboBox(page);
      (*box)->setMinimumContentsLength(16);
    }
  }
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const auto [setting, caption] = rows[row];
    grid->addWidget(new QLabel(tr(caption), page), row + 1, 0);
    for (int source = 0; source < 2; ++source) {
      // The column index doubles as the PowerSource value: 0 is plugged in and 1 is batteries.
      const auto powerSource = static_cast<PowerSource>(source);
      QComboBox* box = TimeoutList(setting, powerSource);
      grid->addWidget(box, row + 1, source + 1);
      connect(box, &QComboBox::currentIndexChanged, this, [this, setting, powerSource] {
        // Ignores index changes made while LoadScheme or standbyChosen refill lists, and any
        // change made before a scheme is loaded.
        if (updating_ == 0 && scheme_ != nullptr) {
          timeoutChosen(setting, powerSource);
        }
      });
    }
  }
  grid->setRowStretch(static_cast<int>(rows.size()) + 1, 1);
  // The stretch column to the right keeps the combo boxes at their natural width.
  grid->setColumnStretch(3, 1);
  return page;
}

QWidget* TEditPowerSchemeFrame::buildAdvancedPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  const std::array<std::pair<PowerActionFlag, const char*>, 6> boxes{{
      {PowerActionFlag::Critical, QT_TR_NOOP("Force a critical suspension")},
      {PowerActionFlag::QueryAllowed,
       QT_TR_NOOP("Ask permission to suspend from any running applications")},
      {PowerActionFlag::OverrideApps, QT_TR_NOOP("Ignore any applications that don't respond")},
      {PowerActionFlag::UIAllowed,
       QT_TR_NOOP("Allow running applications to prompt the user for directions on how to "
                  "prepare for suspension")},
      {PowerActionFlag::DisableWakes, QT_TR_NOOP("Disable all wake events ")},
      {PowerActionFlag::LockConsole, QT_TR_NOOP("Require a password to resume after suspension")},
  }};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto [flag, caption] = boxes[i];
    auto* box = new QCheckBox(tr(caption), page);
    // flagBoxes_ and flagOfBox_ are parallel arrays: index i holds a box and the flag it stands
    // for, which is how AdvancedFlagBox and LoadScheme pair them.
    flagBoxes_[i] = box;
    flagOfBox_[i] = flag;
    layout->addWidget(box);
    // Only the QueryAllowed and OverrideApps boxes get a note below them. The notes are kept in
    // queryExplanations_ so showAdvancedFlags can grey them out along with the boxes.
    const char* explanation =
        flag == PowerActionFlag::QueryAllowed
            ? QT_TR_NOOP("(Gives running applications the chance to deny an automated suspension)")
        : flag == PowerActionFlag::OverrideApps
            ? QT_TR_NOOP(
                  "(Still suspend if an application doesn't reply to the permission request)")
            : nullptr;
    if (explanation != nullptr) {
      auto* label = new QLabel(tr(explanation), page);
      label->setContentsMargins(22, 0, 0, 4);
      queryExplanations_.push_back(label);
      layout->addWidget(label);
    }
    connect(box, &QCheckBox::toggled, this, [this, flag](bool ticked) {
      // Uses the same guard as the timeout lists, so ticks set by LoadScheme are not written back.
      if (updating_ == 0 && scheme_ != nullptr) {
        advancedFlagChanged(flag, ticked);
      }
    });
  }
  layout->addStretch();
  return page;
}

QComboBox* TEditPowerSchemeFrame::TimeoutList(TimeoutSetting setting, PowerSource source) const {
  const SourceLists& lists = lists_[static_cast<int>(source)];
  switch (setting) {
    case TimeoutSetting::Monitor:
      return lists.monitor;
    case TimeoutSetting::HardDisk:
      return lists.hardDisk;
    case TimeoutSetting::Standby:
      return lists.standby;
    case TimeoutSetting::Hibernate:
      return lists.hibernate;
  }
  // Reached only for a value outside the four settings.
  return nullptr;
}

QCheckBox* TEditPowerSchemeFrame::AdvancedFlagBox(PowerActionFlag flag) const {
  for (std::size_t i = 0; i < flagBoxes_.size(); ++i) {
    if (flagOfBox_[i] == flag) {
      return flagBoxes_[i];
    }
  }
  // Returns null for a flag that has no box; the callers here only ask for the six flags that have
  // boxes.
  return nullptr;
}

void TEditPowerSchemeFrame::LoadScheme(TPowerScheme& scheme) {
  // Stays raised for the whole load, so every index change and toggle below is ignored by the
  // handlers. Painting is held off until the end to avoid redrawing each refill.
  ++updating_;
  setUpdatesEnabled(false);
  scheme_ = &scheme;
  for (const PowerSource source : {PowerSource::PluggedIn, PowerSource::Batteries}) {
    const bool mains = source == PowerSource::PluggedIn;
    SourceLists& lists = lists_[static_cast<int>(source)];
    fillTimeoutList(lists.monitor, kMonitorFloor, false);
    fillTimeoutList(lists.hardDisk, kHardDiskFloor, false);
    // A time not in the table keeps the first entry shown and the scheme's value unchanged.
    selectValue(lists.monitor, mains ? scheme.VideoTimeoutAC() : scheme.VideoTimeoutDC());
    // Only exact table values are shown; other stored times leave the first entry selected.
    selectValue(lists.hardDisk, mains ? scheme.SpinDownTimeoutAC() : scheme.SpinDownTimeoutDC());
    loadStandbyHibernate(source);
  }
  fillTaskList();
  // The boxes show the plugged-in flags only, while advancedFlagChanged applies each change to
  // both the plugged-in and the battery flags.
  const PowerActionFlags flags = scheme.IdleActionFlagsAC();
  for (std::size_t i = 0; i < flagBoxes_.size(); ++i) {
    flagBoxes_[i]->setChecked(flags.contains(flagOfBox_[i]));
  }
  showAdvancedFlags();
  pages_->setCurrentIndex(0);
  windowsPages_->setCurrentIndex(0);
  setEnabled(true);
  setUpdatesEnabled(true);
  // Loading is not an edit, and the guarded handlers never called changed().
  modified_ = false;
  --updating_;
}

// Turns the scheme's idle action, idle time and hibernate time for one power source into the
// standby and hibernate lists. Standby starts on "Never" unless the action is sleep.
void TEditPowerSchemeFrame::loadStandbyHibernate(PowerSource source) {
  const bool mains = source == PowerSource::PluggedIn;
  QComboBox* standby = TimeoutList(TimeoutSetting::Standby, source);
  QComboBox* hibernate = TimeoutList(TimeoutSetting::Hibernate, source);
  const std::int32_t action = mains ? scheme_->IdleActionAC() : scheme_->IdleActionDC();
  const std::uint32_t idle = mains ? scheme_->IdleTimeoutAC() : scheme_->IdleTimeoutDC();
  const std::uint32_t afterStandby =
      mains ? scheme_->HibernateTimeoutAC() : scheme_->HibernateTimeoutDC();
  fillTimeoutList(standby, kStandbyFloor, false);
  selectValue(standby, 0);
  // With a sleep action, hibernate is shown as time from the start of idling. For example, idle
  // 1800 with 1800 more before hibernating gives total 3600, so hibernate shows "After 1 hour"
  // from a list that starts above 30 minutes.
  if (action == PowerActionSleep) {
    selectNearest(standby, idle);
    // The sum is taken in 64 bits so that two large 32-bit times cannot overflow; the cap below
    // keeps the selection within the six-hour entry.
    const std::uint64_t total = std::uint64_t{idle} + afterStandby;
    fillTimeoutList(hibernate, std::max(idle, kHibernateFloor),
                    afterStandby != 0 && total > kFiveHours);
    if (afterStandby != 0) {
      selectNearest(hibernate,
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(total, kSixHours)));
    } else {
      selectValue(hibernate, 0);
    }
  } else if (action == PowerActionHibernate) {
    fillTimeoutList(hibernate, kHibernateFloor, idle > kFiveHours);
    selectNearest(hibernate, idle);
  } else {
    // Any other action shows both lists as "Never".
    fillTimeoutList(hibernate, kHibernateFloor, false);
    selectValue(hibernate, 0);
  }
}

void TEditPowerSchemeFrame::timeoutChosen(TimeoutSetting setting, PowerSource source) {
  const bool mains = source == PowerSource::PluggedIn;
  // Reads the newly chosen seconds; 0 is "Never".
  const std::uint32_t value = valueOf(TimeoutList(setting, source));
  switch (setting) {
    case TimeoutSetting::Monitor:
      mains ? scheme_->SetVideoTimeoutAC(value) : scheme_->SetVideoTimeoutDC(value);
      break;
    case TimeoutSetting::HardDisk:
      mains ? scheme_->SetSpinDownTimeoutAC(value) : scheme_->SetSpinDownTimeoutDC(value);
      break;
    // Standby and hibernate are stored as a pair, so either choice goes through
    // recordStandbyHibernate.
    case TimeoutSetting::Standby:
      standbyChosen(source);
      break;
    case TimeoutSetting::Hibernate:
      recordStandbyHibernate(source);
      break;
  }
  changed();
}

void TEditPowerSchemeFrame::standbyChosen(PowerSource source) {
  QComboBox* hibernate = TimeoutList(TimeoutSetting::Hibernate, source);
  const std::uint32_t standby = valueOf(TimeoutList(TimeoutSetting::Standby, source));
  const std::uint32_t remembered = valueOf(hibernate);
  // Keeps the six-hour entry if the old list had it. A standby of five hours also needs it,
  // because otherwise the hibernate list above 18000 would hold only "Never".
  const bool sixHours = hibernate->findData(kSixHours) >= 0 || standby == kFiveHours;
  // Raised so that refilling the hibernate list does not re-enter timeoutChosen.
  ++updating_;
  fillTimeoutList(hibernate, std::max(standby, kHibernateFloor), sixHours);
  // The old hibernate choice is restored when it is still later than the new standby time, or when
  // either value is "Never". Otherwise the list stays on its first entry, the shortest time after
  // standby; for example, standby 3600 with hibernate 1800 becomes "After 2 hours".
  if (standby < remembered || standby == 0 || remembered == 0) {
    selectValue(hibernate, remembered);
  }
  --updating_;
  // Called after updating_ is lowered; timeoutChosen then calls changed().
  recordStandbyHibernate(source);
}

void TEditPowerSchemeFrame::recordStandbyHibernate(PowerSource source) {
  const std::uint32_t standby = valueOf(TimeoutList(TimeoutSetting::Standby, source));
  const std::uint32_t hibernate = valueOf(TimeoutList(TimeoutSetting::Hibernate, source));
  if (source == PowerSource::PluggedIn) {
    // The scheme's paired setter receives the two values exactly as they are shown in the lists.
    scheme_->SetStandbyHibernateAC(standby, hibernate);
  } else {
    scheme_->SetStandbyHibernateDC(standby, hibernate);
  }
}

void TEditPowerSchemeFrame::advancedFlagChanged(PowerActionFlag flag, bool ticked) {
  // Reads the current tick of an asking box; changedFlags uses it only when Critical is unticked.
  auto boxTicked = [this](PowerActionFlag asking) { return AdvancedFlagBox(asking)->isChecked(); };
  scheme_->SetIdleActionFlagsAC(
      changedFlags(scheme_->IdleActionFlagsAC(), flag, ticked, boxTicked));
  scheme_->SetIdleActionFlagsDC(
      changedFlags(scheme_->IdleActionFlagsDC(), flag, ticked, boxTicked));
  showAdvancedFlags();
  changed();
}

void TEditPowerSchemeFrame::showAdvancedFlags() {
  // The three asking boxes and their notes only mean something while Critical is unticked.
  const bool asking = !AdvancedFlagBox(PowerActionFlag::Critical)->isChecked();
  for (const PowerActionFlag flag :
       {PowerActionFlag::QueryAllowed, PowerActionFlag::OverrideApps, PowerActionFlag::UIAllowed}) {
    AdvancedFlagBox(flag)->setEnabled(asking);
  }
  for (QLabel* label : queryExplanations_) {
    label->setEnabled(asking);
  }
}

void TEditPowerSchemeFrame::fillTaskList(const TSchemeTask* selected) {
  taskList_->clear();
  // The day strip is cleared when there is no scheme; otherwise it reads the same task collection.
  strip_->SetTasks(scheme_ ? &scheme_->Tasks() : nullptr);
  if (scheme_ == nullptr) {
    return;
  }
  std::vector<TSchemeTask*> tasks;
  for (int i = 0; i < scheme_->Tasks().Count(); ++i) {
    tasks.push_back(scheme_->Tasks().Item(i));
  }
  // Lists tasks by time of day; tasks with equal offsets keep their collection order.
  std::stable_sort(tasks.begin(), tasks.end(), [](const TSchemeTask* a, const TSchemeTask* b) {
    return a->Offset() < b->Offset();
  });
  const int lineHeight = taskList_->fontMetrics().lineSpacing();
  for (TSchemeTask* task : tasks) {
    auto* item = new QTreeWidgetItem(taskList_);
    item->setText(0, TaskTimeText(task->Offset()));
    const QString text = TaskDescription(*task);
    item->setText(1, text);
    item->setIcon(1, TaskKindIcon(task->TaskType()));
    // Stores the task's address so that selectedTask can get it back. Every add, edit and delete
    // refills the list, which keeps these addresses current.
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(task)));
    item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    // Sizes rows to the text's line count, with at least 30 pixels. For example, a two-line
    // description with line spacing 15 gives 2*15+6 = 36.
    item->setSizeHint(1, QSize(0, std::max(30, lines * lineHeight + 6)));
    if (task == selected) {
      taskList_->setCurrentItem(item);
      taskList_->scrollToItem(item);
    }
  }
  // Focus moves to the list only when a task was named, as after adding or editing one.
  if (selected != nullptr) {
    taskList_->setFocus();
  }
  updateTaskButtons();
}

TSchemeTask* TEditPowerSchemeFrame::selectedTask() const {
  const auto selected = taskList_->selectedItems();
  // Returns null unless exactly one row is selected, matching the rule that enables Edit and
  // Delete.
  if (selected.size() != 1) {
    return nullptr;
  }
  return reinterpret_cast<TSchemeTask*>(selected.front()->data(0, Qt::UserRole).value<quintptr>());
}

void TEditPowerSchemeFrame::updateTaskButtons() {
  const bool one = taskList_->selectedItems().size() == 1;
  editTask_->setEnabled(one);
  deleteTask_->setEnabled(one);
}

// Returns true when a task other than `task` runs at this offset; passing null checks every task,
// as AddTask does.
bool TEditPowerSchemeFrame::timeTakenByOther(std::int32_t offset, const TSchemeTask* task) const {
  const TSchemeTasks& tasks = scheme_->Tasks();
  for (int i = 0; i < tasks.Count(); ++i) {
    if (tasks.Item(i) != task && tasks.Item(i)->Offset() == offset) {
      return true;
    }
  }
  return false;
}

void TEditPowerSchemeFrame::applyTaskForm(const TEditTaskForm& form, TSchemeTask& task) const {
  task.SetOffset(form.Offset());
  task.SetIdle(form.IdleMinutes());
  task.SetTaskType(static_cast<std::uint8_t>(form.Kind()));
  // A wake task keeps its existing repeat value, because the form's repeat is copied only for
  // other kinds.
  if (!form.IsWake()) {
    task.SetRepeat(form.Repeat());
  }
}

void TEditPowerSchemeFrame::AddTask() {
  if (scheme_ == nullptr) {
    return;
  }
  TEditTaskForm form(this);
  if (!runTaskDialog_(form)) {
    return;
  }
  // Checked before the task is created, so a clash leaves the scheme's tasks unchanged.
  if (timeTakenByOther(form.Offset(), nullptr)) {
    prompts_.Information(tr("There is already a task scheduled to run at that time"));
    return;
  }
  TSchemeTask& task = scheme_->Tasks().AddTask();
  task.SetSchemeID(scheme_->ID());
  // A new task starts with empty task info and the scheme's ID.
  task.SetTaskInfo(std::string());
  applyTaskForm(form, task);
  fillTaskList(&task);
  changed();
}

void TEditPowerSchemeFrame::EditTask() {
  TSchemeTask* task = selectedTask();
  if (task == nullptr) {
    return;
  }
  TEditTaskForm form(this);
  form.LoadTask(*task);
  if (!runTaskDialog_(form)) {
    return;
  }
  // The task itself is excluded, so saving it at its own time is not a clash.
  if (timeTakenByOther(form.Offset(), task)) {
    prompts_.Information(tr("There is already a task scheduled to run at that time"));
    return;
  }
  // The task is changed only after the dialog is accepted and its time is free.
  applyTaskForm(form, *task);
  fillTaskList(task);
  changed();
}

void TEditPowerSchemeFrame::DeleteTask() {
  const TSchemeTask* task = selectedTask();
  if (task == nullptr) {
    return;
  }
  TSchemeTasks& tasks = scheme_->Tasks();
  // Matches the selected task by address to find the index that DeleteTask needs; the pointer is
  // not used after deletion.
  for (int i = 0; i < tasks.Count(); ++i) {
    if (tasks.Item(i) == task) {
      tasks.DeleteTask(i);
      break;
    }
  }
  // Refills with no selection, which disables Edit and Delete again.
  fillTaskList();
  changed();
}

void TEditPowerSchemeFrame::changed() {
  modified_ = true;
  emit Changed();
}

TEditPowerSchemeForm::TEditPowerSchemeForm(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
  setWindowTitle(tr("Edit Power Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  description_ = new QLineEdit(this);
  form->addRow(tr("Name:"), name_);
  form->addRow(tr("Description:"), description_);
  layout->addLayout(form);
  frame_ = new TEditPowerSchemeFrame(prompts, this);
  layout->addWidget(frame_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TEditPowerSchemeForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(600, 480);
}

void TEditPowerSchemeForm::LoadScheme(TPowerScheme& scheme) {
  name_->setText(QString::fromStdString(scheme.Name()));
  description_->setText(QString::fromStdString(scheme.Description()));
  // Fills the text fields before the frame; the frame handles the rest of the scheme.
  frame_->LoadScheme(scheme);
}

QString TEditPowerSchemeForm::Name() const {
  return name_->text();
}

QString TEditPowerSchemeForm::Description() const {
  return description_->text();
}

void TEditPowerSchemeForm::SetName(const QString& name) {
  name_->setText(name);
}

void TEditPowerSchemeForm::SetDescription(const QString& description) {
  description_->setText(description);
}

void TEditPowerSchemeForm::accept() {
  // A name of only spaces counts as empty. The dialog stays open with focus in the name field; the
  // description may be blank.
  if (name_->text().trimmed().isEmpty()) {
    prompts_.Information(tr("Please enter a name for this Power Scheme"));
    name_->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace dw::ui
