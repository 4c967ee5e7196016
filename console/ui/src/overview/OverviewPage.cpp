/*
 * Builds the console's overview page: a toolbar, a list of groups beside a tree of computers, and
 * context menus that share one set of actions. Selecting a group fills the computers model with
 * that group's computers. Every model or selection change re-runs UpdateActions, so the enabled
 * actions follow what is selected. Actions work on the selected computers or on every computer
 * shown for the group. They write records through the manager's registry, queue jobs through its
 * checks, then refresh the affected rows. makeLists must run before makeToolBar and makeMenus,
 * which use the toolbar and views it creates.
 */
#include "ui/overview/OverviewPage.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

#include "management/checks/OverviewStatus.h"
#include "management/computers/ComputerDeletion.h"
#include "management/manager/WorkManager.h"
#include "store/ConsoleSettings.h"
#include "ui/main/Resources.h"
#include "ui/main/WindowPrompts.h"
#include "ui/overview/OverviewModels.h"
#include "ui/overview/ProgressDialog.h"

namespace dw::ui {

namespace {

// The window takes no input and shows the hourglass while a loop over computers runs.
class WindowDisabled {
 public:
  // Disabling the whole window and restoring it in the destructor keeps the two paired even when a
  // loop leaves early. Copying is deleted so the override cursor, which Qt keeps as a stack, is
  // pushed and popped exactly once per object.
  explicit WindowDisabled(QWidget* window) : window_(window) {
    window_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WindowDisabled() {
    QApplication::restoreOverrideCursor();
    window_->setEnabled(true);
  }
  WindowDisabled(const WindowDisabled&) = delete;
  WindowDisabled& operator=(const WindowDisabled&) = delete;

 private:
  QWidget* window_;
};

void saveComputer(TMPManager& manager, TComputer& computer) {
  // A record that could not be written stays modified; the next save or the close writes it.
  (void)manager.Registry().Computers().Save(computer);
}

// Days are numbered 1 to 7; each is given kNoScheme, so the computer is left with no scheme on any
// day.
void clearDays(TComputer& computer) {
  for (int day = 1; day <= 7; ++day) {
    computer.SetDayScheme(day, TFireBirdComputer::kNoScheme);
  }
}

// Shared by DeleteComputers and DeleteGroup so both report a failed computer in the same one-line
// form.
QString NotDeletedText(const QString& name, const QString& error) {
  return TOverviewPage::tr("%1 could not be deleted: %2").arg(name, error);
}

}  // namespace

TOverviewPage::TOverviewPage(TMPManager& manager, WindowPrompts& prompts,
                             const ConsoleWindows& windows, QAction* editSchemes, QMenu* reports,
                             QWidget* parent)
    : QWidget(parent), manager_(manager), prompts_(prompts), windows_(windows) {
  InitResources();
  makeActions();
  makeLists();
  makeToolBar(editSchemes, reports);
  makeMenus();
  countsLabel_ = new QLabel(this);
  UpdateActions();
}

TOverviewPage::~TOverviewPage() = default;

void TOverviewPage::makeActions() {
  // A null icon name gives an action without an icon; a name maps to a resource, e.g. "find"
  // becomes ":/overview/find.svg". Each action is parented to the page and calls the given member
  // slot when triggered.
  const auto make = [this](const QString& caption, const char* icon, void (TOverviewPage::*run)()) {
    auto* action = new QAction(caption, this);
    if (icon) {
      action->setIcon(QIcon(QStringLiteral(":/overview/%1.svg").arg(QLatin1String(icon))));
    }
    connect(action, &QAction::triggered, this, run);
    return action;
  };
  actions_.FindPCsAction = make(tr("&Find my PCs"), "find", &TOverviewPage::FindPCs);
  actions_.InstallAgentAction = make(tr("Install Agent"), "install", &TOverviewPage::InstallAgent);
  actions_.RemoveAgentAction = make(tr("Remove Agent"), "remove", &TOverviewPage::RemoveAgent);
  actions_.DeleteComputerAction =
      make(tr("Delete Computer"), "delete", &TOverviewPage::DeleteComputers);
  actions_.ChangeSchemeAction = make(tr("Change Scheme"), "scheme", &TOverviewPage::ChangeScheme);
  actions_.CheckNowAction = make(tr("Apply Now"), "apply", &TOverviewPage::CheckNow);
  actions_.WakeNowAction = make(tr("Wake Now"), "wake", &TOverviewPage::WakeNow);
  actions_.HistoryAction =
      make(tr("PC Properties / Session History"), "history", &TOverviewPage::History);
  actions_.NewGroupAction = make(tr("New Group"), "newgroup", &TOverviewPage::NewGroup);
  actions_.ChangeSchemeForGroupAction =
      make(tr("Change Scheme for Group"), "groupscheme", &TOverviewPage::ChangeSchemeForGroup);
  actions_.CheckGroupNowAction =
      make(tr("Check Group Now"), "applygroup", &TOverviewPage::CheckGroupNow);
  actions_.DeleteGroupAction = make(tr("Delete Group"), "deletegroup", &TOverviewPage::DeleteGroup);
}

void TOverviewPage::makeLists() {
  groups_ = new TGroupsModel(manager_.Registry().Groups(), this);
  groupsView_ = new QTreeView;
  groupsView_->setModel(groups_);
  groupsView_->setRootIsDecorated(false);
  groupsView_->setSelectionMode(QAbstractItemView::SingleSelection);
  groupsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  groupsView_->setAcceptDrops(true);
  groupsView_->setDropIndicatorShown(true);
  // DropOnly with overwrite mode makes a drop land on a group row rather than between rows. Copy
  // as the default action stops the dragging view from removing the rows itself; DropOnGroup
  // removes moved computers from the list instead.
  groupsView_->setDragDropMode(QAbstractItemView::DropOnly);
  groupsView_->setDragDropOverwriteMode(true);
  groupsView_->setDefaultDropAction(Qt::CopyAction);
  groupsView_->setContextMenuPolicy(Qt::CustomContextMenu);
  groupsView_->setHeaderHidden(true);
  // After the drop has ended: moving the computers may show a message box.
  connect(groups_, &TGroupsModel::ComputersDropped, this, &TOverviewPage::DropOnGroup,
          Qt::QueuedConnection);
  // Choosing another group reloads the computers pane through ShowSelectedGroup.
  connect(groupsView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TOverviewPage::ShowSelectedGroup);

  computers_ = new TComputersModel(manager_, this);
  computersView_ = new QTreeView;
  computersView_->setModel(computers_);
  // Tree lines are drawn in the today's-scheme column; day rows sit as children under their
  // computer row.
  computersView_->setTreePosition(TComputersModel::kColumnTodaysScheme);
  computersView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  computersView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  computersView_->setDragEnabled(true);
  computersView_->setDragDropMode(QAbstractItemView::DragOnly);
  computersView_->setDefaultDropAction(Qt::CopyAction);
  computersView_->setUniformRowHeights(true);
  computersView_->setAlternatingRowColors(true);
  computersView_->setContextMenuPolicy(Qt::CustomContextMenu);
  computersView_->setSortingEnabled(true);
  computersView_->sortByColumn(TComputersModel::kColumnComputer, Qt::AscendingOrder);
  QHeaderView* header = computersView_->header();
  header->setSectionsMovable(true);
  header->setStretchLastSection(true);
  header->setMinimumSectionSize(20);
  // The blank first column keeps a fixed width; widenColumns skips it as well.
  header->setSectionResizeMode(TComputersModel::kColumnBlank, QHeaderView::Fixed);
  // Wide enough for a day row under its tree lines ("Wednesday: ...") and a date with time.
  const int widths[] = {20, 125, 110, 210, 150, 131};
  // Each index up to kColumnCount reads the widths array, so the array needs one entry per column.
  for (int column = 0; column < TComputersModel::kColumnCount; ++column) {
    header->resizeSection(column, widths[column]);
  }
  // The group actions depend on whether a group is selected and on how many computers are shown,
  // so changes in either model refresh the actions.
  for (QAbstractItemModel* model :
       {static_cast<QAbstractItemModel*>(computers_), static_cast<QAbstractItemModel*>(groups_)}) {
    connect(model, &QAbstractItemModel::modelReset, this, &TOverviewPage::UpdateActions);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TOverviewPage::UpdateActions);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TOverviewPage::UpdateActions);
  }
  connect(computersView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TOverviewPage::UpdateActions);

