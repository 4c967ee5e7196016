/*
 * Tests how idle time is found and reset. Milliseconds are rounded to whole seconds. TIdler asks a
 * copy of the agent in the logged-on user's session for that user's idle time, checks the value it
 * reads back, and falls back to its own session's idle time when the copy gives nothing usable. It
 * also covers the switches the copy accepts and how SessionCopy starts the agent as the user.
 * InProcessCopy runs RunSessionCopyMode against a hive of its own, then moves the written value
 * under the Users root, where TIdler reads it.
 */
#include <gtest/gtest.h>

#include "SessionFakes.h"
#include "shared/WindowsFamily.h"
#include "uGetLastInputInfo.h"
#include "uIdler.h"

namespace dw {
namespace {

using namespace fakes;
using std::chrono::milliseconds;

const std::string kSid = "S-1-5-21-4-5-6-1001";
// The value's place under the Users root for the test user, where both fake copies leave the idle
// value for TIdler to find.
const std::string kUserAgentKey = "\\" + kSid + "\\Software\\Tollerwick\\Dozewell\\dwAgent";

// Ties go to the even second: 500 ms gives 0, 1500 gives 2, 2500 gives 2 and 3500 gives 4. A
// negative duration gives 0, and 4294967295 ms (4294967.295 s) gives 4294967, so the largest
// 32-bit input stays in range.
TEST(RoundedSeconds, RoundsToNearestWithHalvesToEven) {
  const struct {
    long long ms;
    std::uint32_t seconds;
  } cases[] = {{0, 0},    {499, 0},  {500, 0},  {501, 1}, {1499, 1},
               {1500, 2}, {2500, 2}, {3500, 4}, {-20, 0}, {4294967295LL, 4294967}};
  for (const auto& [ms, seconds] : cases) {
    EXPECT_EQ(RoundedSeconds(milliseconds(ms)), seconds) << ms;
  }
}

// Runs the session copy in-process: the copy's registry writes land in the user's hive.
class InProcessCopy : public SessionCopyRunner {
 public:
  InProcessCopy(FakeSession& userSession, FakeRegistry& registry)
      : userSession_(userSession), registry_(registry) {}
  // Each switch is recorded. With starts false the copy reports a failed start. With writes false
  // it reports success but leaves no value, like a copy that ran and wrote nothing.
  bool RunAsLoggedOnUser(std::string_view switchText) override {
    switches.emplace_back(switchText);
    if (!starts) {
      return false;
    }
    if (writes) {
      (void)RunSessionCopyMode(switchText, userSession_, hive_);
      // Only a value the copy actually wrote is moved across, so a copy that writes nothing leaves
      // the Users key as it was.
      if (auto value = hive_.readValue(RegRoot::CurrentUser, kAgentUserKey, kIdleValue)) {
        registry_.set(RegRoot::Users, kUserAgentKey, kIdleValue, value.value());
      }
    }
    return true;
  }

  bool starts = true;
  bool writes = true;
  std::vector<std::string> switches;

 private:
  FakeSession& userSession_;
  FakeRegistry& registry_;
  // Kept apart from registry so that TIdler sees only what is moved across after the copy runs.
  FakeRegistry hive_;
};

class IdlerTest : public ::testing::Test {
 protected:
  // The two idle times round to different seconds (5 and 62), so each test can tell which session
  // answered.
  IdlerTest() {
    ownSession.idle = milliseconds(5000);
    userSession.idle = milliseconds(62400);
  }

  FakeSession ownSession;
  FakeSession userSession;
  FakeRegistry registry;
  FakeLoggedOnUser user;
  InProcessCopy copy{userSession, registry};
  LogLines log;
  TIdler idler{ownSession, registry, user, copy, log.sink()};
};

TEST_F(IdlerTest, UserIdleTimeComesThroughTheSessionCopy) {
  user.sid = kSid;
  EXPECT_EQ(idler.GetUserIdleSeconds(), 62u);
  EXPECT_EQ(copy.switches, std::vector<std::string>{"/idletime"});
}

TEST_F(IdlerTest, OwnSessionIdleTimeWhenTheCopyGivesNothingUsable) {
  const struct {
    const char* label;
    bool loggedOn;
    bool starts;
    bool writes;
    std::optional<RegValue> stale;
  } cases[] = {
      {"nobody logged on", false, false, false, std::nullopt},
      {"copy not started", true, false, false, std::nullopt},
      {"copy wrote nothing", true, true, false, std::nullopt},
      {"stale value from an earlier run", true, true, false, RegValue::dwordValue(9999)},
  };
  // The cases share one fixture and run in order, so the planted stale value is left behind from
  // an earlier run. It must still give the own session's 5 s, because this run's copy wrote
  // nothing.
  for (const auto& [label, loggedOn, starts, writes, stale] : cases) {
    SCOPED_TRACE(label);
    user.sid = loggedOn ? std::optional(kSid) : std::nullopt;
    copy.starts = starts;
    copy.writes = writes;
    if (stale) {
      registry.set(RegRoot::Users, kUserAgentKey, kIdleValue, *stale);
    }
    EXPECT_EQ(idler.GetUserIdleSeconds(), 5u);
  }
  // Only the last case's log line is checked: a copy that started but left no fresh value is
  // logged as a failed read.
  EXPECT_TRUE(log.lines.back().starts_with(
      "  ** Impersonated OK, but failed reading the user idle time: "));
}

// A session copy that leaves the given value in the user's hive.
class PlantingCopy : public SessionCopyRunner {
 public:
  PlantingCopy(FakeRegistry& registry, RegValue value)
      : registry_(registry), value_(std::move(value)) {}
  bool RunAsLoggedOnUser(std::string_view) override {
    registry_.set(RegRoot::Users, kUserAgentKey, kIdleValue, value_);
    return true;
  }

