// The network overview page: its lists over the computer records and its actions.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <mutex>

#include "RunOnStore.h"
#include "UiFixture.h"
#include "ui/overview/OverviewModels.h"
#include "ui/overview/OverviewPage.h"

namespace dw::ui {
namespace {

using testing::ConsoleFixture;

// The text the status column appends to a problem, pointing the user to the session history.
const QString kSeeHistory = QStringLiteral("Right-click for the session history");

class OverviewTest : public ConsoleFixture {
 protected:
  // The manager starts before the page is built on it. pcHistory only records names, so
  // HistoryAction can be checked without opening a window.
  void SetUp() override {
    manager_ = std::make_unique<TMPManager>(office_.consoleHost(), managerOptions());
    ASSERT_TRUE(manager_->Start()) << manager_->StartError().toStdString();
    windows_.pcHistory = [this](QWidget*, TMPManager&, TComputer& computer) {
      historyShown_.push_back(computer.ComputerName());
    };
    page_ = std::make_unique<TOverviewPage>(*manager_, prompts_, windows_, nullptr, nullptr);
    // The tester checks the computers model on every change; in Warning mode it reports problems
    // as warnings instead of aborting.
    computersTester_ = std::make_unique<QAbstractItemModelTester>(
        &page_->ComputersModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    page_->FillGroups();
  }
  // Tests leave records busy, for example on kOpConnecting; each record is put back to kOpIdle
  // before the fixture goes.
  void TearDown() override {
    for (int i = 0; i < manager_->Registry().ComputerCount(); ++i) {
      manager_->Registry().Computer(i)->SetOperation(kOpIdle);
    }
  }

  TComputer* addPC(const QString& name, qint64 group = TFirebirdGroupList::kUngroupedID) {
    auto [computer, added] = manager_->Registry().FoundComputer(name, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(added);
    computer->SetGroupID(group);
    EXPECT_TRUE(manager_->Registry().Computers().Save(*computer));
    return computer;
  }
  // StoreNewScheme gives -1 and fills error on failure; the description is the name plus "
  // description", which the tooltip checks read back.
  qint32 addScheme(const std::string& name) {
    auto scheme = manager_->Catalogue().NewScheme();
    scheme->SetName(name);
    scheme->SetDescription(name + " description");
    QString error;
    const qint32 id = manager_->Catalogue().StoreNewScheme(std::move(scheme), error);
    EXPECT_NE(id, -1) << error.toStdString();
    return id;
  }
  qint64 addGroup(const QString& name) {
    TGroupInfo* group = manager_->Registry().Groups().AddGroup(name);
    EXPECT_NE(group, nullptr);
    return group->GroupID();
  }
  // Searches the groups model row by row for the id and makes that row current in the groups view,
  // as a user's click would; an unknown id fails the test.
  void selectGroup(qint64 id) {
    TGroupsModel& groups = page_->GroupsModel();
    for (int row = 0; row < groups.rowCount(); ++row) {
      if (groups.GroupAt(groups.index(row))->GroupID() == id) {
        page_->GroupsView().setCurrentIndex(groups.index(row));
        return;
      }
    }
    ADD_FAILURE() << "no group " << id;
  }
  // Replaces the selection with the given rows, each selected whole; a day row's index selects
  // that day row alone, without its PC.
  void select(const std::vector<QModelIndex>& rows) {
    QItemSelectionModel& selection = *page_->ComputersView().selectionModel();
    selection.clearSelection();
    for (const QModelIndex& row : rows) {
      selection.select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // IndexOf finds a computer's row wherever sorting put it; column picks the cell.
  QModelIndex rowOf(const TComputer* computer, int column = 0) const {
    return page_->ComputersModel().IndexOf(computer, column);
  }
  QVariant cell(const TComputer* computer, int column, int role = Qt::DisplayRole) const {
    return rowOf(computer, column).data(role);
  }
  // True when any message shown so far equals the text exactly.
  bool shown(const QString& message) const {
    return std::find(prompts_.messages.begin(), prompts_.messages.end(), message) !=
           prompts_.messages.end();
  }

  std::unique_ptr<TMPManager> manager_;
  ConsoleWindows windows_;
  std::unique_ptr<TOverviewPage> page_;
  std::unique_ptr<QAbstractItemModelTester> computersTester_;
  std::vector<QString> historyShown_;
};

// Icons are compared as rendered 16×16 images.
QImage imageOf(const QVariant& icon) {
  return icon.value<QIcon>().pixmap(16, 16).toImage();
}

TEST_F(OverviewTest, StatusColumnFollowsTheRecordAndRepaintsWithoutRebuildingRows) {
  enum class Icon { None, Busy, Warning };
  struct Case {
    const char* name;
    std::function<void(TComputer&)> setUp;
    QString text;  // empty: the record's own status text
    Icon icon;
  };
  // Times as a British office reads them: "14:54", "12/12/2026 14:54".
  const QLocale before;
  // The locale in effect before is kept in before and set back at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  // today is the date part of the manager's clock; encodeTime gives a time of day as a fraction,
  // wrapped in an optional, which is added to it.
  const DateTime today = dateOf(manager_->Now());
  const DateTime at1454 = *encodeTime(14, 54, 0, 0);
  const DateTime at1800 = *encodeTime(18, 0, 0, 0);
  // Yesterday written as dd/MM/yyyy: a time on an earlier day is shown with its date.
  const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
  // Each case gives its set-up, the expected text (empty meaning the record's StatusText) and the
  // icon.
  const Case cases[] = {
      {"queued", [](TComputer& pc) { pc.SetState(kQueued), pc.SetOperation(kOpConnecting); },
       QStringLiteral("Queued (Connecting)"), Icon::Busy},
      {"working", [](TComputer& pc) { pc.SetState(kWorking); }, {}, Icon::Busy},
      {"to send", [](TComputer& pc) { pc.SetSchemesToSend(true); },
       QStringLiteral("Waiting to apply scheme"), Icon::None},
      {"to send after an error",
       [](TComputer& pc) {
         pc.SetSchemesToSend(true);
         pc.TFireBirdComputer::SetLastError(QStringLiteral("refused"));
       },
       QStringLiteral("Problem applying scheme: ") + kSeeHistory, Icon::Warning},
      {"applied", [](TComputer& pc) { pc.SetIsInstalled(true); }, QStringLiteral("Scheme applied"),
       Icon::None},
      {"error without agent",
       [](TComputer& pc) { pc.TFireBirdComputer::SetLastError(QStringLiteral("no answer")); },
       QStringLiteral("Problem occurred: ") + kSeeHistory, Icon::None},
      {"nothing known", [](TComputer&) {}, QStringLiteral("Unknown"), Icon::None},
      // A PC that stopped answering says so, whatever the last good check left behind.
      {"not responding since today",
       [&](TComputer& pc) {
         pc.SetIsInstalled(true);
         // SetNotResponding takes the time the PC stopped answering and, second, the time its
         // power task put it to sleep, 0 meaning none.
         pc.SetNotResponding({today + at1454, 0});
       },
       QStringLiteral("Not responding since 14:54"), Icon::Warning},
      {"not responding with the week waiting",
       [&](TComputer& pc) {
         pc.SetSchemesToSend(true);
         pc.SetNotResponding({today - 1 + at1454, 0});
       },
       QStringLiteral("Not responding since %1 14:54").arg(yesterday), Icon::Warning},
      {"asleep by its power task",
       [&](TComputer& pc) {
         pc.SetIsInstalled(true);
         // Here the sleep time, 18:00, comes before the 18:30 it stopped answering; the status
         // names 18:00 and says Dozewell suspended it.
         pc.SetNotResponding({today + *encodeTime(18, 30, 0, 0), today + at1800});
       },
       QStringLiteral("Asleep since 18:00 (suspended by Dozewell)"), Icon::Warning},
      {"checked while not responding",
       [&](TComputer& pc) {
         pc.SetNotResponding({today + at1454, 0});
         // A queued check wins over not responding: the status shows the check with the busy icon.
         pc.SetState(kQueued), pc.SetOperation(kOpConnecting);
       },
       QStringLiteral("Queued (Connecting)"), Icon::Busy},
  };
  TComputer* pc = addPC(QStringLiteral("PC01"));
  page_->ShowSelectedGroup();
  QSignalSpy changed(&page_->ComputersModel(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&page_->ComputersModel(), &QAbstractItemModel::modelReset);
  QSignalSpy removed(&page_->ComputersModel(), &QAbstractItemModel::rowsRemoved);
  const QImage busy = QIcon(QStringLiteral(":/overview/busy.svg")).pixmap(16, 16).toImage();
  const QImage warning = QIcon(QStringLiteral(":/overview/warning.svg")).pixmap(16, 16).toImage();
  // Every field a case can set is reset first, so no case inherits the previous one's state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc->SetState(kDisconnected);
    pc->SetOperation(kOpIdle);
    pc->SetSchemesToSend(false);
    pc->SetIsInstalled(false);
    pc->TFireBirdComputer::SetLastError({});
    pc->SetNotResponding({});
    c.setUp(*pc);
    changed.clear();
    // Each ComputersChanged sends exactly one dataChanged, and reset and removed stay at 0 over
    // all cases, so rows are repainted in place.
    page_->ComputersChanged();
    EXPECT_EQ(changed.count(), 1);

    const QString expected = c.text.isEmpty() ? pc->StatusText() : c.text;
    EXPECT_EQ(cell(pc, TComputersModel::kColumnStatus).toString(), expected);
    EXPECT_EQ(cell(pc, TComputersModel::kColumnStatus, Qt::ToolTipRole).toString(), expected);
    const QVariant icon = cell(pc, TComputersModel::kColumnStatus, Qt::DecorationRole);
    switch (c.icon) {
      case Icon::None:
        EXPECT_FALSE(icon.isValid());
        break;
      case Icon::Busy:
        EXPECT_EQ(imageOf(icon), busy);
        break;
      case Icon::Warning:
        EXPECT_EQ(imageOf(icon), warning);
        break;
    }
  }
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(removed.count(), 0);
  QLocale::setDefault(before);
}

TEST_F(OverviewTest, DayRowsAppearWhenTheDaysDifferAndGoWhenTheyAreEqualAgain) {
  const qint32 office = addScheme("Office");
  const qint32 weekend = addScheme("Weekend");
  TComputer* pc = addPC(QStringLiteral("PC01"));
  // With the same scheme every day there are no child rows, and the PC's own row shows the scheme
  // with its description as tooltip.
  for (int day = 1; day <= 7; ++day) {
    pc->SetDayScheme(day, office);
  }
  page_->ShowSelectedGroup();
  TComputersModel& model = page_->ComputersModel();
  EXPECT_EQ(model.rowCount(rowOf(pc)), 0);
  EXPECT_EQ(cell(pc, TComputersModel::kColumnTodaysScheme).toString(), QStringLiteral("Office"));
  EXPECT_EQ(cell(pc, TComputersModel::kColumnTodaysScheme, Qt::ToolTipRole).toString(),
            QStringLiteral("Office description"));

  // Saturday (6) and Sunday (7) now differ from the rest, so the PC gets seven child rows, one per
  // day, Monday first.
  pc->SetDayScheme(6, weekend);
  pc->SetDayScheme(7, TFireBirdComputer::kNoScheme);
  page_->ComputersChanged();
  ASSERT_EQ(model.rowCount(rowOf(pc)), 7);
  // Day d is child row d - 1 of the PC's row.
  const auto dayRow = [&](int day) {
    return model.index(day - 1, TComputersModel::kColumnTodaysScheme, rowOf(pc));
  };
  EXPECT_EQ(dayRow(1).data().toString(), QStringLiteral("Monday: Office"));
  EXPECT_EQ(dayRow(6).data().toString(), QStringLiteral("Saturday: Weekend"));
  EXPECT_EQ(dayRow(7).data().toString(), QStringLiteral("Sunday: None"));
  EXPECT_EQ(dayRow(7).data(Qt::ToolTipRole).toString(),
            QStringLiteral("The power settings on this PC will not be changed"));
  // ComputerAt on a day row gives its parent's computer.
  EXPECT_TRUE(model.IsDayRow(dayRow(1)));
  EXPECT_EQ(model.ComputerAt(dayRow(1)), pc);

  // All seven days set to kNoScheme are equal again, so the child rows go and the row shows
  // "None".
  for (int day = 1; day <= 7; ++day) {
    pc->SetDayScheme(day, TFireBirdComputer::kNoScheme);
  }
  page_->ComputersChanged();
  EXPECT_EQ(model.rowCount(rowOf(pc)), 0);
  EXPECT_EQ(cell(pc, TComputersModel::kColumnTodaysScheme).toString(), QStringLiteral("None"));
  EXPECT_EQ(cell(pc, TComputersModel::kColumnTodaysScheme, Qt::ToolTipRole).toString(),
            QStringLiteral("The power settings on this PC will not be changed"));
}

// A check's notification names its record: the list repaints that row alone, wherever sorting
// put it, and passes over a record it does not list.
TEST_F(OverviewTest, OneRecordsChangeRepaintsItsOwnRowAlone) {
  const qint32 office = addScheme("Office");
  const qint32 weekend = addScheme("Weekend");
  TComputer* first = addPC(QStringLiteral("PC01"));
  TComputer* second = addPC(QStringLiteral("PC02"));
  TComputer* third = addPC(QStringLiteral("PC03"));
  page_->ShowSelectedGroup();
  TComputersModel& model = page_->ComputersModel();
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Turns each recorded dataChanged into its first and last row and clears the spy, so each call
  // sees only what came since the last.
  const auto repaintedRows = [&] {
    std::vector<std::pair<int, int>> rows;
    for (const auto& signal : changed) {
      rows.emplace_back(signal[0].toModelIndex().row(), signal[1].toModelIndex().row());
    }
    changed.clear();
    return rows;
  };
  using Rows = std::vector<std::pair<int, int>>;

  // Ascending by name PC02 is row 1; sorted descending, PC01 moves to row 2, and its notification
  // repaints that row.
  page_->ComputerChanged(second);
  EXPECT_EQ(repaintedRows(), (Rows{{1, 1}}));
  model.sort(TComputersModel::kColumnComputer, Qt::DescendingOrder);
  changed.clear();
  page_->ComputerChanged(first);
  EXPECT_EQ(repaintedRows(), (Rows{{2, 2}}));

  for (int day = 1; day <= 7; ++day) {
    second->SetDayScheme(day, day < 6 ? office : weekend);
  }
  // One record's notification also adds its seven day rows once its days differ.
  page_->ComputerChanged(second);
  EXPECT_EQ(model.rowCount(rowOf(second)), 7);

  // Taken out of the list but still a record: its notification repaints nothing.
  model.RemoveComputer(third);
  changed.clear();
  page_->ComputerChanged(third);
  EXPECT_TRUE(repaintedRows().empty());
}

TEST_F(OverviewTest, ActionsFollowTheSelectionAndDayRowsAloneChangeNothing) {
  const qint32 office = addScheme("Office");
  TComputer* pc = addPC(QStringLiteral("PC01"));
  TComputer* other = addPC(QStringLiteral("PC02"));
  pc->SetDayScheme(1, office);
  const qint64 lab = addGroup(QStringLiteral("Lab"));
  page_->FillGroups();
  const OverviewActions& actions = page_->Actions();
  // The actions that need at least one selected PC.
  const std::vector<QAction*> onPCs = {actions.InstallAgentAction, actions.RemoveAgentAction,
                                       actions.DeleteComputerAction, actions.CheckNowAction,
                                       actions.WakeNowAction};

  // "Ungrouped Computers" is selected and has two PCs, none selected.
  for (QAction* action : onPCs) {
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  }
  // "Ungrouped Computers" can take a new group and a group check, as it holds PCs, but cannot be
  // deleted.
  EXPECT_TRUE(actions.NewGroupAction->isEnabled());
  EXPECT_TRUE(actions.CheckGroupNowAction->isEnabled());
  EXPECT_FALSE(actions.DeleteGroupAction->isEnabled());
  EXPECT_FALSE(actions.HistoryAction->isEnabled());

  select({rowOf(pc)});
  for (QAction* action : onPCs) {
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
  }
  EXPECT_TRUE(actions.HistoryAction->isEnabled());
  // With one PC selected History calls the hook for it; selecting two disables History.
  actions.HistoryAction->trigger();
  EXPECT_EQ(historyShown_, std::vector<QString>{QStringLiteral("PC01")});
  select({rowOf(pc), rowOf(other)});
  EXPECT_FALSE(actions.HistoryAction->isEnabled());

  // Only a day row: the actions are enabled but work on no PC.
  const QModelIndex monday = page_->ComputersModel().index(0, 0, rowOf(pc));
  ASSERT_TRUE(monday.isValid());
  select({monday});
  EXPECT_TRUE(actions.CheckNowAction->isEnabled());
  EXPECT_TRUE(page_->SelectedPCs().empty());
  // On a day row alone both actions find no PC: no check is queued, nothing is deleted and nothing
  // is asked.
  actions.CheckNowAction->trigger();
  actions.DeleteComputerAction->trigger();
  EXPECT_EQ(pc->State(), kDisconnected);
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("PC01")), pc);
  EXPECT_TRUE(prompts_.messages.empty());

  selectGroup(lab);
  // A group other than "Ungrouped Computers" can be deleted.
  EXPECT_TRUE(actions.DeleteGroupAction->isEnabled());
  EXPECT_FALSE(actions.CheckGroupNowAction->isEnabled());  // the group has no PCs
}

TEST_F(OverviewTest, DraggingPCsMovesThemToAnotherGroupButNotToTheirOwn) {
  TComputer* moved = addPC(QStringLiteral("PC01"));
  TComputer* stays = addPC(QStringLiteral("PC02"));
  const qint64 sales = addGroup(QStringLiteral("Sales"));
  page_->FillGroups();

  // Onto their own group: nothing changes.
  select({rowOf(moved)});
  // Dropping onto the group they already belong to leaves the PC and the list as they were.
  page_->DropOnGroup(true, TFirebirdGroupList::kUngroupedID);
  EXPECT_EQ(moved->GroupID(), TFirebirdGroupList::kUngroupedID);
  EXPECT_EQ(page_->ComputersModel().rowCount(), 2);

  // Through the lists' drag and drop data, onto "Sales".
  std::unique_ptr<QMimeData> dragged(
      page_->ComputersModel().mimeData({rowOf(moved, TComputersModel::kColumnComputer)}));
  TGroupsModel& groups = page_->GroupsModel();
  // Row 0 is "Ungrouped Computers", so "Sales" is row 1.
  const QModelIndex salesRow = groups.index(1);
  ASSERT_EQ(groups.GroupAt(salesRow)->GroupID(), sales);
  EXPECT_TRUE(groups.canDropMimeData(dragged.get(), Qt::CopyAction, -1, -1, salesRow));
  groups.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, salesRow);
  // The move is carried out after the drop returns, so events run until the group id changes.
  ASSERT_TRUE(testing::eventually([&] { return moved->GroupID() == sales; }));
  EXPECT_EQ(stays->GroupID(), TFirebirdGroupList::kUngroupedID);
  // The moved PC leaves the listed group, and Modified being false shows its record was saved.
  EXPECT_EQ(page_->ComputersModel().Computers(), std::vector<TComputer*>{stays});
  EXPECT_FALSE(moved->Modified());  // saved

  // Beside the groups: the user is told where to drop.
  select({rowOf(stays)});
  // An invalid parent index is a drop beside the groups; its message comes later, hence
  // eventually, and the selected PC stays put.
  groups.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, {});
  ASSERT_TRUE(testing::eventually([&] { return !prompts_.messages.empty(); }));
  EXPECT_EQ(prompts_.messages.back(),
            QStringLiteral("To move computers between groups, drag the computers\r\nonto the name "
                           "of the appropriate group"));
  EXPECT_EQ(stays->GroupID(), TFirebirdGroupList::kUngroupedID);