  auto* groupsBox = new QGroupBox(tr("Groups"));
  (new QVBoxLayout(groupsBox))->addWidget(groupsView_);
  auto* computersBox = new QGroupBox(tr("Computers"));
  (new QVBoxLayout(computersBox))->addWidget(computersView_);
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(groupsBox);
  splitter->addWidget(computersBox);
  // Extra width goes to the computers pane; the groups pane starts at 200 against 800.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 800});

  toolBar_ = new QToolBar(tr("Overview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(toolBar_);
  layout->addWidget(splitter, 1);
}

void TOverviewPage::makeToolBar(QAction* editSchemes, QMenu* reports) {
  toolBar_->setIconSize(QSize(32, 32));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolBar_->setMovable(false);
  toolBar_->addAction(actions_.InstallAgentAction);
  toolBar_->addAction(actions_.RemoveAgentAction);
  toolBar_->addSeparator();
  // Both extras are optional; without them the toolbar leaves out the entries and their
  // separators.
  if (editSchemes) {
    toolBar_->addAction(editSchemes);
    toolBar_->addSeparator();
  }
  toolBar_->addAction(actions_.NewGroupAction);
  toolBar_->addAction(actions_.ChangeSchemeForGroupAction);
  // The toolbar names the group check as what it does for the user.
  auto* applyToGroup =
      new QAction(actions_.CheckGroupNowAction->icon(), tr("Apply to Group Now"), this);
  // The copy forwards its trigger to the group-check action and mirrors its enabled state. The
  // constructor's UpdateActions runs after this, so the group action's first change of state
  // already reaches the copy.
  connect(applyToGroup, &QAction::triggered, actions_.CheckGroupNowAction, &QAction::trigger);
  connect(actions_.CheckGroupNowAction, &QAction::enabledChanged, applyToGroup,
          &QAction::setEnabled);
  toolBar_->addAction(applyToGroup);
  toolBar_->addSeparator();
  toolBar_->addAction(actions_.ChangeSchemeAction);
  toolBar_->addAction(actions_.CheckNowAction);
  toolBar_->addAction(actions_.WakeNowAction);
  if (reports) {
    toolBar_->addSeparator();
    // InstantPopup opens the reports menu on any click, since the button has no action of its own.
    auto* button = new QToolButton;
    button->setText(tr("Reports"));
    button->setIcon(QIcon(QStringLiteral(":/overview/reports.svg")));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(reports);
    toolBar_->addWidget(button);
  }
}

void TOverviewPage::makeMenus() {
  computersMenu_ = new QMenu(this);
  computersMenu_->addAction(actions_.InstallAgentAction);
  computersMenu_->addAction(actions_.RemoveAgentAction);
  computersMenu_->addSeparator();
  computersMenu_->addAction(actions_.DeleteComputerAction);
  computersMenu_->addSeparator();
  computersMenu_->addAction(actions_.ChangeSchemeAction);
  computersMenu_->addAction(actions_.CheckNowAction);
  computersMenu_->addAction(actions_.WakeNowAction);
  computersMenu_->addSeparator();
  computersMenu_->addAction(actions_.HistoryAction);
  connect(computersView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The requested point is relative to the view's viewport, so it is mapped from there to screen
    // coordinates.
    computersMenu_->popup(computersView_->viewport()->mapToGlobal(at));
  });

  groupsMenu_ = new QMenu(this);
  groupsMenu_->addAction(actions_.NewGroupAction);
  groupsMenu_->addAction(actions_.ChangeSchemeForGroupAction);
  groupsMenu_->addAction(actions_.CheckGroupNowAction);
  groupsMenu_->addSeparator();
  groupsMenu_->addAction(actions_.DeleteGroupAction);
  connect(groupsView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    groupsMenu_->popup(groupsView_->viewport()->mapToGlobal(at));
  });
}

