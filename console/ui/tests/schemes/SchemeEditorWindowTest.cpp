// The scheme list editor over the console's database, and a scheme made in it reaching a PC.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <mutex>

#include "ConsoleFixture.h"
#include "RunOnStore.h"
#include "management/agentclient/RemoteComms.h"
#include "management/checks/OverviewStatus.h"
#include "management/schemes/SchemeChanges.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"
#include "ui/schemes/SchemeEditorWindow.h"
#include "ui/schemes/SchemeSettingsDialog.h"
#include "ui/schemes/SelectSchemeDialog.h"
#include "ui/schemes/TaskDialog.h"

namespace dw::ui {
namespace {

// What the user does in "Edit Power Settings": the name and description typed, and changes to
// the settings frame.
struct SchemeAnswer {
  // Typed into the settings form in place of what it showed.
  QString name;
  QString description;
  // Run on the form's settings frame before the runner returns; may be empty.
  std::function<void(TEditPowerSchemeFrame&)> edit;
  // What the dialog runner returns: false acts as Cancel in the settings dialog.
  bool ok = true;
};

// Runs the scheme list editor against the database of the fixture's manager_. prompts_ records the
// informations, errors and confirmations the editor raises, and answers each confirmation with
// prompts_.answer.
class SchemeEditorTest : public testing::ConsoleTest {
 protected:
  // An editor whose settings dialog is answered with the next answer.
  std::unique_ptr<TPowerSchemesEditor> openEditor() {
    // The runner stands in for the modal settings dialog: it records the name the form opened
    // with, types answer_ in and returns answer_.ok. answer_ is read each time the dialog runs,
    // not here, so a test can change it between calls.
    auto editor = std::make_unique<TPowerSchemesEditor>(*manager_, prompts_);
    editor->SetSchemeDialogRunner([this](TEditPowerSchemeForm& form) {
      shownName_ = form.Name();
      form.SetName(answer_.name);
      form.SetDescription(answer_.description);
      if (answer_.edit) {
        answer_.edit(form.Frame());
      }
      return answer_.ok;
    });
    // The list stays empty until Reload reads the schemes.
    editor->Reload();
    return editor;
  }
  void select(TPowerSchemesEditor& editor, const QString& name) {
    // Selects every row whose first column equals name, after clearing the rest; with no match
    // nothing is selected.
    editor.List()->clearSelection();
    for (int i = 0; i < editor.List()->topLevelItemCount(); ++i) {
      if (editor.List()->topLevelItem(i)->text(0) == name) {
        editor.List()->topLevelItem(i)->setSelected(true);
      }
    }
  }
  QStringList rows(const TPowerSchemesEditor& editor) const {
    QStringList names;
    for (int i = 0; i < editor.List()->topLevelItemCount(); ++i) {
      names << editor.List()->topLevelItem(i)->text(0);
    }
    return names;
  }
  // The stored schemes, read afresh.
  QStringList stored() {
    // Reads through LoadSchemes rather than the catalogue's list, and sorts so results don't
    // depend on load order.
    QStringList names;
    manager_->Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
      EXPECT_TRUE(schemes.LoadSchemes());
      for (int i = 0; i < schemes.Count(); ++i) {
        names << QString::fromStdString(schemes.Item(i)->Name());
      }
    });
    names.sort();
    return names;
  }
  static void addTask(TEditPowerSchemeFrame& frame, std::int32_t offset, TaskKind kind) {
    frame.SetTaskDialogRunner([=](TEditTaskForm& form) {
      form.SetOffset(offset);
      form.SetWake(kind == TaskKind::WakeEvent);
      form.SetSuspendKind(kind);
      return true;
    });
    frame.AddTask();
  }
  static void choose(QComboBox* box, std::uint32_t seconds) {
    // findData returns -1 when no entry holds that many seconds, and index -1 leaves the box with
    // no choice.
    box->setCurrentIndex(box->findData(seconds));
  }

  SchemeAnswer answer_;
  QString shownName_;
};

