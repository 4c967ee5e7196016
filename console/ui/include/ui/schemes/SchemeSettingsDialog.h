#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "shared/uPowerSchemes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace dw {

class UserPrompts;

}  // namespace dw

namespace dw::ui {

class DayTaskStrip;
class TEditTaskForm;

// One entry of a timeout list: its caption and its value in seconds (0 = never).
struct TimeoutChoice {
  const char* caption;
  std::uint32_t seconds;
};

// The Windows timeouts a scheme edits, each with a list per power source.
enum class TimeoutSetting { Monitor, HardDisk, Standby, Hibernate };
enum class PowerSource { PluggedIn, Batteries };

// The table every timeout list is built from: fifteen choices, then "Never".
[[nodiscard]] const std::array<TimeoutChoice, 16>& TimeoutChoices();
// "After 6 hours", which a hibernate list holds only when a standby or hibernate time needs it.
[[nodiscard]] const TimeoutChoice& SixHoursChoice();

// The settings of one scheme: its power tasks (with the day strip), its Windows timeouts and its
// advanced suspend flags. Every change is written into the loaded scheme at once.
class TEditPowerSchemeFrame : public QWidget {
  Q_OBJECT

 public:
  // Shows the task dialog modally; true for OK. Tests answer it without a modal loop.
  using TaskDialogRunner = std::function<bool(TEditTaskForm&)>;

  TEditPowerSchemeFrame(UserPrompts& prompts, QWidget* parent = nullptr);

  // The scheme stays the caller's and must outlive the frame or the next load.
  void LoadScheme(TPowerScheme& scheme);
  [[nodiscard]] bool Modified() const { return modified_; }
  void SetTaskDialogRunner(TaskDialogRunner runner) { runTaskDialog_ = std::move(runner); }

  [[nodiscard]] QComboBox* TimeoutList(TimeoutSetting setting, PowerSource source) const;
  [[nodiscard]] QCheckBox* AdvancedFlagBox(PowerActionFlag flag) const;
  [[nodiscard]] QTreeWidget* TaskList() const { return taskList_; }
  [[nodiscard]] DayTaskStrip* Strip() const { return strip_; }

 public slots:
  void AddTask();
  void EditTask();
  void DeleteTask();

 signals:
  void Changed();

 private:
  struct SourceLists {
    QComboBox* monitor;
    QComboBox* hardDisk;
    QComboBox* standby;
    QComboBox* hibernate;
  };

  QWidget* buildTasksPage();
  QWidget* buildStandardPage();
  QWidget* buildAdvancedPage();
  void loadStandbyHibernate(PowerSource source);
  void standbyChosen(PowerSource source);
  void recordStandbyHibernate(PowerSource source);
  void timeoutChosen(TimeoutSetting setting, PowerSource source);
  void advancedFlagChanged(PowerActionFlag flag, bool ticked);
  void showAdvancedFlags();
  void fillTaskList(const TSchemeTask* selected = nullptr);
  // Writes the dialog's choices into the task; the repeat flag only for a suspend task.
  void applyTaskForm(const TEditTaskForm& form, TSchemeTask& task) const;
  [[nodiscard]] bool timeTakenByOther(std::int32_t offset, const TSchemeTask* task) const;
  [[nodiscard]] TSchemeTask* selectedTask() const;
  void updateTaskButtons();
  void changed();

  UserPrompts& prompts_;
  TPowerScheme* scheme_ = nullptr;
  std::array<SourceLists, 2> lists_{};
  std::array<QCheckBox*, 6> flagBoxes_{};
  std::array<PowerActionFlag, 6> flagOfBox_{};
  std::vector<QLabel*> queryExplanations_;
  QTabWidget* pages_;
  QTabWidget* windowsPages_;
  QTreeWidget* taskList_;
  DayTaskStrip* strip_;
  QPushButton* addTask_;
  QPushButton* editTask_;
  QPushButton* deleteTask_;
  TaskDialogRunner runTaskDialog_;
  bool modified_ = false;
  int updating_ = 0;  // controls being filled by the frame itself, not chosen by the user
};

// "Edit Power Settings": name, description and the settings frame of one scheme. OK needs a
// name.
class TEditPowerSchemeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEditPowerSchemeForm(UserPrompts& prompts, QWidget* parent = nullptr);

  // Fills the name and description boxes and the frame; the scheme stays the caller's.
  void LoadScheme(TPowerScheme& scheme);
  [[nodiscard]] QString Name() const;
  [[nodiscard]] QString Description() const;
  void SetName(const QString& name);
  void SetDescription(const QString& description);
  [[nodiscard]] TEditPowerSchemeFrame& Frame() const { return *frame_; }

  void accept() override;

 private:
  UserPrompts& prompts_;
  QLineEdit* name_;
  QLineEdit* description_;
  TEditPowerSchemeFrame* frame_;
};

}  // namespace dw::ui
