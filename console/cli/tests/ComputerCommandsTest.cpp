// dwctl's computers and groups: added, moved between groups and deleted, and what is said when
// the database keeps one.
#include <gtest/gtest.h>

#include "DwctlFixture.h"

namespace dw {
namespace {

using testing::DwctlTest;

using ComputerCommandsTest = DwctlTest;

TEST_F(ComputerCommandsTest, GroupsAreMadeFilledAndDeletedWithTheirComputers) {
  runSteps({
      {{"add", "DESK"}, 0, "Added DESK"},
      {{"add", "LAB1"}, 0, "Added LAB1"},
      {{"add", "LAB2"}, 0, "Added LAB2"},
      {{"group", "add", "Lab"}, 0, "Added group Lab"},
      {{"group", "add", "lab"}, 1, "dwctl: the console already has a group lab"},
      {{"group", "add", " "}, 1, "dwctl: a group needs a name"},
      {{"group", "move", "Lab", "LAB1", "LAB2"}, 0, "LAB2: in Lab"},
      {{"group", "move", "Attic", "DESK"}, 1, "dwctl: the console has no group Attic"},
      {{"group", "move", "Lab", "NOPC"}, 1, "dwctl: the console has no computer NOPC"},
      {{"group", "move", "Lab"}, 1, "dwctl: group move GROUP PC..."},
      {{"group", "list"}, 0, "Lab                  2"},
      {{"list"}, 0, "LAB1                  Lab"},
      {{"group", "delete", "Ungrouped Computers"}, 1, "is built in and cannot be deleted"},
      {{"group", "delete", "Lab"}, 0, "Deleted LAB1\nDeleted LAB2\nDeleted group Lab"},
      {{"group", "delete", "Lab"}, 1, "dwctl: the console has no group Lab"},
      {{"group", "list"}, 0, "Ungrouped Computers  1", "Lab"},
      {{"group", "rename", "Lab"}, 1, "dwctl: group list|add NAME|delete NAME|move GROUP PC..."},
      {{"delete", "DESK"}, 0, "Deleted DESK"},
      {{"list"}, 0, "Computer", "DESK"},
      {{"delete", "DESK"}, 1, "dwctl: the console has no computer DESK"},
  });
}

// The database may refuse a delete (a trigger here, a lock or a lost server in an office): the
// refusal is named, the record stays, and a group keeps a computer it still holds.
TEST_F(ComputerCommandsTest, ADeleteTheDatabaseRefusesSaysWhyAndKeepsTheRecord) {
  runSteps({
      {{"add", "KEEP"}, 0, "Added KEEP"},
      {{"add", "GONE"}, 0, "Added GONE"},
      {{"group", "add", "Held"}, 0, "Added group Held"},
      {{"group", "add", "Fixed"}, 0, "Added group Fixed"},
      {{"group", "move", "Held", "KEEP", "GONE"}, 0, "KEEP: in Held"},
  });
  testing::RunOnDatabase(
      office_.dataFolder(),
      {{QStringLiteral("CREATE EXCEPTION KEPT 'kept by the office'"), {}},
       {QStringLiteral("CREATE TRIGGER KEEP_PC FOR COMPUTERS BEFORE DELETE AS BEGIN "
                       "IF (OLD.COMPUTER = 'KEEP') THEN EXCEPTION KEPT; END"),
        {}},
       {QStringLiteral("CREATE TRIGGER KEEP_GROUP FOR GROUPS BEFORE DELETE AS BEGIN "
                       "IF (OLD.GROUPNAME = 'Fixed') THEN EXCEPTION KEPT; END"),
        {}}});
  runSteps({
      {{"delete", "KEEP"}, 1, "dwctl: cannot delete KEEP: "},
      {{"delete", "KEEP"}, 1, "kept by the office"},
      {{"group", "delete", "Held"}, 1, "dwctl: kept the group Held and KEEP: "},
      {{"list"}, 0, "KEEP", "GONE"},
      {{"group", "list"}, 0, "Held                 1"},
      {{"group", "delete", "Fixed"}, 1, "dwctl: cannot delete the group Fixed: "},
      {{"group", "list"}, 0, "Fixed"},
  });
}

// A job has only its frequency: the agent runs it once a day, week or month, whenever it is on.
TEST_F(ComputerCommandsTest, ADefragJobReachesTheAgentWithTheNextCheck) {
  office_.addPC("DESK", {}, true);
  const auto jobs = office_.root("DESK") / "C" / "WINDOWS" / "dwAgent.pjb";
  runSteps({
      {{"add", "DESK"}, 0, "Added DESK"},
      {{"job", "defrag", "DESK", "weekly"}, 0, "DESK: defrag weekly, sent with the next check"},
      {{"job", "defrag", "DESK", "hourly"},
       1,
       "dwctl: a job runs never, daily, weekly or monthly, not hourly"},
      {{"job", "defrag", "NOPC", "daily"}, 1, "dwctl: the console has no computer NOPC"},
      {{"job", "backup", "DESK", "daily"}, 1, "dwctl: job defrag PC... never|daily|weekly|monthly"},
  });
  (void)dwctl({"check", "DESK"});
  EXPECT_TRUE(has(testing::fileText(jobs), "0 Frequency=2")) << testing::fileText(jobs);
  runSteps({{{"job", "defrag", "DESK", "never"}, 0, "DESK: defrag never"}});
  (void)dwctl({"check", "DESK"});
  EXPECT_TRUE(has(testing::fileText(jobs), "0 Frequency=0")) << testing::fileText(jobs);
}

}  // namespace
}  // namespace dw
