/*
 * Drives TRunAs with a fake launcher that records starts and waits and a fake session that records
 * desktop grants. The tests check who a program starts as, when the desktop is granted, and which
 * error text each launch failure leaves.
 */
#include <gtest/gtest.h>

#include "RunAs.h"
#include "SessionFakes.h"
#include "shared/WindowsFamily.h"

namespace dw {
namespace {

using namespace fakes;

// The path contains spaces; the launcher must receive it whole, with the parameters kept
// separately.
const std::string kProgram = "C:\\Program Files\\Dozewell Agent\\dwAgent.exe";

TEST(RunAs, StartsAsTheTokensUserWithTheProgramKeptApartFromItsParameters) {
  FakeLauncher launcher;
  FakeSession session;
  FakeToken token("S-1-5-21-1-2-3-1000");
  std::vector<std::string> debug;
  TRunAs runAs(launcher, session, kWinXP);
  runAs.SetToken(&token);
  runAs.SetOnDebug([&](const std::string& line) { debug.push_back(line); });
  ASSERT_TRUE(runAs.Run(kProgram, "/idletime", true, true));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, kProgram);
  EXPECT_EQ(launcher.starts[0].arguments, "/idletime");
  EXPECT_EQ(launcher.starts[0].user, token.userSid());
  EXPECT_EQ(session.grantedTo, std::vector<std::string>{token.userSid()});
  EXPECT_EQ(launcher.waits, 1);
  ASSERT_FALSE(debug.empty());
  EXPECT_TRUE(debug.front().starts_with("RunAs: "));
}

TEST(RunAs, WithoutTokenOrOn9xStartsAsTheAgentWithoutDesktopGrant) {
  // On XP no token is set, while on 98 a token is set but must still be ignored, so both families
  // give an empty user and no grant.
  for (const int family : {kWinXP, kWin98}) {
    FakeLauncher launcher;
    FakeSession session;
    FakeToken token("S-1-5-21-1-2-3-1000");
    TRunAs runAs(launcher, session, family);
    if (family == kWin98) {
      runAs.SetToken(&token);
    }
    ASSERT_TRUE(runAs.Run(kProgram, "/x", false, false));
    EXPECT_EQ(launcher.starts.at(0).user, "");
    EXPECT_TRUE(session.grantedTo.empty());
    EXPECT_EQ(launcher.waits, 0);
  }
}

TEST(RunAs, FailuresGiveTheirTexts) {
  const struct {
    int family;
    std::uint32_t code;
    std::string text;
  } cases[] = {
      {kWinXP, errc::FileNotFound, "Command or filename not found: \"" + kProgram + " /idletime\""},
      {kWinXP, errc::AccessDenied, "Access Denied"},
      {kWinXP, errc::PrivilegeNotHeld,
       "This account does not have one (or more) of the following privileges: "
       "SeAssignPrimaryTokenPrivilege (Replace a process level token), "
       "SeIncreaseQuotaPrivilege (Adjust memory quotas for a process)"},
      {kWinXP, errc::NotReady, "Starting App failed (" + errorText(sysError(errc::NotReady)) + ")"},
      {kWin95, errc::FileNotFound, "Unknown Failure"},
  };
  // No token is set here, so each outcome depends only on the family and the launcher's error; on
  // Win95 the file-not-found code still yields the generic text.
  for (const auto& [family, code, text] : cases) {
    SCOPED_TRACE(text);
    FakeLauncher launcher;
    launcher.error = code;
    FakeSession session;
    TRunAs runAs(launcher, session, family);
    EXPECT_FALSE(runAs.Run(kProgram, "/idletime", true, true));
    // For file-not-found the text quotes the whole command line, the program followed by its
    // parameters.
    EXPECT_EQ(runAs.LastErrorText(), text);
  }
}

TEST(RunAs, RefusedDesktopAccessStopsTheStart) {
  FakeLauncher launcher;
  FakeSession session;
  session.desktopError = errc::AccessDenied;
  FakeToken token("S-1-5-21-1-2-3-1000");
  TRunAs runAs(launcher, session, kWinXP);
  runAs.SetToken(&token);
  EXPECT_FALSE(runAs.Run(kProgram, "/resetidle", true, true));
  EXPECT_EQ(runAs.LastErrorText(),
            "AllowDesktopAccess Failed (" + errorText(sysError(errc::AccessDenied)) + ")");
  // The grant comes before the start, so a refused grant means the launcher is never called.
  EXPECT_TRUE(launcher.starts.empty());
}

}  // namespace
}  // namespace dw
