/*
 * Tests that power schemes and their tasks are saved and read back through the scheme and task
 * record classes, on a database opened at version 12 in SetUp. A test either builds schemes in
 * memory and saves them, or writes rows through the fixture with SQL. It then loads them into a
 * new list with loaded() and compares, checking the tables directly with count() and scalar().
 * Cases cover awkward text and wide values, which automatic action wins on load, change tracking
 * and revisions, task deletion, a failed save that writes nothing, and deleting a scheme with its
 * tasks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "store/SchemeRecords.h"
#include "store/SchemeTaskRecords.h"

namespace dw::test {
namespace {

using testing::ElementsAre;

class SchemesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    openAt(12);
  }
  std::unique_ptr<TPowerSchemesDB> loaded() {
    auto schemes = std::make_unique<TPowerSchemesDB>(module_->connection());
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void; a failed load still hands back the list.
    EXPECT_TRUE(schemes->LoadSchemes()) << schemes->LastError().toStdString();
    return schemes;
  }
  int count(const char* table) {
    // The table name goes into the text as it is, so only the fixed names of these tests are
    // passed.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
  }
  // Idle 15 and repeat on are the same for every task, so tests vary only type, offset and info.
  static void addTask(TPowerScheme& scheme, std::uint8_t type, std::int32_t offset,
                      const char* info) {
    TSchemeTask& task = scheme.Tasks().AddTask();
    task.SetTaskType(type);
    task.SetOffset(offset);
    task.SetIdle(15);
    task.SetTaskInfo(info);
    task.SetRepeat(true);
  }
};

TEST_F(SchemesTest, NewSchemeWithTasksRoundTrips) {
  TPowerSchemesDB schemes(module_->connection());
  TPowerScheme& s = schemes.Add(schemes.NewScheme());
  // Quotes, a semicolon, SQL text and non-ASCII letters must come back unchanged from the round
  // trip.
  s.SetName("Büro 'night'; DROP TABLE SCHEMES");
  s.SetDescription("Ελλάδα \"desc\"");
  s.SetSetWPS(false);
  // The largest 32-bit unsigned value must come back exactly.
  s.SetVideoTimeoutAC(0xFFFFFFFFu);
  s.SetVideoTimeoutDC(60);
  s.SetSpinDownTimeoutAC(120);
  s.SetSpinDownTimeoutDC(180);
  s.SetIdleActionAC(3);
  s.SetIdleActionDC(2);
  // Only the AC flags are set; the DC flags must load as empty.
  s.SetIdleActionFlagsAC({PowerActionFlag::Critical, PowerActionFlag::UIAllowed});
  s.SetIdleTimeoutAC(600);
  s.SetIdleTimeoutDC(300);
  s.SetHibernateTimeoutAC(3600);
  s.SetHibernateTimeoutDC(1800);
  s.SetAutoSuspend(true);
  s.SetOnceOnly(false);
  s.SetOverrideAfter(1200);
  s.SetUserIdle(25);
  // Added with offset 75 before offset 30, so the load must reorder them.
  addTask(s, 2, 75, "it's; \"info\"");
  addTask(s, 0, 30, "first");
  ASSERT_TRUE(schemes.SaveSchemes()) << schemes.LastError().toStdString();
  EXPECT_GT(s.ID(), 0);
  // The new scheme still counts as modified after saving, while its saved task does not.
  EXPECT_TRUE(s.Modified());
  EXPECT_EQ(count("SCHEMES"), 1);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCHEMETASKS WHERE SCHEMEID = ?"), {s.ID()})
                .toInt(),
            2);
  ASSERT_EQ(s.Tasks().Count(), 2);
  // Saving gives each new task a real ID.
  EXPECT_GT(s.Tasks().Item(0)->TaskID(), 0);
  EXPECT_FALSE(s.Tasks().Item(0)->Modified());

  auto again = loaded();
  ASSERT_EQ(again->Count(), 1);
  const TPowerScheme& r = *again->Item(0);
  EXPECT_EQ(r.ID(), s.ID());
  EXPECT_EQ(r.Name(), s.Name());
  EXPECT_EQ(r.Description(), s.Description());
  EXPECT_FALSE(r.SetWPS());
  EXPECT_EQ(r.VideoTimeoutAC(), 0xFFFFFFFFu);
  EXPECT_EQ(r.VideoTimeoutDC(), 60u);
  EXPECT_EQ(r.SpinDownTimeoutAC(), 120u);
  EXPECT_EQ(r.SpinDownTimeoutDC(), 180u);
  EXPECT_EQ(r.IdleActionAC(), 3);
  EXPECT_EQ(r.IdleActionDC(), 2);
  EXPECT_EQ(r.IdleActionFlagsAC(),
            (PowerActionFlags{PowerActionFlag::Critical, PowerActionFlag::UIAllowed}));
  EXPECT_EQ(r.IdleActionFlagsDC(), PowerActionFlags{});
  EXPECT_EQ(r.IdleTimeoutAC(), 600u);
  EXPECT_EQ(r.IdleTimeoutDC(), 300u);
  EXPECT_EQ(r.HibernateTimeoutAC(), 3600u);
  EXPECT_EQ(r.HibernateTimeoutDC(), 1800u);
  EXPECT_TRUE(r.AutoSuspend());
  EXPECT_FALSE(r.OnceOnly());
  EXPECT_EQ(r.OverrideAfter(), 1200);
  EXPECT_EQ(r.UserIdle(), 25);
  EXPECT_FALSE(r.Modified());
  ASSERT_EQ(r.Tasks().Count(), 2);
  // In ascending offset order.
  EXPECT_EQ(r.Tasks().Item(0)->TaskInfo(), "first");
  const TSchemeTask& t = *r.Tasks().Item(1);
  EXPECT_EQ(t.TaskInfo(), "it's; \"info\"");
  EXPECT_EQ(t.TaskType(), 2);
  EXPECT_EQ(t.Offset(), 75);
  EXPECT_EQ(t.Idle(), 15);
  EXPECT_TRUE(t.Repeat());
  // The task's SchemeID is the ID the scheme got on saving.
  EXPECT_EQ(t.SchemeID(), s.ID());
  EXPECT_FALSE(t.Modified());
}

TEST_F(SchemesTest, OnlyOneAutomaticActionLoads) {
  struct Case {
    int suspend, shutdown, hibernate;
    bool expectSuspend, expectShutdown, expectHibernate;
  };
  // The three flags, expected on load: hibernate wins over the others and suspend over shutdown.
  // For example, 1,1,0 keeps suspend only and 0,1,1 keeps hibernate only.
  const Case cases[] = {
      {1, 1, 1, false, false, true}, {1, 1, 0, true, false, false}, {0, 1, 1, false, false, true},
      {1, 0, 1, false, false, true}, {0, 1, 0, false, true, false}, {0, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    exec(
        QStringLiteral("INSERT INTO SCHEMES (SCHEMENAME, AUTOSUSPEND, AUTOSHUTDOWN, AUTOHIBERNATE) "
                       "VALUES (?, ?, ?, ?)"),
        {QStringLiteral("%1%2%3").arg(c.suspend).arg(c.shutdown).arg(c.hibernate), c.suspend,
         c.shutdown, c.hibernate});
  }
  auto schemes = loaded();
  for (const Case& c : cases) {
    const std::string name =
        QStringLiteral("%1%2%3").arg(c.suspend).arg(c.shutdown).arg(c.hibernate).toStdString();
    SCOPED_TRACE(name);
    const TPowerScheme* s = schemes->FindByName(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->AutoSuspend(), c.expectSuspend);
    EXPECT_EQ(s->AutoShutdown(), c.expectShutdown);
    EXPECT_EQ(s->AutoHibernate(), c.expectHibernate);
  }
}

TEST_F(SchemesTest, StoredOffsetWinsOverTheTaskTime) {
  // The stored time of day, 22:10, would be 1330 minutes, but the offset of 75 is what must load.
  // No SCHEMES row with ID 4 is needed, as tasks are loaded by scheme ID alone.
  exec(
      QStringLiteral("INSERT INTO SCHEMETASKS (SCHEMEID, TASKTYPE, TASKTIME, TASKTIMEOFFSET) "
                     "VALUES (4, 1, '1899-12-30 22:10:00', 75)"));
  TPowerSchemesDB schemes(module_->connection());
  TSchemeTasksDB tasks(schemes.connection());
  ASSERT_TRUE(tasks.LoadTasks(4));
  ASSERT_EQ(tasks.Count(), 1);
  EXPECT_EQ(tasks.Item(0)->Offset(), 75);
  // Time() is the offset as a fraction of a 1440-minute day: 75 / 1440.
  EXPECT_DOUBLE_EQ(tasks.Item(0)->Time(), 75.0 / 1440);
}

TEST_F(SchemesTest, UnmodifiedSchemesWriteNothing) {
  {
    TPowerSchemesDB schemes(module_->connection());
    TPowerScheme& s = schemes.Add(schemes.NewScheme());
    s.SetName("A");
    addTask(s, 0, 10, "t");
    ASSERT_TRUE(schemes.SaveSchemes());
  }
  // Rows changed outside the list, so the loaded copy differs from what was saved.
  exec(QStringLiteral("UPDATE SCHEMES SET SCHEMEDESC = 'elsewhere'"));
  exec(QStringLiteral("UPDATE SCHEMETASKS SET TASKINFO = 'elsewhere'"));
  auto schemes = loaded();
  // Changed after loading; if the save rewrote the unmodified scheme, its loaded 'elsewhere' would
  // replace 'later'.
  exec(QStringLiteral("UPDATE SCHEMES SET SCHEMEDESC = 'later'"));
  ASSERT_TRUE(schemes->SaveSchemes());
  EXPECT_EQ(scalar(QStringLiteral("SELECT SCHEMEDESC FROM SCHEMES")).toString(),
            QStringLiteral("later"));
}

TEST_F(SchemesTest, ModifiedSchemeUpdatesRowAndTasks) {
  {
    TPowerSchemesDB schemes(module_->connection());
    TPowerScheme& s = schemes.Add(schemes.NewScheme());
    s.SetName("A");
    addTask(s, 0, 10, "a");
    addTask(s, 0, 20, "b");
    addTask(s, 0, 30, "c");
    ASSERT_TRUE(schemes.SaveSchemes());
  }
  auto schemes = loaded();
  TPowerScheme& s = *schemes->Item(0);
  const std::int32_t revision = s.Revision();
  // Deleting index 0 twice removes "a" and then "b", since the rest shift down, leaving "c" at
  // index 0.
  ASSERT_TRUE(s.Tasks().DeleteTask(0));
  ASSERT_TRUE(s.Tasks().DeleteTask(0));
  s.Tasks().Item(0)->SetTaskInfo("c'");
  // Offset 5 sorts this task before "c'" at 30 when loaded again.
  addTask(s, 3, 5, "new");
  s.SetUserIdle(99);
  ASSERT_TRUE(schemes->SaveSchemes()) << schemes->LastError().toStdString();
  // Saving a modified scheme raises its revision by one.
  EXPECT_EQ(s.Revision(), revision + 1);
  EXPECT_FALSE(s.Modified());
  // The IDs of deleted tasks are dropped once their rows are gone.
  EXPECT_TRUE(s.Tasks().DeletedIDs().empty());

  auto again = loaded();
  const TPowerScheme& r = *again->Item(0);
  EXPECT_EQ(r.UserIdle(), 99);
  ASSERT_EQ(r.Tasks().Count(), 2);
  EXPECT_EQ(r.Tasks().Item(0)->TaskInfo(), "new");
  EXPECT_EQ(r.Tasks().Item(1)->TaskInfo(), "c'");
  // Only two task rows remain, so the deleted tasks' rows were removed from the table.
  EXPECT_EQ(count("SCHEMETASKS"), 2);
}

TEST_F(SchemesTest, FailedSaveLeavesSchemeAndTablesUnchanged) {
  TPowerSchemesDB schemes(module_->connection());
  TPowerScheme& s = schemes.Add(schemes.NewScheme());
  s.SetName("A");
  addTask(s, 0, 10, "ok");
  // A 300-character info is expected to make the save fail.
  addTask(s, 0, 20, std::string(300, 'x').c_str());
  EXPECT_FALSE(schemes.SaveSchemes());
  EXPECT_FALSE(schemes.LastError().isEmpty());
  // After the failure the scheme keeps its unsaved ID of -1.
  EXPECT_EQ(s.ID(), -1);
  // The first task, valid by itself, is not given an ID either.
  EXPECT_EQ(s.Tasks().Item(0)->TaskID(), -1);
  // Neither table holds anything from the failed save.
  EXPECT_EQ(count("SCHEMES"), 0);
  EXPECT_EQ(count("SCHEMETASKS"), 0);
}

TEST_F(SchemesTest, DeleteSchemeRemovesItsTasks) {
  TPowerSchemesDB schemes(module_->connection());
  for (const char* name : {"A", "B"}) {
    TPowerScheme& s = schemes.Add(schemes.NewScheme());
    s.SetName(name);
    addTask(s, 0, 10, name);
  }
  ASSERT_TRUE(schemes.SaveSchemes());
  ASSERT_TRUE(schemes.DeleteScheme(schemes.Item(0)->ID()));
  auto again = loaded();
  ASSERT_EQ(again->Count(), 1);
  EXPECT_EQ(again->Item(0)->Name(), "B");
  // Only B's task row is left after deleting A.
  EXPECT_EQ(count("SCHEMETASKS"), 1);
}

}  // namespace
}  // namespace dw::test