// Selects the first group when there is one; the explicit ShowSelectedGroup also covers an empty
// list, where no selection signal fires and the computers pane must still be cleared and
// recounted.
void TOverviewPage::FillGroups() {
  groups_->Fill();
  if (groups_->rowCount() > 0) {
    groupsView_->setCurrentIndex(groups_->index(0));
    groupsView_->setFocus();
  }
  ShowSelectedGroup();
}

void TOverviewPage::Reload() {
  const TGroupInfo* selected = SelectedGroup();
  // The ID is read before Fill and used to find the same group again among the refilled rows; with
  // no selection it is -1.
  const qint64 selectedID = selected ? selected->GroupID() : -1;
  groups_->Fill();
  for (int row = 0; row < groups_->rowCount(); ++row) {
    if (groups_->GroupAt(groups_->index(row))->GroupID() == selectedID) {
      groupsView_->setCurrentIndex(groups_->index(row));
      break;
    }
  }
  // When the earlier group is not found again, the first group is selected instead.
  if (!SelectedGroup() && groups_->rowCount() > 0) {
    groupsView_->setCurrentIndex(groups_->index(0));
  }
  ShowSelectedGroup();
}

// The view allows single selection, so this is the one selected group or null when none is
// selected.
TGroupInfo* TOverviewPage::SelectedGroup() const {
  const QModelIndexList selected = groupsView_->selectionModel()->selectedRows();
  return selected.isEmpty() ? nullptr : groups_->GroupAt(selected.first());
}

