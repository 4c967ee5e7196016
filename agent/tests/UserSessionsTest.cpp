/*
 * Tests UserLookup, which finds the shell process named by the Winlogon Shell value to learn
 * whether a user is logged on and who it is. It also tests TImpersonation, which acts as the
 * console user. The fixture fills the fakes so that the Shell value names Explorer.exe, the search
 * path finds it under the Windows folder and its short path is known. Matching uses short paths or
 * file names and ignores letter case. The 9x family gets no SID and no token.
 */
#include <gtest/gtest.h>

#include "SessionFakes.h"
#include "UserSessions.h"
#include "shared/WindowsFamily.h"

namespace dw {
namespace {

using namespace fakes;

constexpr std::string_view kWinlogon =
    "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const std::string kSid = "S-1-5-21-11-22-33-1005";

class UserLookupTest : public ::testing::Test {
 protected:
  UserLookupTest() {
    registry.set(RegRoot::LocalMachine, kWinlogon, "Shell", RegValue::string("Explorer.exe"));
    // Keys are lower case because the fakes look names up in folded form.
    files.found["explorer.exe"] = "C:\\WINDOWS\\explorer.exe";
    files.shortNames["c:\\windows\\explorer.exe"] = "C:\\WINDOWS\\EXPLORER.EXE";
  }