  // Other drags are not taken.
  QMimeData text;
  // A plain text drag is refused, even when its text names a PC.
  text.setText(QStringLiteral("PC02"));
  EXPECT_FALSE(groups.canDropMimeData(&text, Qt::CopyAction, -1, -1, salesRow));
}

TEST_F(OverviewTest, NewGroupAsksAgainForANameThatExists) {
  addGroup(QStringLiteral("Sales"));
  page_->FillGroups();
  // "SALES" differs from "Sales" only in case and is still refused, so the name is asked a second
  // time and "Marketing" taken.
  prompts_.texts = {QStringLiteral("SALES"), QStringLiteral("Marketing")};
  page_->Actions().NewGroupAction->trigger();

  EXPECT_EQ(prompts_.textsAsked, 2);
  EXPECT_TRUE(shown(QStringLiteral("That group already exists")));
  EXPECT_TRUE(shown(QStringLiteral(
      "You can organise your PCs by dragging them from any group into your new group")));
  ASSERT_NE(manager_->Registry().Groups().FindGroupByName(QStringLiteral("Marketing")), nullptr);
  TGroupsModel& groups = page_->GroupsModel();
  // "Ungrouped Computers" comes first, the rest by name.
  ASSERT_EQ(groups.rowCount(), 3);
  EXPECT_EQ(groups.index(0).data().toString(), QStringLiteral("Ungrouped Computers"));
  EXPECT_EQ(groups.index(1).data().toString(), QStringLiteral("Marketing"));
  EXPECT_EQ(groups.index(2).data().toString(), QStringLiteral("Sales"));

  // Cancel, or a blank name, ends the loop without a group.
  for (const std::optional<QString>& answer :
       {std::optional<QString>(), std::optional<QString>(QStringLiteral("   "))}) {
    prompts_.textsAsked = 0;
    prompts_.texts = {answer};
    page_->NewGroup();
    EXPECT_EQ(prompts_.textsAsked, 1);
    EXPECT_EQ(manager_->Registry().Groups().Count(), 3);
  }
}

TEST_F(OverviewTest, DeletingAGroupKeepsItWhileAPCOfItIsBusy) {
  const qint64 lab = addGroup(QStringLiteral("Lab"));
  TComputer* busy = addPC(QStringLiteral("LAB01"), lab);
  addPC(QStringLiteral("LAB02"), lab);
  addPC(QStringLiteral("DESK01"));
  page_->FillGroups();
  selectGroup(lab);
  // LAB01 is busy being checked, so deleting its group has to pass it over.
  busy->SetOperation(kOpConnecting);

  page_->Actions().DeleteGroupAction->trigger();
  EXPECT_TRUE(
      shown(QStringLiteral("Some PCs are currently being checked and could not be deleted")));
  // The idle LAB02 goes, but the group stays while LAB01 is in it, and the list shows LAB01 alone.
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("LAB02")), nullptr);
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("LAB01")), busy);
  EXPECT_NE(manager_->Registry().Groups().FindGroupById(lab), nullptr);
  EXPECT_EQ(page_->ComputersModel().Computers(), std::vector<TComputer*>{busy});

  // Once idle, a second delete removes LAB01 and the group; DESK01 is untouched, and the page
  // returns to "Ungrouped Computers" with its one PC.
  busy->SetOperation(kOpIdle);
  page_->Actions().DeleteGroupAction->trigger();
  EXPECT_EQ(manager_->Registry().Groups().FindGroupById(lab), nullptr);
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("LAB01")), nullptr);
  EXPECT_NE(manager_->Registry().FindComputer(QStringLiteral("DESK01")), nullptr);
  // Back on "Ungrouped Computers".
  ASSERT_NE(page_->SelectedGroup(), nullptr);
  EXPECT_EQ(page_->SelectedGroup()->GroupID(), TFirebirdGroupList::kUngroupedID);
  EXPECT_EQ(page_->ComputersModel().rowCount(), 1);
}