void TOverviewPage::ShowSelectedGroup() {
  if (const TGroupInfo* group = SelectedGroup()) {
    computers_->ShowGroup(group->GroupID());
  } else {
    computers_->Clear();
  }
  UpdateActions();
  showCounts();
}

// Forwards model-wide and single-computer updates to the model and recounts the status line.
void TOverviewPage::ComputersChanged() {
  computers_->ComputersChanged();
  showCounts();
}

void TOverviewPage::ComputerChanged(const TComputer* computer) {
  computers_->ComputerChanged(computer);
  showCounts();
}

void TOverviewPage::showCounts() {
  // Counts only the computers currently in the model, judged against the manager's current time.
  countsLabel_->setText(StatusCountsText(CountStatuses(computers_->Computers()), manager_.Now()));
}

int TOverviewPage::selectedComputerRows() const {
  // Day rows that are selected count as rows too, so a computer plus one of its days gives 2.
  return static_cast<int>(computersView_->selectionModel()->selectedRows().size());
}

std::vector<TComputer*> TOverviewPage::SelectedPCs() const {
  std::vector<TComputer*> selected;
  const QItemSelectionModel& selection = *computersView_->selectionModel();
  // Only top-level rows under the root are checked, so a selected day row on its own adds no
  // computer; the result is in model row order.
  for (int row = 0; row < computers_->rowCount(); ++row) {
    if (selection.isRowSelected(row, {})) {
      selected.push_back(computers_->ComputerAt(computers_->index(row, 0)));
    }
  }
  return selected;
}

TComputer* TOverviewPage::firstSelectedComputer() const {
  QModelIndexList selected = computersView_->selectionModel()->selectedRows();
  if (selected.isEmpty()) {
    return nullptr;
  }
  // The first in list order: a day row follows its computer's row.
  std::sort(selected.begin(), selected.end(), [this](const QModelIndex& a, const QModelIndex& b) {
    // Day rows sort just after their computer: a computer at row 2 places as (2,0), its first day
    // row as (2,1), and a day row of computer 1 as (1,1), before both.
    const auto place = [this](const QModelIndex& index) {
      return computers_->IsDayRow(index) ? std::pair(index.parent().row(), index.row() + 1)
                                         : std::pair(index.row(), 0);
    };
    return place(a) < place(b);
  });
  return computers_->ComputerAt(selected.first());
}

void TOverviewPage::UpdateActions() {
  const int rows = selectedComputerRows();
  const TGroupInfo* group = SelectedGroup();
  // Actions tied to a window callback stay disabled when that callback is empty.
  actions_.FindPCsAction->setEnabled(static_cast<bool>(windows_.findPCs));
  for (QAction* action :
       {actions_.InstallAgentAction, actions_.RemoveAgentAction, actions_.DeleteComputerAction,
        actions_.CheckNowAction, actions_.WakeNowAction}) {
    action->setEnabled(rows >= 1);
  }
  actions_.ChangeSchemeAction->setEnabled(rows >= 1 && windows_.selectSchemes);
  // History needs exactly one selected row, counting day rows.
  actions_.HistoryAction->setEnabled(rows == 1 && windows_.pcHistory);
  actions_.NewGroupAction->setEnabled(true);
  actions_.ChangeSchemeForGroupAction->setEnabled(group && windows_.selectSchemes);
  // Checking a group needs at least one computer shown; the group with kUngroupedID can never be
  // deleted.
  actions_.CheckGroupNowAction->setEnabled(group && computers_->rowCount() > 0);
  actions_.DeleteGroupAction->setEnabled(group &&
                                         group->GroupID() != TFirebirdGroupList::kUngroupedID);
}

