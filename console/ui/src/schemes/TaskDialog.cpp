/*
 * Builds a modal form for one scheduled task and moves its values to and from a TSchemeTask
 * through paired getters and setters. The time edit holds the task's offset as minutes past
 * midnight. The two action radios choose between waking and suspending. The suspend group is
 * enabled only while suspend is chosen, and it holds the idle threshold, the kind of suspend and
 * the repeat flag. LoadTask fills the controls from a task, and the getters read them back.
 */
#include "ui/schemes/TaskDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "schemes/SchemeTaskLook.h"

namespace dw::ui {

TEditTaskForm::TEditTaskForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Edit Task"));
  auto* layout = new QVBoxLayout(this);

  auto* at = new QHBoxLayout;
  at->addWidget(new QLabel(tr("At"), this));
  // The display format has no seconds, so the time only ever holds whole minutes, and Offset drops
  // nothing.
  time_ = new QTimeEdit(QTime(17, 30), this);
  time_->setDisplayFormat(QStringLiteral("HH:mm"));
  at->addWidget(time_);
  at->addStretch();
  layout->addLayout(at);

  auto* actions = new QGroupBox(tr("Actions"), this);
  auto* actionsLayout = new QVBoxLayout(actions);
  wake_ = new QRadioButton(tr("Wake the PC up"), actions);
  suspend_ = new QRadioButton(tr("Enter Suspend mode"), actions);
  actionsLayout->addWidget(wake_);
  actionsLayout->addWidget(suspend_);
  layout->addWidget(actions);

  suspendGroup_ = new QGroupBox(tr("Suspend Type"), this);
  auto* suspendLayout = new QVBoxLayout(suspendGroup_);
  auto* idleLine = new QHBoxLayout;
  idleLine->addWidget(new QLabel(tr("if the user has been idle for more than "), suspendGroup_));
  idle_ = new QSpinBox(suspendGroup_);
  // QSpinBox clamps values set later through SetIdleMinutes, so 200 shows as 120 and 0 shows as 5.
  // A value off the steps, such as 7, is kept, and the arrows then move it to 12 or 2 and clamp
  // that to 5.
  idle_->setRange(5, 120);
  idle_->setSingleStep(5);
  idle_->setValue(5);
  // Chosen with the arrows only, so that it stays on the steps of five.
  idle_->findChild<QLineEdit*>()->setReadOnly(true);
  idleLine->addWidget(idle_);
  idleLine->addWidget(new QLabel(tr("minutes"), suspendGroup_));
  idleLine->addStretch();
  suspendLayout->addLayout(idleLine);
  shutdown_ = new QRadioButton(tr("Shutdown the PC - No Power usage, completely turns off the PC."),
                               suspendGroup_);
  hibernate_ =
      new QRadioButton(tr("Hibernate the PC - Minimal Power usage, memory saved to the hard "
                          "drive, unplugging while hibernated won't lose data."),
                       suspendGroup_);
  standby_ = new QRadioButton(tr("Put the PC into Standby - Low Power usage, unplugging while in "
                                 "standby would lose data.  Quick to resume."),
                              suspendGroup_);
  // Standby takes the Suspend icon because SuspendKind returns TaskKind::Suspend when standby is
  // checked.
  shutdown_->setIcon(TaskKindIcon(static_cast<std::uint8_t>(TaskKind::Shutdown)));
  hibernate_->setIcon(TaskKindIcon(static_cast<std::uint8_t>(TaskKind::Hibernate)));
  standby_->setIcon(TaskKindIcon(static_cast<std::uint8_t>(TaskKind::Suspend)));
  // The three radios share suspendGroup_ as their parent, so Qt's auto-exclusivity makes them one
  // choice, apart from wake_ and suspend_ in the actions box.
  for (QRadioButton* radio : {shutdown_, hibernate_, standby_}) {
    suspendLayout->addWidget(radio);
  }
  repeat_ = new QCheckBox(tr("If the PC is resumed, repeat this task."), suspendGroup_);
  suspendLayout->addWidget(repeat_);
  layout->addWidget(suspendGroup_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // A disabled group greys its texts as well.
  connect(wake_, &QRadioButton::toggled, this,
          [this](bool wake) { suspendGroup_->setEnabled(!wake); });
  // Wake is chosen before any task is loaded, so the group starts disabled. Standby is still
  // checked, so SuspendKind has an answer if the user switches to suspend.
  wake_->setChecked(true);
  suspendGroup_->setEnabled(false);
  standby_->setChecked(true);
}

// A wake task leaves the suspend radios as they were, but its idle minutes and repeat flag are
// still loaded.
void TEditTaskForm::LoadTask(const TSchemeTask& task) {
  SetOffset(task.Offset());
  const auto kind = static_cast<TaskKind>(task.TaskType());
  SetWake(kind == TaskKind::WakeEvent);
  if (kind != TaskKind::WakeEvent) {
    SetSuspendKind(kind);
  }
  SetIdleMinutes(task.Idle());
  SetRepeat(task.Repeat());
}

// For example, 08:15 gives 8*60+15 = 495, so the result always lies between 0 and 1439.
std::int32_t TEditTaskForm::Offset() const {
  return time_->time().hour() * 60 + time_->time().minute();
}

// The offset is folded into one day. C++'s % keeps the sign, so -30 first gives -30, then adding
// kMinutesPerDay and taking % again lands on kMinutesPerDay - 30. An offset one day past midnight
// plus 30 shows as 00:30.
void TEditTaskForm::SetOffset(std::int32_t minutes) {
  const std::int32_t inDay =
      ((minutes % TSchemeTask::kMinutesPerDay) + TSchemeTask::kMinutesPerDay) %
      TSchemeTask::kMinutesPerDay;
  time_->setTime(QTime(inDay / 60, inDay % 60));
}

bool TEditTaskForm::IsWake() const {
  return wake_->isChecked();
}

// Checking one radio of the auto-exclusive pair unchecks the other. A change to wake_ runs the
// constructor's slot that enables or disables the suspend group.
void TEditTaskForm::SetWake(bool wake) {
  (wake ? wake_ : suspend_)->setChecked(true);
}

// Reads the suspend radios even while wake is chosen. If neither shutdown nor hibernate is
// checked, the result is Suspend.
TaskKind TEditTaskForm::SuspendKind() const {
  if (shutdown_->isChecked()) {
    return TaskKind::Shutdown;
  }
  return hibernate_->isChecked() ? TaskKind::Hibernate : TaskKind::Suspend;
}

// Any kind other than Shutdown or Hibernate, WakeEvent included, selects standby.
void TEditTaskForm::SetSuspendKind(TaskKind kind) {
  switch (kind) {
    case TaskKind::Shutdown:
      shutdown_->setChecked(true);
      break;
    case TaskKind::Hibernate:
      hibernate_->setChecked(true);
      break;
    default:
      standby_->setChecked(true);
      break;
  }
}

std::int32_t TEditTaskForm::IdleMinutes() const {
  return idle_->value();
}

void TEditTaskForm::SetIdleMinutes(std::int32_t minutes) {
  idle_->setValue(minutes);
}

bool TEditTaskForm::Repeat() const {
  return repeat_->isChecked();
}

void TEditTaskForm::SetRepeat(bool repeat) {
  repeat_->setChecked(repeat);
}

}  // namespace dw::ui