  FakeThread thread;
  FakeRegistry registry;
  FakeFiles files;
  FakeIdentity identity{thread};
  UserLookup users{registry, files, identity, kWinXP};
};

TEST_F(UserLookupTest, ShellProcessIsFoundByShortPathOrFileName) {
  // A program with the shell's file name in another folder, with a short path of its own, for the
  // same name elsewhere case.
  files.shortNames["c:\\program files\\tools\\explorer.exe"] = "C:\\PROGRA~1\\TOOLS\\EXPLORER.EXE";
  const struct {
    const char* label;
    std::vector<ProcessEntry> processes;
    std::optional<std::uint32_t> pid;
  } cases[] = {
      {"short path, other letter case",
       {{4, "", "System"}, {10, "c:\\windows\\EXPLORER.exe", "EXPLORER.exe"}},
       10},
      {"no path, file name", {{11, "", "explorer.EXE"}}, 11},
      {"no short path, file name", {{12, "D:\\gone\\Explorer.exe", "Explorer.exe"}}, 12},
      {"same name elsewhere",
       {{13, "C:\\Program Files\\Tools\\explorer.exe", "explorer.exe"}},
       std::nullopt},
      {"not running", {{4, "", "System"}}, std::nullopt},
      {"first match wins", {{20, "", "explorer.exe"}, {21, "", "explorer.exe"}}, 20},
  };
  // A process with no path matches by file name alone. One with a path must match the shell's
  // short path, unless its path has no short form, in which case the file name decides. The first
  // match in list order wins.
  for (const auto& [label, processes, pid] : cases) {
    SCOPED_TRACE(label);
    identity.processList = processes;
    const auto shell = users.FindShellProcess();
    EXPECT_EQ(shell ? std::optional(shell->pid) : std::nullopt, pid);
    EXPECT_EQ(users.UserLoggedOn(), pid.has_value());
  }
}

TEST_F(UserLookupTest, LongShellPathWithOtherCaseMatchesThroughItsShortPath) {
  registry.set(RegRoot::LocalMachine, kWinlogon, "Shell",
               RegValue::string("C:\\Program Files\\My Shell\\LongShellName.exe"));
  files.found["c:\\program files\\my shell\\longshellname.exe"] =
      "C:\\Program Files\\My Shell\\LongShellName.exe";
  files.shortNames["c:\\program files\\my shell\\longshellname.exe"] =
      "C:\\PROGRA~1\\MYSHEL~1\\LONGSH~1.EXE";
  // The process path is already short, so its own short form is mapped to itself for the
  // comparison to succeed.
  files.shortNames["c:\\progra~1\\myshel~1\\longsh~1.exe"] = "C:\\PROGRA~1\\MYSHEL~1\\LONGSH~1.EXE";
  identity.processList = {{30, "c:\\progra~1\\myshel~1\\longsh~1.exe", "LONGSH~1.EXE"}};
  ASSERT_TRUE(users.FindShellProcess());
}

TEST_F(UserLookupTest, NoShellWithoutWinlogonKeyOrProgramOnThePath) {
  identity.processList = {{10, "", "explorer.exe"}};
  // Without the program on the search path no shell is found, even though a process with that name
  // runs. Without the Winlogon key none is found either.
  files.found.clear();
  EXPECT_FALSE(users.FindShellProcess());
  (void)registry.deleteKey(RegRoot::LocalMachine, kWinlogon);
  files.found["explorer.exe"] = "C:\\WINDOWS\\explorer.exe";
  EXPECT_FALSE(users.FindShellProcess());
}

TEST_F(UserLookupTest, SidIsTheShellOwnersOnNtOnly) {
  identity.processList = {{10, "", "explorer.exe"}};
  identity.owners[10] = kSid;
  EXPECT_EQ(users.GetLoggedOnUserSid(), kSid);

  // A 9x family lookup gives no SID even though the shell's owner is known.
  UserLookup nineX(registry, files, identity, kWin98);
  EXPECT_EQ(nineX.GetLoggedOnUserSid(), std::nullopt);
  identity.processList.clear();
  EXPECT_EQ(users.GetLoggedOnUserSid(), std::nullopt);
}

TEST_F(UserLookupTest, UserNameFallsBackToHiveThenMachineDefault) {
  const std::string explorer =
      "\\" + kSid + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
  // The sources are tried in rising priority: nothing gives an empty name, then the Winlogon
  // default, then the user's hive value, then the account name for the SID.
  EXPECT_EQ(users.UserNameFromSid(kSid), "");
  registry.set(RegRoot::LocalMachine, kWinlogon, "DefaultUserName", RegValue::string("dflt"));
  EXPECT_EQ(users.UserNameFromSid(kSid), "dflt");
  registry.set(RegRoot::Users, explorer, "Logon User Name", RegValue::string("hive"));
  EXPECT_EQ(users.UserNameFromSid(kSid), "hive");
  identity.accounts[kSid] = "alice";
  EXPECT_EQ(users.UserNameFromSid(kSid), "alice");
}

class ImpersonationTest : public UserLookupTest {
 protected:
  ImpersonationTest() { identity.accounts[kSid] = "alice"; }
};

TEST_F(ImpersonationTest, StartActsAsTheConsoleUserUntilDestroyed) {
  identity.consoleSid = kSid;
  {
    TImpersonation impersonation(identity, users, kWinXP);
    ASSERT_TRUE(impersonation.Start());
    EXPECT_TRUE(impersonation.Impersonating());
    EXPECT_EQ(thread.identity, kSid);
    EXPECT_EQ(impersonation.UserName(), "alice");
    ASSERT_NE(impersonation.Token(), nullptr);
    EXPECT_EQ(identity.profilesLoaded, 1);
    // Privileges are enabled in this exact order during Start.
    EXPECT_EQ(identity.privileges,
              (std::vector<std::string>{"SeRestorePrivilege", "SeBackupPrivilege",
                                        "SeImpersonatePrivilege"}));
    impersonation.Revert();
    EXPECT_EQ(thread.identity, "");
    EXPECT_EQ(impersonation.UserName(), "");
    // Start works again after Revert, and it loads no second profile, since profileLoads is still
    // 1 below.
    ASSERT_TRUE(impersonation.Start());
  }
  // Destroying the object reverts the thread and releases the profile.
  EXPECT_EQ(thread.identity, "");
  EXPECT_EQ(identity.profilesLoaded, 0);
  EXPECT_EQ(identity.profileLoads, 1);
}

TEST_F(ImpersonationTest, FailuresAndTheProfileLoadThatMayFail) {
  TImpersonation nobody(identity, users, kWinXP);
  // With no console user there is no token, so Start fails.
  EXPECT_FALSE(nobody.Start());

  identity.consoleSid = kSid;
  identity.profileLoadSucceeds = false;
  TImpersonation withoutProfile(identity, users, kWinXP);
  // A failed profile load does not fail Start.
  EXPECT_TRUE(withoutProfile.Start());
  withoutProfile.Revert();

  identity.refuseImpersonation = true;
  TImpersonation refused(identity, users, kWinXP);
  EXPECT_FALSE(refused.Start());
  EXPECT_FALSE(refused.Impersonating());

  TImpersonation nineX(identity, users, kWinME);
  // Start succeeds on the 9x family, but no token is kept.
  EXPECT_TRUE(nineX.Start());
  EXPECT_EQ(nineX.Token(), nullptr);
}

}  // namespace
}  // namespace dw
