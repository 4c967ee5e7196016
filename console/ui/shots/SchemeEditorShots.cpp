// The scheme windows: the scheme list, a scheme's settings with its day of tasks, the task dialog
// and the selection of schemes for the days of the week.
#include <QTabWidget>
#include <QTreeWidget>
#include <mutex>

#include "ShotConsole.h"
#include "Shots.h"
#include "ui/main/WindowPrompts.h"
#include "ui/schemes/SchemeEditorWindow.h"
#include "ui/schemes/SchemeSettingsDialog.h"
#include "ui/schemes/SelectSchemeDialog.h"
#include "ui/schemes/TaskDialog.h"

namespace dw::shots {
namespace {

// offset is minutes after midnight, so 7 * 60 + 30 is 7:30, matching the Office Day description.
// idle is passed unchanged to SetIdle.
struct TaskLine {
  std::int32_t offset;
  TaskKind kind;
  std::int32_t idle;
  bool repeat;
};

// Every scheme made here gets the same timeouts and idle-action flags, so the schemes differ only
// in name, description and tasks. The task kind is stored as a byte.
void addScheme(TMPManager& manager, const std::string& name, const std::string& description,
               const std::vector<TaskLine>& tasks) {
  auto scheme = manager.Catalogue().NewScheme();
  scheme->SetName(name);
  scheme->SetDescription(description);
  scheme->SetVideoTimeoutAC(600);
  scheme->SetVideoTimeoutDC(300);
  scheme->SetSpinDownTimeoutAC(1200);
  scheme->SetSpinDownTimeoutDC(600);
  scheme->SetStandbyHibernateAC(1800, 7200);
  scheme->SetStandbyHibernateDC(900, 3600);
  scheme->SetIdleActionFlagsAC(
      {PowerActionFlag::QueryAllowed, PowerActionFlag::UIAllowed, PowerActionFlag::LockConsole});
  for (const TaskLine& line : tasks) {
    TSchemeTask& task = scheme->Tasks().AddTask();
    task.SetOffset(line.offset);
    task.SetTaskType(static_cast<std::uint8_t>(line.kind));
    task.SetIdle(line.idle);
    task.SetRepeat(line.repeat);
  }
  // The error text from StoreNewScheme is not looked at.
  QString error;
  (void)manager.Catalogue().StoreNewScheme(std::move(scheme), error);
}

ShotRegistrar registrar("scheme-editor", [](ShotContext& shots) {
  ShotConsole console(false);
  TMPManager& manager = console.manager();
  // Office Day holds four tasks, Lab has none and Weekend has an empty description, so the list
  // shows schemes with and without them.
  addScheme(manager, "Office Day", "Weekdays: wake at 7:30, off in the evening",
            {{7 * 60 + 30, TaskKind::WakeEvent, 0, false},
             {12 * 60 + 30, TaskKind::Suspend, 15, false},
             {18 * 60 + 30, TaskKind::Hibernate, 10, true},
             {22 * 60, TaskKind::Shutdown, 30, true}});
  addScheme(manager, "Night Saver", "Standby after hours",
            {{19 * 60, TaskKind::Suspend, 20, true}});
  addScheme(manager, "Lab", "Always on", {});
  addScheme(manager, "Weekend", "", {{9 * 60, TaskKind::Shutdown, 60, true}});

  ui::MessageBoxPrompts prompts;
  ui::TPowerSchemesEditor editor(manager, prompts);
  editor.show();
  // The third top-level row is selected before the picture is taken.
  editor.List()->topLevelItem(2)->setSelected(true);
  shots.save(editor, QStringLiteral("scheme-editor"));
  editor.hide();

  // The editor has reloaded the schemes from the database.
  TPowerScheme& office = *manager.Catalogue().Schemes().FindByName("Office Day");
  ui::TEditPowerSchemeForm settings(prompts);
  settings.LoadScheme(office);
  // The third task row is selected, and the same office.Tasks().Item(2) is opened in the task
  // dialog below.
  settings.Frame().TaskList()->topLevelItem(2)->setSelected(true);
  shots.save(settings, QStringLiteral("scheme-settings-tasks"));
  // The tabs are found by object name. Index 1 of "pages" and then index 1 of its "windowsPages"
  // give the second and third pictures.
  settings.Frame().findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
  shots.save(settings, QStringLiteral("scheme-settings-timeouts"));
  settings.Frame().findChild<QTabWidget*>(QStringLiteral("windowsPages"))->setCurrentIndex(1);
  shots.save(settings, QStringLiteral("scheme-settings-advanced"));
  settings.hide();

  ui::TEditTaskForm task;
  task.LoadTask(*office.Tasks().Item(2));
  shots.save(task, QStringLiteral("scheme-task"));
  task.hide();

  // The ids are looked up by name, as they were assigned when the schemes were stored.
  const std::int32_t night = manager.Catalogue().Schemes().FindByName("Night Saver")->ID();
  const std::int32_t weekend = manager.Catalogue().Schemes().FindByName("Weekend")->ID();
  ui::TSelectSchemeForm everyDay(manager.Catalogue().Schemes());
  // Office Day is set on all seven days for the plain picture.
  everyDay.Preset(
      {office.ID(), office.ID(), office.ID(), office.ID(), office.ID(), office.ID(), office.ID()});
  shots.save(everyDay, QStringLiteral("select-scheme"));
  everyDay.hide();
  ui::TSelectSchemeForm daily(manager.Catalogue().Schemes());
  // Here the first four days use Office Day, the fifth Night Saver, the sixth Weekend and the
  // seventh -1, the value given to days without a scheme in the main window shot.
  daily.Preset({office.ID(), office.ID(), office.ID(), office.ID(), night, weekend, -1});
  shots.save(daily, QStringLiteral("select-scheme-daily"));
});

}  // namespace
}  // namespace dw::shots