TEST_F(SchemeEditorTest, AddEditAndDeleteReachTheDatabaseOnlyOnOK) {
  auto editor = openEditor();
  answer_ = {QStringLiteral("Office"), QStringLiteral("Weekdays"),
             [](TEditPowerSchemeFrame& frame) { addTask(frame, 18 * 60, TaskKind::Suspend); }};
  editor->AddScheme();
  answer_.name = QStringLiteral("Night");
  editor->AddScheme();
  answer_.name = QStringLiteral("Office");
  editor->AddScheme();
  // The third add reuses the name Office, so the editor refuses it with a message and keeps two
  // rows, listed by name rather than in the order added.
  EXPECT_EQ(prompts_.informations,
            QStringList{QStringLiteral("A Power Scheme with that name already exists")});
  EXPECT_EQ(rows(*editor), (QStringList{QStringLiteral("Night"), QStringLiteral("Office")}));
  // Added and deleted before OK: never stored, never reported.
  select(*editor, QStringLiteral("Night"));
  editor->DeleteSchemes();
  // Night was added and deleted before OK, so OK stores only Office and reports neither a delete
  // nor a change.
  editor->accept();
  EXPECT_EQ(editor->result(), QDialog::Accepted);
  EXPECT_FALSE(editor->SomeDeleted());
  EXPECT_FALSE(editor->SomeChanged());
  EXPECT_EQ(stored(), QStringList{QStringLiteral("Office")});
  // Office has a real ID once OK has stored it.
  const std::int32_t office = manager_->Catalogue().Schemes().FindByName("Office")->ID();
  EXPECT_NE(office, -1);
  EXPECT_EQ(manager_->Catalogue().Schemes().FindByName("Office")->Tasks().Count(), 1);

  // An edit that only adds a task is stored too.
  editor = openEditor();
  select(*editor, QStringLiteral("Office"));
  answer_ = {QStringLiteral("Office"), QStringLiteral("Weekdays"),
             [](TEditPowerSchemeFrame& frame) { addTask(frame, 7 * 60, TaskKind::WakeEvent); }};
  // The dialog opens on the selected scheme, as shownName_ shows. Keeping its name and adding one
  // task still counts as a change.
  editor->EditScheme();
  EXPECT_EQ(shownName_, QStringLiteral("Office"));
  editor->accept();
  EXPECT_TRUE(editor->WasChanged(office));
  EXPECT_TRUE(editor->SomeChanged());
  EXPECT_EQ(stored(), QStringList{QStringLiteral("Office")});
  EXPECT_EQ(manager_->Catalogue().Schemes().FindByID(office)->Tasks().Count(), 2);

  editor = openEditor();
  select(*editor, QStringLiteral("Office"));
  editor->DeleteSchemes();
  editor->accept();
  EXPECT_TRUE(editor->WasDeleted(office));
  EXPECT_TRUE(editor->SomeDeleted());
  EXPECT_EQ(stored(), QStringList{});
}