void TOverviewPage::FindPCs() {
  if (!windows_.findPCs) {
    return;
  }
  // Cleared before each scan; PCFound reads it for each computer reported and asks the scan to
  // stop once it is set.
  discoveryCancelled_ = false;
  // The scan window ends with what it found and added.
  windows_.findPCs(this, manager_, [this](const QString& name, const QString& ipAddress) {
    return PCFound(name, ipAddress);
  });
}

PCFoundAnswer TOverviewPage::PCFound(const QString& name, const QString& ipAddress) {
  if (discoveryCancelled_) {
    return PCFoundAnswer::StopScan;
  }
  // A computer already known is answered with Known and nothing else changes.
  auto [computer, added] = manager_.Registry().FoundComputer(name, ipAddress);
  if (added) {
    const TGroupInfo* group = SelectedGroup();
    // A new row is added to the pane only while the group with kUngroupedID is shown; other
    // groups' lists are left as they are.
    if (group && group->GroupID() == TFirebirdGroupList::kUngroupedID) {
      computersView_->scrollTo(computers_->AddComputer(computer));
    }
    // A check is queued for a new computer only once the settings have been loaded.
    if (manager_.Config().Settings().loaded) {
      (void)manager_.Checks().RequestCheck(computer);
    }
  }
  return added ? PCFoundAnswer::Added : PCFoundAnswer::Known;
}

void TOverviewPage::InstallAgent() {
  for (TComputer* computer : SelectedPCs()) {
    // Only computers whose install request was accepted have their rows refreshed.
    if (manager_.Checks().RequestInstall(computer)) {
      computers_->RefreshComputer(computer);
    }
  }
}

void TOverviewPage::RemoveAgent() {
  bool someBusy = false;
  // Each removal is a job: the loop only queues them.
  for (TComputer* computer : SelectedPCs()) {
    // Busy computers are skipped and reported in one notice after the loop.
    if (computer->isBusy()) {
      someBusy = true;
      continue;
    }
    // The schemes are cleared and sending is turned off before the removal is queued, and the
    // record is saved first so the change is stored.
    clearDays(*computer);
    computer->SetSchemesToSend(false);
    saveComputer(manager_, *computer);
    (void)manager_.Checks().RequestRemoveAgent(computer);
    computers_->RefreshComputer(computer);
  }
  if (someBusy) {
    prompts_.Information(tr("Some computers are busy performing actions or not responding"));
  }
}

