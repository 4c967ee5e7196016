/*
 * Exercises TFirebirdGroupList against a database opened at schema version 12. The tests cover the
 * built-in group of an empty table, verbatim round trips of names with quotes, SQL text and
 * Unicode, trimming of stored names, failed inserts, renames written only by SaveChanges, and
 * deletion. loaded() reads a fresh list from the database, so comparing against it shows what was
 * actually written.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "store/GroupRecords.h"

namespace dw::test {
namespace {

// Names that must reach the table and come back exactly as given.
const char* const kHostileNames[] = {
    "O'Brien's PCs",      "x'); DROP TABLE GROUPS; --", "semi;colon",
    "\"quoted\" \\ back", "Ünïcødé 東京 Ελλάδα",        "%s %d ?",
};

class GroupsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    openAt(12);
  }
  std::unique_ptr<TFirebirdGroupList> loaded() {
    auto list = std::make_unique<TFirebirdGroupList>(module_->connection());
    EXPECT_TRUE(list->Load()) << list->LastError().toStdString();
    return list;
  }
};

// The built-in group has ID -1 and is not a stored row; indexes outside 0..Count()-1 give nullptr.
TEST_F(GroupsTest, EmptyTableHoldsOnlyTheBuiltInGroup) {
  auto list = loaded();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Item(0)->GroupID(), -1);
  EXPECT_EQ(list->Item(0)->GroupName(), QStringLiteral("Ungrouped Computers"));
  EXPECT_FALSE(list->Item(0)->Changed());
  EXPECT_EQ(list->Item(1), nullptr);
  EXPECT_EQ(list->Item(-1), nullptr);
}

TEST_F(GroupsTest, NamesRoundTripVerbatim) {
  TFirebirdGroupList list(module_->connection());
  for (const char* name : kHostileNames) {
    TGroupInfo* group = list.AddGroup(QString::fromUtf8(name));
    ASSERT_NE(group, nullptr) << name << ": " << list.LastError().toStdString();
    EXPECT_GT(group->GroupID(), 0);
    EXPECT_FALSE(group->Changed());
  }
  auto again = loaded();
  ASSERT_EQ(again->Count(), 1 + int(std::size(kHostileNames)));
  for (const char* name : kHostileNames) {
    SCOPED_TRACE(name);
    // Looking up the uppercased name still finds the group, so the match ignores case, while
    // GroupName keeps the original spelling.
    const TGroupInfo* group = again->FindGroupByName(QString::fromUtf8(name).toUpper());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GroupName(), QString::fromUtf8(name));
    EXPECT_EQ(again->FindGroupById(group->GroupID()), group);
  }
  // The GROUPS table still exists, so the DROP TABLE text was stored as a plain name.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                  "RDB$RELATION_NAME = 'GROUPS'"))
                .toInt(),
            1);
}

TEST_F(GroupsTest, BlanksAroundStoredNamesAreDropped) {
  // The row is inserted directly with surrounding blanks, tabs and a carriage return; Load trims
  // them away.
  exec(QStringLiteral("INSERT INTO GROUPS (GROUPNAME) VALUES (?)"), {QStringLiteral("  \tLab \r")});
  auto list = loaded();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Item(1)->GroupName(), QStringLiteral("Lab"));
}

TEST_F(GroupsTest, FailedInsertLeavesTheListUnchanged) {
  auto list = loaded();
  // The database refuses a 300-character name. AddGroup then returns nullptr, sets LastError and
  // adds no item.
  EXPECT_EQ(list->AddGroup(QString(300, QLatin1Char('x'))), nullptr);
  EXPECT_FALSE(list->LastError().isEmpty());
  EXPECT_EQ(list->Count(), 1);
}

TEST_F(GroupsTest, RenamesAreWrittenOnlyBySaveChanges) {
  TFirebirdGroupList list(module_->connection());
  TGroupInfo* group = list.AddGroup(QStringLiteral("Old"));
  ASSERT_NE(group, nullptr);
  group->SetGroupName(QStringLiteral("New 'name'"));
  // The built-in group's rename stays in memory only; after SaveChanges the reload still shows
  // "Ungrouped Computers".
  list.Item(0)->SetGroupName(QStringLiteral("Renamed built-in"));
  EXPECT_TRUE(group->Changed());
  // Before SaveChanges the stored row keeps its old name.
  EXPECT_EQ(loaded()->Item(1)->GroupName(), QStringLiteral("Old"));

  ASSERT_TRUE(list.SaveChanges()) << list.LastError().toStdString();
  EXPECT_FALSE(group->Changed());
  auto again = loaded();
  ASSERT_EQ(again->Count(), 2);
  EXPECT_EQ(again->Item(1)->GroupName(), QStringLiteral("New 'name'"));
  EXPECT_EQ(again->Item(0)->GroupName(), QStringLiteral("Ungrouped Computers"));
}

TEST_F(GroupsTest, DeleteRemovesRowAndItem) {
  TFirebirdGroupList list(module_->connection());
  const qint64 a = list.AddGroup(QStringLiteral("A"))->GroupID();
  const qint64 b = list.AddGroup(QStringLiteral("B"))->GroupID();
  ASSERT_TRUE(list.DeleteGroup(a));
  EXPECT_EQ(list.FindGroupById(a), nullptr);
  EXPECT_NE(list.FindGroupById(b), nullptr);
  auto again = loaded();
  ASSERT_EQ(again->Count(), 2);
  EXPECT_EQ(again->Item(1)->GroupID(), b);
}

}  // namespace
}  // namespace dw::test
