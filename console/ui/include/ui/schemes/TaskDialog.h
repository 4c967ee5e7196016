#pragma once

#include <QDialog>
#include <cstdint>

#include "shared/uSchemeTasks.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace dw::ui {

// "Edit Task": one power task of a scheme. The caller loads a task (or leaves the new-task
// defaults: wake at 17:30, 5 idle minutes, standby), shows it modally and reads the controls.
class TEditTaskForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEditTaskForm(QWidget* parent = nullptr);

  void LoadTask(const TSchemeTask& task);

  // Minutes after midnight.
  [[nodiscard]] std::int32_t Offset() const;
  void SetOffset(std::int32_t minutes);
  [[nodiscard]] bool IsWake() const;
  void SetWake(bool wake);
  // The suspend type chosen: shut down, hibernate or standby.
  [[nodiscard]] TaskKind SuspendKind() const;
  void SetSuspendKind(TaskKind kind);
  [[nodiscard]] std::int32_t IdleMinutes() const;
  void SetIdleMinutes(std::int32_t minutes);
  [[nodiscard]] bool Repeat() const;
  void SetRepeat(bool repeat);
  // The kind the choices give: wake, or the suspend type.
  [[nodiscard]] TaskKind Kind() const { return IsWake() ? TaskKind::WakeEvent : SuspendKind(); }

  [[nodiscard]] QGroupBox* SuspendGroup() const { return suspendGroup_; }

 private:
  QTimeEdit* time_;
  QRadioButton* wake_;
  QRadioButton* suspend_;
  QGroupBox* suspendGroup_;
  QSpinBox* idle_;
  QRadioButton* shutdown_;
  QRadioButton* hibernate_;
  QRadioButton* standby_;
  QCheckBox* repeat_;
};

}  // namespace dw::ui