TEST_F(SchemeEditorTest, DeletingSchemesThatPCsRunAsksFirstAndTheirStatusSaysWhatChanged) {
  auto editor = openEditor();
  // Three schemes with no tasks are stored first so the PCs can refer to their IDs.
  for (const char* name : {"Office", "Night", "Spare"}) {
    answer_ = {QString::fromLatin1(name), {}, {}};
    editor->AddScheme();
  }
  editor->accept();
  const auto id = [this](const char* name) {
    return manager_->Catalogue().Schemes().FindByName(name)->ID();
  };
  const qint32 office = id("Office");
  const qint32 night = id("Night");
  // ALPHA runs Office on weekdays, BRAVO on Monday and Wednesday and Night on Saturday, CHARLIE
  // only Night on Sunday.
  const std::array<std::array<qint32, 7>, 3> weeks{{
      {office, office, office, office, office, -1, -1},
      {office, -1, office, -1, -1, night, -1},
      {-1, -1, -1, -1, -1, -1, night},
  }};
  std::vector<TComputer*> pcs;
  for (const char* name : {"ALPHA", "BRAVO", "CHARLIE"}) {
    pcs.push_back(manager_->Registry()
                      .FoundComputer(QString::fromLatin1(name),
                                     QStringLiteral("127.0.1.%1").arg(pcs.size() + 10))
                      .first);
    for (int day = 1; day <= 7; ++day) {
      // After push_back, pcs.size() - 1 is this PC's row in weeks; each row runs Monday to Sunday,
      // and -1 means no scheme.
      pcs.back()->SetDayScheme(day, weeks[pcs.size() - 1][static_cast<std::size_t>(day - 1)]);
    }
    pcs.back()->SetSchemesToSend(false);
  }

  struct Case {
    QStringList selected;
    const char* question;  // empty: deleted without a question
  };
  // Office is on ALPHA's Monday to Friday and on BRAVO's Monday and Wednesday: 2 PCs, with the
  // days merged to Monday to Friday. Night is on BRAVO's Saturday and CHARLIE's Sunday. The two
  // together touch all three PCs on every day, and the question lists the names sorted. Spare is
  // on no PC, so it gets no question.
  const Case cases[] = {
      {{"Office"},
       "The scheme \"Office\" is used by 2 PCs on Monday to Friday.\nThose days will have no "
       "scheme on these PCs. Delete it?"},
      {{"Night"},
       "The scheme \"Night\" is used by 2 PCs on Saturday and Sunday.\nThose days will have no "
       "scheme on these PCs. Delete it?"},
      {{"Office", "Night"},
       "The schemes \"Night\", \"Office\" are used by 3 PCs on Monday to Sunday.\nThose days "
       "will have no scheme on these PCs. Delete them?"},
      {{"Spare"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected.join(QLatin1Char(',')).toStdString());
    // "No" keeps the schemes listed, stored and on the PCs' days.
    editor = openEditor();
    editor->List()->clearSelection();
    for (int i = 0; i < editor->List()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = editor->List()->topLevelItem(i);
      item->setSelected(c.selected.contains(item->text(0)));
    }
    prompts_.confirms.clear();
    // Every question is answered No.
    prompts_.answer = false;
    editor->DeleteSchemes();
    // An empty question text means no confirmation is expected.
    const QStringList asked =
        *c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{};
    EXPECT_EQ(prompts_.confirms, asked);
    // After No, the rows and the database keep all three schemes. The Spare case is never accepted
    // here.
    if (*c.question) {
      EXPECT_EQ(rows(*editor), (QStringList{"Night", "Office", "Spare"}));
      editor->accept();
      EXPECT_FALSE(editor->SomeDeleted());
      EXPECT_EQ(stored(), (QStringList{"Night", "Office", "Spare"}));
    }
  }
  // No refused delete changed any PC's days or send flag.
  for (std::size_t pc = 0; pc < pcs.size(); ++pc) {
    for (int day = 1; day <= 7; ++day) {
      EXPECT_EQ(pcs[pc]->DayScheme(day), weeks[pc][static_cast<std::size_t>(day - 1)]);
    }
    EXPECT_FALSE(pcs[pc]->SchemesToSend());
  }

  // "Yes" deletes; the PCs that ran the scheme are to be sent their week without it, and say so.
  editor = openEditor();
  select(*editor, QStringLiteral("Office"));
  prompts_.answer = true;
  editor->DeleteSchemes();
  editor->accept();
  EXPECT_TRUE(editor->WasDeleted(office));
  // Returns 2: ALPHA and BRAVO ran Office, CHARLIE did not.
  EXPECT_EQ(ReconcileComputers(manager_->Registry(), editor->Changes()), 2);
  const DateTime now = manager_->Now();
  // Each status names only the days that lost their scheme on that PC, not all of Office's days.
  EXPECT_EQ(OverviewStatusText(*pcs[0], now),
            "No scheme on Monday to Friday (its scheme was deleted), waiting to apply");
  EXPECT_EQ(OverviewStatusText(*pcs[1], now),
            "No scheme on Monday and Wednesday (its scheme was deleted), waiting to apply");
  // The same text is also the PC's latest history entry.
  EXPECT_EQ(pcs[0]->History(pcs[0]->HistoryCount() - 1)->text, OverviewStatusText(*pcs[0], now));
  for (int day = 1; day <= 5; ++day) {
    EXPECT_EQ(pcs[0]->DayScheme(day), TFireBirdComputer::kNoScheme);
  }
  // BRAVO's Saturday keeps Night; only its Office days were cleared.
  EXPECT_EQ(pcs[1]->DayScheme(6), night);
  EXPECT_TRUE(pcs[0]->SchemesToSend());
  EXPECT_TRUE(pcs[1]->SchemesToSend());
  // CHARLIE never ran Office, so it has nothing to send and no notice.
  EXPECT_FALSE(pcs[2]->SchemesToSend());
  EXPECT_TRUE(pcs[2]->Notice().isEmpty());
}

TEST_F(SchemeEditorTest, CancelAndRefusedEditsLeaveTheDatabaseAlone) {
  auto editor = openEditor();
  answer_ = {QStringLiteral("Office"), QStringLiteral("Weekdays"), {}};
  editor->AddScheme();
  answer_ = {QStringLiteral("Lab"), QStringLiteral("Weekdays"), {}};
  editor->AddScheme();
  editor->accept();

  editor = openEditor();
  // Renaming to another scheme's name and description keeps nothing.
  select(*editor, QStringLiteral("Lab"));
  // Renaming Lab to Office is refused with a message, and the monitor timeout picked in the same
  // edit is not kept: Lab's stored value stays 0.
  answer_ = {QStringLiteral("Office"), QStringLiteral("Weekdays"),
             [](TEditPowerSchemeFrame& frame) {
               choose(frame.TimeoutList(TimeoutSetting::Monitor, PowerSource::PluggedIn), 600);
             }};
  editor->EditScheme();
  EXPECT_EQ(prompts_.informations,
            QStringList{QStringLiteral("A scheme with that name already exists")});
  EXPECT_EQ(manager_->Catalogue().Schemes().FindByName("Lab")->VideoTimeoutAC(), 0u);

  // A kept edit, then Cancel: the database is as it was.
  select(*editor, QStringLiteral("Lab"));
  answer_.name = QStringLiteral("Lab 2");
  editor->EditScheme();
  select(*editor, QStringLiteral("Office"));
  editor->DeleteSchemes();
  // Cancel after that edit and a delete leaves both schemes stored as they were, Lab's timeout
  // included.
  editor->reject();
  EXPECT_EQ(stored(), (QStringList{QStringLiteral("Lab"), QStringLiteral("Office")}));
  EXPECT_EQ(manager_->Catalogue().Schemes().FindByName("Lab")->VideoTimeoutAC(), 0u);
}

// Edits stay in the editor's copy until OK: the console's list, which the checks send to PCs,
// never holds a scheme that is not stored.
TEST_F(SchemeEditorTest, CancelLeavesTheConsolesListAsStored) {
  auto editor = openEditor();
  answer_ = {QStringLiteral("Lab"), QStringLiteral("Weekdays"), {}};
  editor->AddScheme();
  editor->accept();

  editor = openEditor();
  select(*editor, QStringLiteral("Lab"));
  answer_ = {QStringLiteral("Lab 2"), QStringLiteral("Weekdays"),
             [](TEditPowerSchemeFrame& frame) { addTask(frame, 18 * 60, TaskKind::Suspend); }};
  // The edit and the add exist only in the editor's copy: its rows show Lab 2 and Night while the
  // catalogue still holds Lab.
  editor->EditScheme();
  answer_ = {QStringLiteral("Night"), QStringLiteral("Weekdays"), {}};
  editor->AddScheme();
  EXPECT_EQ(rows(*editor), (QStringList{QStringLiteral("Lab 2"), QStringLiteral("Night")}));
  editor->reject();
  // Cancel reports no change, and the catalogue keeps one scheme, Lab, with no tasks.
  EXPECT_FALSE(editor->SomeChanged());
  const TPowerSchemes& schemes = manager_->Catalogue().Schemes();
  EXPECT_EQ(schemes.Count(), 1);
  ASSERT_NE(schemes.FindByName("Lab"), nullptr);
  EXPECT_EQ(schemes.FindByName("Lab")->Tasks().Count(), 0);
}

// The database refuses one delete and one update (triggers here; a lock or a lost server in an
// office). What reached it before is reported, OK or Cancel, so the computers can follow; what
// did not is neither reported nor left in the console's list.
TEST_F(SchemeEditorTest, AnOKThatFailsPartWayReportsOnlyWhatReachedTheDatabase) {
  auto editor = openEditor();
  for (const char* name : {"Lab", "Gone", "Stuck"}) {
    answer_ = {QString::fromLatin1(name), QStringLiteral("Weekdays"), {}};
    editor->AddScheme();
  }
  editor->accept();
  // Returns -1 when the catalogue has no scheme by that name, so a deleted scheme can be checked.
  const auto idOf = [this](const char* name) {
    const TPowerScheme* scheme = manager_->Catalogue().Schemes().FindByName(name);
    return scheme ? scheme->ID() : -1;
  };
  const std::int32_t lab = idOf("Lab");
  const std::int32_t gone = idOf("Gone");
  const std::int32_t stuck = idOf("Stuck");
  // These triggers make the database refuse to delete a scheme named Stuck or to rename any scheme
  // to Broken, raising exception KEPT with its message.
  RunOnStore(*manager_, {"CREATE EXCEPTION KEPT 'kept by the office'",
                         "CREATE TRIGGER KEEP_SCHEME FOR SCHEMES BEFORE DELETE AS BEGIN "
                         "IF (OLD.SCHEMENAME = 'Stuck') THEN EXCEPTION KEPT; END",
                         "CREATE TRIGGER NO_RENAME FOR SCHEMES BEFORE UPDATE AS BEGIN "
                         "IF (NEW.SCHEMENAME = 'Broken') THEN EXCEPTION KEPT; END"});

  editor = openEditor();
  select(*editor, QStringLiteral("Gone"));
  // Gone is deleted before Stuck, so its delete reaches the database before Stuck's is refused.
  editor->DeleteSchemes();
  select(*editor, QStringLiteral("Stuck"));
  editor->DeleteSchemes();
  editor->accept();
  // The failed OK keeps the editor open and shows one error that carries the database's message.
  EXPECT_NE(editor->result(), QDialog::Accepted);
  ASSERT_EQ(prompts_.errors.size(), 1);
  EXPECT_TRUE(prompts_.errors[0].contains(QStringLiteral("kept by the office")));
  // Cancel afterwards still reports Gone as deleted, because that delete was already stored; Stuck
  // remains.
  editor->reject();
  EXPECT_EQ(editor->Changes().deleted, std::set<std::int32_t>{gone});
  EXPECT_EQ(idOf("Gone"), -1);
  EXPECT_EQ(idOf("Stuck"), stuck);

  // Lab is saved before the renamed Stuck is refused.
  editor = openEditor();
  select(*editor, QStringLiteral("Lab"));
  answer_ = {QStringLiteral("Lab"), QStringLiteral("Weekdays"),
             [](TEditPowerSchemeFrame& frame) { addTask(frame, 18 * 60, TaskKind::Suspend); }};
  // Lab's edit is saved before Stuck's rename is refused.
  editor->EditScheme();
  select(*editor, QStringLiteral("Stuck"));
  answer_ = {QStringLiteral("Broken"), QStringLiteral("Weekdays"), {}};
  editor->EditScheme();
  editor->accept();
  EXPECT_NE(editor->result(), QDialog::Accepted);
  // prompts_ is not cleared between the two OKs, so this second error brings the count to 2.
  EXPECT_EQ(prompts_.errors.size(), 2);
  editor->reject();
  // Only Lab is reported changed. Its new task is in the catalogue, and Stuck keeps its name.
  EXPECT_EQ(editor->Changes().changed, std::set<std::int32_t>{lab});
  EXPECT_EQ(manager_->Catalogue().Schemes().FindByID(lab)->Tasks().Count(), 1);
  EXPECT_EQ(manager_->Catalogue().Schemes().FindByName("Broken"), nullptr);
  EXPECT_EQ(manager_->Catalogue().Schemes().FindByID(stuck)->Name(), "Stuck");
}

// Shown again (as when restored from minimised) the editor keeps what was done in it.
TEST_F(SchemeEditorTest, ShowingTheEditorAgainKeepsItsEdits) {
  auto editor = openEditor();
  // The scheme is added while shown; after hide and show the added Night is still listed.
  editor->show();
  answer_ = {QStringLiteral("Night"), QStringLiteral("Weekdays"), {}};
  editor->AddScheme();
  editor->hide();
  editor->show();
  EXPECT_EQ(rows(*editor), QStringList{QStringLiteral("Night")});
}

// The whole way: a scheme made in the editor, chosen for a PC for every day, sent by a check and
// applied by the PC's agent.
TEST_F(SchemeEditorTest, AnEditedSchemeReachesThePCsRegistry) {
  // Returns the address of PC01's agent, which the remote client asks below.
  const std::string address = office_.addPC("PC01", {}, true);
  auto editor = openEditor();
  answer_ = {QStringLiteral("Evening"), QStringLiteral("Off at six"),
             [](TEditPowerSchemeFrame& frame) {
               // Timeouts in seconds for mains power: monitor 300, standby 1200, hibernate 3600.
               choose(frame.TimeoutList(TimeoutSetting::Monitor, PowerSource::PluggedIn), 300);
               choose(frame.TimeoutList(TimeoutSetting::Standby, PowerSource::PluggedIn), 1200);
               choose(frame.TimeoutList(TimeoutSetting::Hibernate, PowerSource::PluggedIn), 3600);
               addTask(frame, 18 * 60, TaskKind::Suspend);
             }};
  editor->AddScheme();
  editor->accept();
  ASSERT_EQ(editor->result(), QDialog::Accepted);

  // PC01 is registered here with no address given.
  auto [pc, added] = manager_->Registry().FoundComputer(QStringLiteral("PC01"), QString());
  TSelectSchemeForm::Week week{};
  {
    TSelectSchemeForm select(manager_->Catalogue().Schemes());
    // Starting from a week with no schemes, Every day with the first row selected (the only stored
    // scheme, Evening) fills all seven days with its ID.
    select.Preset({-1, -1, -1, -1, -1, -1, -1});
    select.SetChoice(TSelectSchemeForm::Choice::EveryDay);
    select.List()->topLevelItem(0)->setSelected(true);
    week = select.Results();
  }
  for (int day = 1; day <= 7; ++day) {
    pc->SetDayScheme(day, week[static_cast<std::size_t>(day - 1)]);
  }
  // The PC's days are saved before the check is requested; settle lets the check send and apply
  // the scheme.
  ASSERT_TRUE(pc->Save());
  ASSERT_TRUE(manager_->Checks().RequestCheck(pc));
  settle();
  EXPECT_EQ(pc->ActiveSchemeName(), QStringLiteral("Evening"));

  // What the agent reports and what the PC's power settings hold.
  TRemoteCommsClass comms;
  comms.Host = QString::fromStdString(address);
  QString name;
  QString description;
  // Asks the agent at the PC's address for its active scheme.
  ASSERT_TRUE(comms.GetActiveScheme(name, description));
  EXPECT_EQ(name, QStringLiteral("Evening"));
  EXPECT_EQ(description, QStringLiteral("Off at six"));
  // Reads the simulated PC's power profile directly.
  auto machine = sim::Machine::open(office_.root("PC01"));
  ASSERT_TRUE(machine);
  sim::SimHost host(machine.value());
  const auto active = host.powerProfile().activeScheme();
  ASSERT_TRUE(active);
  const auto policy = host.powerProfile().readScheme(active.value());
  ASSERT_TRUE(policy);
  EXPECT_EQ(policy.value().user.VideoTimeoutAc, 300u);
  EXPECT_EQ(policy.value().user.IdleTimeoutAc, 1200u);
  // Hibernate arrives as 2400 rather than 3600: the 3600 chosen less the 1200 of standby.
  EXPECT_EQ(policy.value().mach.DozeS4TimeoutAc, 2400u);
}

}  // namespace
}  // namespace dw::ui