// A delete the database refuses (a trigger here; a lock or a lost server in an office) names
// the computer or group and why, and is not taken for a busy PC.
TEST_F(OverviewTest, ADeleteTheDatabaseRefusesSaysWhy) {
  // An exception and two before-delete triggers make the database refuse deleting KEEP01 and the
  // group "Fixed".
  RunOnStore(*manager_, {"CREATE EXCEPTION KEPT 'kept by the office'",
                         "CREATE TRIGGER KEEP_PC FOR COMPUTERS BEFORE DELETE AS BEGIN "
                         "IF (OLD.COMPUTER = 'KEEP01') THEN EXCEPTION KEPT; END",
                         "CREATE TRIGGER KEEP_GROUP FOR GROUPS BEFORE DELETE AS BEGIN "
                         "IF (OLD.GROUPNAME = 'Fixed') THEN EXCEPTION KEPT; END"});
  TComputer* kept = addPC(QStringLiteral("KEEP01"));
  TComputer* gone = addPC(QStringLiteral("DESK01"));
  page_->ShowSelectedGroup();
  select({rowOf(kept), rowOf(gone)});
  // Both are deleted together: DESK01 goes, KEEP01 stays listed, and one message names it with the
  // database's reason.
  page_->Actions().DeleteComputerAction->trigger();
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("DESK01")), nullptr);
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("KEEP01")), kept);
  EXPECT_EQ(page_->ComputersModel().Computers(), std::vector<TComputer*>{kept});
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_TRUE(prompts_.messages[0].startsWith(QStringLiteral("KEEP01 could not be deleted: ")))
      << prompts_.messages[0].toStdString();
  EXPECT_TRUE(prompts_.messages[0].contains(QStringLiteral("kept by the office")));

  prompts_.messages.clear();
  const qint64 fixed = addGroup(QStringLiteral("Fixed"));
  addPC(QStringLiteral("LAB01"), fixed);
  page_->FillGroups();
  selectGroup(fixed);
  // The group's PC LAB01 is deleted first, then the group is refused; it stays selected, and one
  // message names the group, not a busy PC.
  page_->Actions().DeleteGroupAction->trigger();
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("LAB01")), nullptr);
  EXPECT_NE(manager_->Registry().Groups().FindGroupById(fixed), nullptr);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_TRUE(prompts_.messages[0].startsWith(QStringLiteral("The group could not be deleted: ")))
      << prompts_.messages[0].toStdString();
  EXPECT_EQ(page_->SelectedGroup()->GroupID(), fixed);
}

