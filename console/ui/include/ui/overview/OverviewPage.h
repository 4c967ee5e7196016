#pragma once

#include <QWidget>
#include <vector>

#include "ui/main/ConsoleWindows.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QTreeView;

namespace dw {
class TMPManager;
class TComputer;
class TGroupInfo;
}  // namespace dw

namespace dw::ui {

class TComputersModel;
class TGroupsModel;
class WindowPrompts;

// The actions of the overview page, with the captions the toolbar and menus show.
struct OverviewActions {
  QAction* FindPCsAction = nullptr;
  QAction* InstallAgentAction = nullptr;
  QAction* RemoveAgentAction = nullptr;
  QAction* DeleteComputerAction = nullptr;
  QAction* ChangeSchemeAction = nullptr;
  QAction* CheckNowAction = nullptr;
  QAction* WakeNowAction = nullptr;
  QAction* HistoryAction = nullptr;
  QAction* NewGroupAction = nullptr;
  QAction* ChangeSchemeForGroupAction = nullptr;
  QAction* CheckGroupNowAction = nullptr;
  QAction* DeleteGroupAction = nullptr;
};

// The "Overview" page of the network mode: the Groups list, the Computers list of the selected
// group, the toolbar and the actions on PCs and groups. Every action is one method here.
class TOverviewPage : public QWidget {
  Q_OBJECT

 public:
  // editSchemes and reports are the main window's, shown on the page's toolbar.
  TOverviewPage(TMPManager& manager, WindowPrompts& prompts, const ConsoleWindows& windows,
                QAction* editSchemes, QMenu* reports, QWidget* parent = nullptr);
  ~TOverviewPage() override;

  // After the work manager started: every group, "Ungrouped Computers" selected and shown.
  void FillGroups();
  // The selected group's computers again (none without a selected group).
  void ShowSelectedGroup();
  // Groups and computers again from the records, the selected group kept where it still is.
  void Reload();
  // Repaints the Computers list from the records.
  void ComputersChanged();
  // Repaints the computer's row alone.
  void ComputerChanged(const TComputer* computer);
  // Enables each action by the selection of the lists.
  void UpdateActions();

  // The actions.
  void FindPCs();
  void InstallAgent();
  void RemoveAgent();
  void DeleteComputers();
  void ChangeScheme();
  void CheckNow();
  void WakeNow();
  void History();
  void NewGroup();
  void ChangeSchemeForGroup();
  void CheckGroupNow();
  void DeleteGroup();
  // The found-PC callback of the discovery scan.
  PCFoundAnswer PCFound(const QString& name, const QString& ipAddress);
  // Asks a running discovery scan to stop at its next PC.
  void CancelDiscovery() { discoveryCancelled_ = true; }
  // The selected PCs were dropped on a group (onGroup false: elsewhere in the Groups list).
  void DropOnGroup(bool onGroup, qint64 groupID);

  [[nodiscard]] const OverviewActions& Actions() const { return actions_; }
  [[nodiscard]] QTreeView& ComputersView() const { return *computersView_; }
  [[nodiscard]] QTreeView& GroupsView() const { return *groupsView_; }
  [[nodiscard]] TComputersModel& ComputersModel() const { return *computers_; }
  [[nodiscard]] TGroupsModel& GroupsModel() const { return *groups_; }
  [[nodiscard]] QMenu& ComputersMenu() const { return *computersMenu_; }
  [[nodiscard]] QToolBar& ToolBar() const { return *toolBar_; }
  // The counts of the listed computers by state, for the window's status bar.
  [[nodiscard]] QLabel& CountsLabel() const { return *countsLabel_; }
  // The selected group; null when none is.
  [[nodiscard]] TGroupInfo* SelectedGroup() const;
  // The selected top-level rows' computers, in list order (day rows left out).
  [[nodiscard]] std::vector<TComputer*> SelectedPCs() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void makeActions();
  void showCounts();
  void makeLists();
  void makeToolBar(QAction* editSchemes, QMenu* reports);
  void makeMenus();
  [[nodiscard]] int selectedComputerRows() const;
  [[nodiscard]] TComputer* firstSelectedComputer() const;
  // Deletes one computer as the delete actions do; false when it is busy and stays.
  void applySchemes(const std::vector<TComputer*>& computers, bool forGroup);
  void checkNow(const std::vector<TComputer*>& computers);
  void widenColumns();

  TMPManager& manager_;
  WindowPrompts& prompts_;
  const ConsoleWindows& windows_;
  OverviewActions actions_;
  TComputersModel* computers_ = nullptr;
  TGroupsModel* groups_ = nullptr;
  QTreeView* computersView_ = nullptr;
  QTreeView* groupsView_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* countsLabel_ = nullptr;
  QMenu* computersMenu_ = nullptr;
  QMenu* groupsMenu_ = nullptr;
  bool discoveryCancelled_ = false;
};

}  // namespace dw::ui