 private:
  FakeRegistry& registry_;
  RegValue value_;
};

// Only a DWORD from 0 to kMaxIdleSeconds is taken as seconds. A DWORD one above that, the all-ones
// DWORD, a string even of digits, and binary data all fall back to the own session's 5 s.
TEST_F(IdlerTest, ValueFromTheUsersHiveIsCheckedForTypeAndRange) {
  user.sid = kSid;
  const struct {
    RegValue value;
    std::uint32_t seconds;
  } cases[] = {
      {RegValue::dwordValue(0), 0},
      {RegValue::dwordValue(kMaxIdleSeconds), kMaxIdleSeconds},
      {RegValue::dwordValue(kMaxIdleSeconds + 1), 5},
      {RegValue::dwordValue(0xFFFFFFFF), 5},
      {RegValue::string("600"), 5},
      {RegValue::binaryValue({1, 2, 3, 4}), 5},
  };
  for (const auto& [value, seconds] : cases) {
    PlantingCopy planting(registry, value);
    // A fresh TIdler is made for each case because the fixture's idler is bound to InProcessCopy.
    TIdler planted(ownSession, registry, user, planting, log.sink());
    EXPECT_EQ(planted.GetUserIdleSeconds(), seconds) << static_cast<int>(value.type);
  }
}

TEST_F(IdlerTest, ResetPressesCtrlTwiceHereAndRunsTheCopy) {
  idler.ResetIdleTimers();
  // Two press-and-release pairs of key 17 go to the own session; the user's session is reached
  // only through the copy with /resetidle.
  EXPECT_EQ(ownSession.keys, (std::vector<std::string>{"down 17", "up 17", "down 17", "up 17"}));
  EXPECT_EQ(copy.switches, std::vector<std::string>{"/resetidle"});
  EXPECT_TRUE(log.has("     Resetting System Idle Timer"));
}

// 30500 ms is stored as 30, because 30.5 rounds to the even second. With no idle reading at all,
// /idletime still succeeds and stores 0.
TEST(SessionCopyMode, SwitchesIgnoreLetterCaseAndUnknownOnesAreRefused) {
  FakeSession session;
  session.idle = milliseconds(30500);
  FakeRegistry hive;
  EXPECT_TRUE(RunSessionCopyMode("/IDLETIME", session, hive));
  EXPECT_EQ(hive.get(RegRoot::CurrentUser, kAgentUserKey, kIdleValue), RegValue::dwordValue(30));
  EXPECT_TRUE(RunSessionCopyMode("/ResetIdle", session, hive));
  EXPECT_EQ(session.keys.size(), 4u);
  EXPECT_FALSE(RunSessionCopyMode("/install", session, hive));
  session.idle.reset();
  EXPECT_TRUE(RunSessionCopyMode("/idletime", session, hive));
  EXPECT_EQ(hive.get(RegRoot::CurrentUser, kAgentUserKey, kIdleValue), RegValue::dwordValue(0));
}

TEST(SessionCopy, RunsTheAgentProgramAsTheImpersonatedUser) {
  FakeThread thread;
  FakeLoggedOnUser user;
  FakeImpersonations impersonations(thread, user);
  FakeLauncher launcher;
  FakeSession session;
  std::vector<std::string> log;
  SessionCopy copy(impersonations, launcher, session, kWinXP, "C:\\Dir With Blanks\\dwAgent.exe",
                   [&log](const std::string& line) { log.push_back(line); });
  // With no logged-on user, nothing is launched and the call fails.
  EXPECT_FALSE(copy.RunAsLoggedOnUser("/idletime"));
  EXPECT_TRUE(launcher.starts.empty());

  user.sid = kSid;
  ASSERT_TRUE(copy.RunAsLoggedOnUser("/idletime"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, "C:\\Dir With Blanks\\dwAgent.exe");
  EXPECT_EQ(launcher.starts[0].arguments, "/idletime");
  EXPECT_EQ(launcher.starts[0].user, kSid);
  EXPECT_EQ(launcher.waits, 1);
  // An empty identity after the call shows the thread no longer runs as the user.
  EXPECT_TRUE(thread.identity.empty());
  // The start's progress reaches the debug log.
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.front().starts_with("RunAs: "));
}

}  // namespace
}  // namespace dw