// What the window's events do (an automatic check, a dwctl command carried out here) waits until
// a delete's walk over the records has ended: here such an event deletes a PC that the walk has
// yet to reach.
TEST_F(OverviewTest, ADeleteRunsNoEventsOfTheWindowMidWalk) {
  struct Case {
    const char* group;
    bool wholeGroup;
  };
  // Desks deletes its two selected PCs; Lab deletes the whole group.
  const Case cases[] = {{"Desks", false}, {"Lab", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    prompts_.messages.clear();
    const QString group = QString::fromLatin1(c.group);
    const qint64 id = addGroup(group);
    TComputer* first = addPC(group + QStringLiteral("01"), id);
    TComputer* second = addPC(group + QStringLiteral("02"), id);
    page_->FillGroups();
    selectGroup(id);
    select({rowOf(first), rowOf(second)});
    bool ran = false;
    // A zero timer on the page runs only when events are processed; if the delete ran events
    // between PCs, it would remove 02 before the walk reached it.
    QTimer::singleShot(0, page_.get(), [&] {
      ran = true;
      if (TComputer* pc = manager_->Registry().FindComputer(group + QStringLiteral("02"))) {
        (void)manager_->Registry().RemoveComputer(pc);
      }
    });
    (c.wholeGroup ? page_->Actions().DeleteGroupAction : page_->Actions().DeleteComputerAction)
        ->trigger();
    // ran still false shows the delete processed no events; both PCs went by the delete itself,
    // with no message.
    EXPECT_FALSE(ran);
    EXPECT_EQ(manager_->Registry().FindComputer(group + QStringLiteral("01")), nullptr);
    EXPECT_EQ(manager_->Registry().FindComputer(group + QStringLiteral("02")), nullptr);
    EXPECT_EQ(manager_->Registry().Groups().FindGroupById(id) == nullptr, c.wholeGroup);
    EXPECT_TRUE(prompts_.messages.empty()) << prompts_.messages.front().toStdString();
    // Now the timer runs, finds no 02 and does nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
  }
}

TEST_F(OverviewTest, ChangeSchemeGoesOnlyToPCsRunningTheAgent) {
  const qint32 office = addScheme("Office");
  TComputer* running = addPC(QStringLiteral("PC01"));
  TComputer* without = addPC(QStringLiteral("PC02"));
  running->SetIsInstalled(true);
  std::array<qint32, 7> preset{};
  // Keeps the days the dialog was given: -1 for Monday, as neither selected PC has a scheme.
  windows_.selectSchemes = [&](QWidget*, TMPManager&, const std::array<qint32, 7>& given) {
    preset = given;
    DaySchemeChoice choice;
    // Monday to Friday get Office, the weekend -1, no scheme.
    choice.days = {office, office, office, office, office, -1, -1};
    return std::optional<DaySchemeChoice>(choice);
  };
  page_->ShowSelectedGroup();
  select({rowOf(running), rowOf(without)});
  page_->Actions().ChangeSchemeAction->trigger();

  EXPECT_EQ(preset[0], -1);
  // Only the PC running the agent takes the days and is marked to send; its differing weekend adds
  // seven day rows, the other PC stays at -1, and one message explains why.
  EXPECT_EQ(running->DayScheme(1), office);
  EXPECT_EQ(running->DayScheme(7), -1);
  EXPECT_TRUE(running->SchemesToSend());
  EXPECT_EQ(without->DayScheme(1), -1);
  EXPECT_EQ(page_->ComputersModel().rowCount(rowOf(running)), 7);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_TRUE(prompts_.messages[0].startsWith(QStringLiteral(
      "Not all the PCs you selected are running the Dozewell agent\r\nPlease install the agent "
      "before setting a scheme.\r\nYou can apply your changes immediately by clicking \"Apply "
      "Now\".")));
}

TEST_F(OverviewTest, AFoundPCAppearsInUngroupedComputersAtOnce) {
  addPC(QStringLiteral("PC02"));
  page_->ShowSelectedGroup();
  // A new name gives Added; a known name gives Known even from another address.
  EXPECT_EQ(page_->PCFound(QStringLiteral("PC01"), QStringLiteral("127.0.0.1")),
            PCFoundAnswer::Added);
  EXPECT_EQ(page_->PCFound(QStringLiteral("PC02"), QStringLiteral("127.0.0.2")),
            PCFoundAnswer::Known);
  TComputer* found = manager_->Registry().FindComputer(QStringLiteral("PC01"));
  ASSERT_NE(found, nullptr);
  // Sorted by name: the new row comes first.
  EXPECT_EQ(page_->ComputersModel().Computers().front(), found);
  // No Config.ini: no check is queued.
  EXPECT_EQ(found->State(), kDisconnected);

  // After a cancel the next found PC stops the scan and is not added.
  page_->CancelDiscovery();
  EXPECT_EQ(page_->PCFound(QStringLiteral("PC03"), QStringLiteral("127.0.0.1")),
            PCFoundAnswer::StopScan);
  EXPECT_EQ(manager_->Registry().FindComputer(QStringLiteral("PC03")), nullptr);
}

TEST_F(OverviewTest, WakeNowIsOfferedForTheSelectionAndItsOutcomeShowsInTheStatus) {
  TComputer* pc = addPC(QStringLiteral("NOMAC"));
  // NOMAC has no MAC address, and has not responded since now.
  pc->SetNotResponding({manager_->Now(), 0});
  page_->ShowSelectedGroup();
  const QAction* wake = page_->Actions().WakeNowAction;
  EXPECT_TRUE(page_->ComputersMenu().actions().contains(wake));
  EXPECT_TRUE(page_->ToolBar().actions().contains(wake));
  select({rowOf(pc)});
  // The MAC address is looked up on a thread of its own: the window does not wait for it.
  const int before = pc->HistoryCount();
  // The trigger queues one wake and returns at once; the history has no new entry until the lookup
  // ends.
  page_->Actions().WakeNowAction->trigger();
  EXPECT_EQ(manager_->Wakes().WakesPending(), 1);
  EXPECT_EQ(pc->HistoryCount(), before);
  QElapsedTimer bound;
  bound.start();
  // Events run until no wake is pending, for at most 60 s; the status then shows the outcome, and
  // the same text ends the history.
  while (manager_->Wakes().WakesPending() > 0 && bound.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  page_->ComputersChanged();
  const QString cannot = QStringLiteral("Cannot wake: no MAC address known");
  EXPECT_EQ(cell(pc, TComputersModel::kColumnStatus).toString(), cannot);
  EXPECT_EQ(pc->HistoryEntries().back().text, cannot);
}

TEST_F(OverviewTest, TheStatusBarCountsTheListedComputersByState) {
  // A non-zero second Unreachable time makes ASLEEP count as asleep even with a scheme waiting;
  // OFF, with 0 there, counts as not responding; NEW counts as without agent.
  const struct {
    const char* name;
    bool installed;
    bool toSend;
    Unreachable unreachable;
  } pcs[] = {
      {"APPLIED1", true, false, {}},
      {"APPLIED2", true, false, {}},
      {"WAITING", true, true, {}},
      {"OFF", true, false, {manager_->Now() - 0.1, 0}},
      {"ASLEEP", true, true, {manager_->Now() - 0.1, manager_->Now() - 0.2}},
      {"NEW", false, false, {}},
  };
  for (const auto& pc : pcs) {
    TComputer* computer = addPC(QString::fromLatin1(pc.name));
    computer->SetIsInstalled(pc.installed);
    computer->SetSchemesToSend(pc.toSend);
    computer->SetNotResponding(pc.unreachable);
  }
  const qint64 lab = addGroup(QStringLiteral("Lab"));
  page_->FillGroups();
  page_->ShowSelectedGroup();
  // Only the start is compared, since the next check's time follows it.
  EXPECT_TRUE(page_->CountsLabel().text().startsWith(
      u"2 applied, 1 waiting, 1 not responding, 1 asleep, 1 without agent; next automatic check "))
      << page_->CountsLabel().text().toStdString();
  // An empty group has nothing to count.
  selectGroup(lab);
  EXPECT_EQ(page_->CountsLabel().text(), QString());
}

TEST_F(OverviewTest, ApplyNowShowsTheCheckUntilTheSchemeIsApplied) {
  // Adds PC01 to the simulated office and gives the address the record must use to reach it.
  const std::string address = office_.addPC("PC01", {}, true);
  const qint32 office = addScheme("Office");
  TComputer* pc = addPC(QStringLiteral("PC01"));
  pc->SetIPAddress(QString::fromStdString(address));
  for (int day = 1; day <= 7; ++day) {
    pc->SetDayScheme(day, office);
  }
  page_->ShowSelectedGroup();
  // What the list shows after each notification, as the window repaints it.
  std::vector<QString> shown;
  // Repaints the row on each notification, as the window would, and records the status whenever it
  // differs from the last one recorded.
  QObject::connect(manager_.get(), &TMPManager::ComputerChanged, page_.get(), [&](TComputer* c) {
    page_->ComputerChanged(c);
    const QString status = cell(pc, TComputersModel::kColumnStatus).toString();
    if (shown.empty() || shown.back() != status) {
      shown.push_back(status);
    }
  });
  select({rowOf(pc)});
  // Check Now queues the check, so the state leaves kDisconnected at once.
  page_->Actions().CheckNowAction->trigger();
  // Queued (or already taken up by a worker).
  EXPECT_NE(pc->State(), kDisconnected);
  // Events run until the last recorded status is "Scheme applied"; some status on the way must
  // mention connecting, showing the list followed the check.
  ASSERT_TRUE(testing::eventually([&] {
    return !shown.empty() && shown.back() == QStringLiteral("Scheme applied");
  })) << ::testing::PrintToString(shown);
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& status) {
    return status.contains(QStringLiteral("Connect"));
  })) << ::testing::PrintToString(shown);
}

}  // namespace
}  // namespace dw::ui