void TOverviewPage::DeleteComputers() {
  // Day rows are dropped from the selection first, leaving only computer rows selected.
  QItemSelectionModel& selection = *computersView_->selectionModel();
  for (const QModelIndex& index : selection.selectedRows()) {
    if (computers_->IsDayRow(index)) {
      selection.select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
  }
  const std::vector<TComputer*> selected = SelectedPCs();
  bool someBusy = false;
  QStringList failures;
  {
    WindowDisabled disabled(window());
    TProgressForm progress(tr("Deleting Computer:"), this);
    progress.show();
    for (TComputer* computer : selected) {
      const QString name = computer->ComputerName();
      progress.ShowName(name);
      const ComputerDeletion deletion = DeleteComputer(manager_.Registry(), *computer);
      // Deleted computers lose their rows; the rest are deselected, so afterwards no processed
      // computer stays selected.
      if (deletion.outcome == ComputerDeletion::Outcome::Deleted) {
        // The record is gone: only its address is compared.
        computers_->RemoveComputer(computer);
        continue;
      }
      // Busy and failed computers are reported separately: busy ones in one notice, failures one
      // line each.
      someBusy = someBusy || deletion.outcome == ComputerDeletion::Outcome::Busy;
      if (deletion.outcome == ComputerDeletion::Outcome::Failed) {
        failures << NotDeletedText(name, deletion.error);
      }
      selection.select(computers_->IndexOf(computer),
                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
  }
  if (someBusy) {
    prompts_.Information(tr("Some computers are busy performing actions and could not be deleted"));
  }
  if (!failures.isEmpty()) {
    prompts_.Error(failures.join(QStringLiteral("\r\n")));
  }
}

void TOverviewPage::ChangeScheme() {
  applySchemes(SelectedPCs(), false);
}

void TOverviewPage::ChangeSchemeForGroup() {
  applySchemes(computers_->Computers(), true);
}

void TOverviewPage::applySchemes(const std::vector<TComputer*>& computers, bool forGroup) {
  if (!windows_.selectSchemes) {
    return;
  }
  // -1 marks each day as having no preset when no computer is selected; otherwise the first
  // selected computer's days fill the chooser, even for a group change.
  std::array<qint32, 7> preset{-1, -1, -1, -1, -1, -1, -1};
  if (const TComputer* first = firstSelectedComputer()) {
    for (int day = 1; day <= 7; ++day) {
      preset[static_cast<std::size_t>(day - 1)] = first->DayScheme(day);
    }
  }
  const std::optional<DaySchemeChoice> choice = windows_.selectSchemes(this, manager_, preset);
  // A cancelled chooser changes nothing.
  if (!choice) {
    return;
  }
  bool notAllRunAgent = false;
  for (TComputer* computer : computers) {
    // Computers without the agent are skipped and only counted for the notice.
    if (!computer->IsInstalled()) {
      notAllRunAgent = true;
      continue;
    }
    for (int day = 1; day <= 7; ++day) {
      // noScheme sets all seven days to kNoScheme and skips the notice below.
      computer->SetDayScheme(day, choice->noScheme
                                      ? TFireBirdComputer::kNoScheme
                                      : choice->days[static_cast<std::size_t>(day - 1)]);
    }
    saveComputer(manager_, *computer);
    computers_->RefreshComputer(computer);
  }
  if (choice->noScheme) {
    return;
  }
  // E.g. a group change with one PC lacking the agent gives four lines: two about the agent, the
  // group apply hint and the next-check line.
  QStringList lines;
  if (notAllRunAgent) {
    lines << tr("Not all the PCs you selected are running the Dozewell agent")
          << (forGroup ? tr("Please install the agent before setting a scheme")
                       : tr("Please install the agent before setting a scheme."));
  }
  lines << (forGroup
                ? tr("You can apply your changes immediately by clicking \"Apply to Group now\".")
                : tr("You can apply your changes immediately by clicking \"Apply Now\"."))
        << tr("Otherwise the PCs will be automatically updated during the next check.");
  prompts_.Information(lines.join(QStringLiteral("\r\n")));
}

void TOverviewPage::CheckNow() {
  checkNow(SelectedPCs());
}

void TOverviewPage::CheckGroupNow() {
  checkNow(computers_->Computers());
}

// Computers already queued or working are skipped; the others are marked disconnected with schemes
// to send, queued for a check and refreshed.
void TOverviewPage::checkNow(const std::vector<TComputer*>& computers) {
  bool someUnderWay = false;
  for (TComputer* computer : computers) {
    if (computer->State() == kQueued || computer->State() == kWorking) {
      someUnderWay = true;
      continue;
    }
    computer->SetState(kDisconnected);
    computer->SetSchemesToSend(true);
    (void)manager_.Checks().RequestCheck(computer);
    computers_->RefreshComputer(computer);
  }
  if (someUnderWay) {
    prompts_.Information(tr("One of more PCs are already being checked"));
  }
}

void TOverviewPage::WakeNow() {
  // All selected computers are passed together to the manager's wake handling.
  manager_.Wakes().WakeNow(SelectedPCs());
}

void TOverviewPage::History() {
  TComputer* computer = firstSelectedComputer();
  if (computer && windows_.pcHistory) {
    windows_.pcHistory(this, manager_, *computer);
  }
}

void TOverviewPage::NewGroup() {
  // Asks again after a duplicate name; a cancelled or blank answer ends without a group, and a
  // failed store reports the registry's last error.
  for (;;) {
    const std::optional<QString> name = prompts_.AskText(tr("New Group"), tr("Enter Group Name"));
    if (!name || name->trimmed().isEmpty()) {
      return;
    }
    if (manager_.Registry().Groups().FindGroupByName(*name)) {
      prompts_.Information(tr("That group already exists"));
      continue;
    }
    TGroupInfo* group = manager_.Registry().Groups().AddGroup(*name);
    if (!group) {
      prompts_.Error(
          tr("The group could not be stored: %1").arg(manager_.Registry().Groups().LastError()));
      return;
    }
    // The new row is scrolled into view, then a hint about dragging PCs into the group is shown
    // through ShowOnce with the "NewGroupInfo" key and the settings file in the data folder.
    groupsView_->scrollTo(groups_->AddGroup(group));
    ShowOnce(manager_.Environment().dataFolder + QString::fromLatin1(kSettingsFile),
             tr("You can organise your PCs by dragging them from any group into your new group"),
             QStringLiteral("NewGroupInfo"), [this](const QString& message, bool doNotShowAgain) {
               return prompts_.InformationOnce(message, doNotShowAgain);
             });
    return;
  }
}

void TOverviewPage::DeleteGroup() {
  const TGroupInfo* group = SelectedGroup();
  if (!group) {
    return;
  }
  // The ID is kept apart from the pointer, which is also handed to the model when the group row is
  // removed.
  const qint64 groupID = group->GroupID();
  GroupDeletion deletion;
  {
    WindowDisabled disabled(window());
    TProgressForm progress(tr("Deleting Computer:"), this);
    progress.show();
    bool rowRemoved = false;
    // The three callbacks show each computer's name in the progress form, remove each deleted
    // computer's row and remove the group's row.
    deletion = dw::DeleteGroup(
        manager_.Registry(), groupID,
        {[&progress](const TComputer& computer) { progress.ShowName(computer.ComputerName()); },
         [this](const TComputer* computer) { computers_->RemoveComputer(computer); },
         [&] { rowRemoved = groups_->RemoveGroup(group); }});
    // The database kept the group: its row comes back, selected as it was.
    if (rowRemoved && !deletion.groupDeleted) {
      if (TGroupInfo* kept = manager_.Registry().Groups().FindGroupById(groupID)) {
        groupsView_->setCurrentIndex(groups_->AddGroup(kept));
      }
    }
  }
  if (!deletion.busy.empty()) {
    prompts_.Information(tr("Some PCs are currently being checked and could not be deleted"));
  }
  QStringList failures;
  for (const auto& [name, error] : deletion.failed) {
    failures << NotDeletedText(name, error);
  }
  if (!deletion.groupError.isEmpty()) {
    failures << tr("The group could not be deleted: %1").arg(deletion.groupError);
  }
  if (!failures.isEmpty()) {
    prompts_.Error(failures.join(QStringLiteral("\r\n")));
  }
  // After busy computers or failures the current selection is left as it is; only a full success
  // moves to the first group.
  if (!deletion.busy.empty() || !failures.isEmpty()) {
    return;
  }
  if (groups_->rowCount() > 0) {
    groupsView_->setCurrentIndex(groups_->index(0));
    groupsView_->setFocus();
  }
  ShowSelectedGroup();
}

void TOverviewPage::DropOnGroup(bool onGroup, qint64 groupID) {
  // onGroup false means the drop did not land on a group name, so only a hint is shown.
  if (!onGroup) {
    prompts_.Information(
        tr("To move computers between groups, drag the computers\r\nonto the "
           "name of the appropriate group"));
    return;
  }
  const TGroupInfo* shown = SelectedGroup();
  // Dropping onto the group already shown changes nothing.
  if (shown && shown->GroupID() == groupID) {
    return;
  }
  // The selection is read once before any row is removed, since removing rows changes it; all
  // records are saved before any row goes.
  const std::vector<TComputer*> moving = SelectedPCs();
  for (TComputer* computer : moving) {
    computer->SetGroupID(groupID);
    saveComputer(manager_, *computer);
  }
  for (TComputer* computer : moving) {
    computers_->RemoveComputer(computer);
  }
}

void TOverviewPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  widenColumns();
}

void TOverviewPage::widenColumns() {
  QHeaderView* header = computersView_->header();
  constexpr int columns = TComputersModel::kColumnCount;
  // The share is the viewport width over the column count, rounded, minus one: 1000 pixels over 6
  // columns gives lround(166.67) = 167, minus 1 = 166.
  const int fair =
      static_cast<int>(std::lround(computersView_->viewport()->width() / double(columns))) - 1;
  // Columns after the fixed blank one are widened to that share when narrower and never narrowed.
  for (int column = 1; column < columns; ++column) {
    if (header->sectionSize(column) < fair) {
      header->resizeSection(column, fair);
    }
  }
}

}  // namespace dw::ui
