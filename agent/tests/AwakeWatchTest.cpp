/*
 * Drives AwakeWatch one minute at a time on a manual clock and a fake idle counter. Fake sources
 * supply the scheme's idle sleep time-out, programs' power requests and other sessions, and the
 * tests check the entries it leaves in an AwakeLog file. Each tick moves the clock and the idle
 * time on together before calling Tick, so idle time keeps growing until a test resets it. A
 * minute is noted only once idle time, counted from the last resume, is a whole minute past the
 * time-out, and consecutive minutes with the same causes merge.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AwakeWatch.h"
#include "PowerTestSupport.h"

namespace dw {
namespace {

using testing::At;
using testing::FakeIdle;
using testing::kSecond;

// DateTime is not in seconds, so a minute is built from kSecond.
constexpr DateTime kMinute = 60 * kSecond;

// Entries as "start-end causes" in whole seconds from the reference: sums of minutes differ in
// their last bits.
std::vector<std::string> shown(const std::vector<AwakeEntry>& entries, DateTime reference) {
  std::vector<std::string> lines;
  for (const auto& e : entries) {
    // Rounding to whole seconds hides the last-bit differences between an end reached by adding
    // minutes and one computed by multiplying kMinute.
    std::string line = std::to_string(std::lround((e.start - reference) / kSecond)) + "-" +
                       std::to_string(std::lround((e.end - reference) / kSecond));
    for (const auto& cause : e.causes) {
      line += " " + cause;
    }
    lines.push_back(line);
  }
  return lines;
}

// Each source returns whatever the test last stored. The default 30-minute time-out is what the
// usual 31-minute idle start goes past.
struct FakeSources : AwakeSources {
  std::optional<std::uint32_t> IdleSleepSeconds() override { return timeout; }
  std::vector<PowerRequest> PowerRequests() override { return requests; }
  std::vector<OtherSession> OtherSessions() override { return sessions; }

  std::optional<std::uint32_t> timeout = 30 * 60;
  std::vector<PowerRequest> requests;
  std::vector<OtherSession> sessions;
};

// The watch on a manual clock that the test moves a minute per tick, over an awake log in a
// folder of the test's own.
class AwakeWatchTest : public ::testing::Test {
 protected:
  // The watch sees one more idle minute on each call. A test that sets idle_.seconds to 0 stands
  // for a user who came back.
  void tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      now_ += kMinute;
      idle_.seconds += 60;
      watch_.Tick();
    }
  }
  std::vector<std::string> entries() { return shown(log_.EntriesSince(0), start_); }
  std::vector<std::string> expected(const std::vector<AwakeEntry>& entries) {
    return shown(entries, start_);
  }

  TempDir dir_{"awake"};
  const DateTime start_ = At(2026, 12, 14, 18, 0);
  DateTime now_ = start_ - 60 * kMinute;
  DateTime lastResume_ = 0;
  bool jobRunning_ = false;
  FakeIdle idle_;
  FakeSources sources_;
  AwakeLog log_{dir_ / "DWAwake.dat", nullptr};
  // Every input is a lambda or a reference onto the fixture's members, so changing sources_,
  // idle_, jobRunning_ or lastResume_ between ticks changes what the next Tick sees. Declared last
  // so that those members already exist when it is built.
  AwakeWatch watch_{{.now = [this] { return now_; },
                     .idle = idle_,
                     .sources = sources_,
                     .log = log_,
                     .jobRunning = [this] { return jobRunning_; },
                     .lastResume = [this] { return lastResume_; },
                     .ownProgram = "dwAgent.exe"}};
};

TEST_F(AwakeWatchTest, NotesEachMinutePastTheTimeOutWithWhatHoldsThePC) {
  struct Case {
    const char* name;
    std::vector<PowerRequest> requests;
    std::vector<OtherSession> sessions;
    bool jobRunning;
    std::vector<std::string> causes;
  };
  // Causes come out sorted, so Media.exe comes before Player.exe whatever the order of the
  // requests. A request with no program is just "request". The agent's own program is matched in
  // any case and left out, and a running job shows as "job defrag".
  const Case cases[] = {
      {"a program's system request",
       {{"Updater.exe", execution::SystemRequired}},
       {},
       false,
       {"program Updater.exe"}},
      {"display and away-mode requests of two programs",
       {{"Player.exe", execution::DisplayRequired}, {"Media.exe", execution::AwayModeRequired}},
       {},
       false,
       {"program Media.exe", "program Player.exe"}},
      {"a request whose program the system does not name",
       {{"", execution::SystemRequired}},
       {},
       false,
       {"request"}},
      {"a remote session", {}, {{"carol", false}}, false, {"remote carol"}},
      {"a disconnected session", {}, {{"carol", true}}, false, {"disconnected carol"}},
      {"the agent's own job, not its program",
       {{"DWAGENT.EXE", execution::SystemRequired}},
       {},
       true,
       {"job defrag"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty log so that its three minutes are the only entry.
    std::filesystem::remove(dir_ / "DWAwake.dat");
    sources_.requests = c.requests;
    sources_.sessions = c.sessions;
    jobRunning_ = c.jobRunning;
    now_ = start_;
    // With one minute added before the first Tick, idle time is 32 minutes there, more than a
    // whole minute past the 30-minute time-out.
    idle_.seconds = 31 * 60;
    // Each minute is logged as the one that ends at its tick, so ticks at start_ + 1, 2 and 3
    // minutes give one entry from start_ to start_ + 3 minutes.
    tick(3);
    EXPECT_EQ(entries(), expected({{start_, start_ + 3 * kMinute, c.causes}}));
  }
}

TEST_F(AwakeWatchTest, MergesOnlyConsecutiveMinutesWithTheSameCauses) {
  const std::vector<std::string> updater{"program Updater.exe"};
  const std::vector<std::string> both{"program Updater.exe", "remote carol"};
  sources_.requests = {{"Updater.exe", execution::SystemRequired}};
  now_ = start_;
  idle_.seconds = 31 * 60;
  tick(2);
  sources_.sessions = {{"carol", false}};
  tick(2);
  sources_.sessions.clear();
  tick();
  // The user comes back for a while: the next awake minutes are a stretch of their own.
  idle_.seconds = 0;
  // After these 30 ticks idle time equals the 30-minute time-out and nothing is noted. The next
  // tick, at 31 minutes, opens a new entry at start_ + 35 minutes instead of extending the one
  // that ended at start_ + 5.
  tick(30);
  tick();
  EXPECT_EQ(entries(), expected({
                           {start_, start_ + 2 * kMinute, updater},
                           {start_ + 2 * kMinute, start_ + 4 * kMinute, both},
                           {start_ + 4 * kMinute, start_ + 5 * kMinute, updater},
                           {start_ + 35 * kMinute, start_ + 36 * kMinute, updater},
                       }));
}

TEST_F(AwakeWatchTest, NotesNothingWhileTheSchemeWouldNotYetHaveSlept) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> timeout;
    std::uint32_t idleSeconds;
    DateTime resumedAgo;  // 0: no resume
  };
  const Case cases[] = {
      {"a scheme that never sleeps by itself", std::nullopt, 5 * 3600, 0},
      {"idle, but not a whole minute past the time-out", 30 * 60, 30 * 60 + 30, 0},
      {"resumed since: idle time counts from the resume", 30 * 60, 5 * 3600, 10 * kMinute},
  };
  sources_.requests = {{"Updater.exe", execution::SystemRequired}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sources_.timeout = c.timeout;
    now_ = start_;
    // For 10 minutes ago the resume lies 10 minutes before the tick's time at start_ + 1 minute,
    // so only 10 idle minutes count against the 30-minute time-out.
    lastResume_ = c.resumedAgo == 0 ? 0 : start_ + kMinute - c.resumedAgo;
    // One minute less, because tick adds 60 seconds before Tick runs, so the watch sees exactly
    // idleSeconds.
    idle_.seconds = c.idleSeconds - 60;
    tick();
    EXPECT_TRUE(entries().empty());
  }
}

TEST_F(AwakeWatchTest, AMinuteWithNothingToSeeIsUnknownOnceTheNextConfirmsIt) {
  now_ = start_;
  idle_.seconds = 31 * 60;
  tick();
  // The PC may have been on its way to sleep: nothing yet.
  EXPECT_TRUE(entries().empty());
  tick(2);
  // The second unknown minute confirms the first, and one entry then covers all three minutes.
  EXPECT_EQ(entries(), expected({{start_, start_ + 3 * kMinute, {"unknown"}}}));
  // A minute with a cause ends the stretch; the next unknown one waits again.
  sources_.requests = {{"Updater.exe", execution::SystemRequired}};
  tick();
  sources_.requests.clear();
  tick();
  // The cause minute is an entry of its own, and the unknown minute after it waits for
  // confirmation, so the log still holds only two entries.
  EXPECT_EQ(entries().size(), 2u);
}

TEST_F(AwakeWatchTest, TheLogKeepsNinetyDaysAndOneMebibyteOldestFirst) {
  const auto file = dir_ / "DWAwake.dat";
  std::string old;
  // Lines that are no entries are passed over; entries past 90 days go.
  old += "not an entry\r\n";
  // 91 days old, so this entry is dropped by age alone.
  old += awakeEntryLine({start_ - 91, start_ - 91 + kMinute, {"unknown"}}) + "\r\n";
  const std::string cause = "program " + std::string(200, 'x') + ".exe";
  // 89 days of 60 entries, each with a cause of over 200 characters, make the file larger than
  // kMaxBytes.
  for (int day = 89; day >= 1; --day) {
    for (int i = 0; i < 60; ++i) {
      const DateTime at = start_ - day + i * 2 * kMinute;
      old += awakeEntryLine({at, at + kMinute, {cause}}) + "\r\n";
    }
  }
  writeFile(file, old);
  ASSERT_GT(old.size(), AwakeLog::kMaxBytes);
  sources_.requests = {{"Updater.exe", execution::SystemRequired}};
  now_ = start_;
  idle_.seconds = 31 * 60;
  tick();
  const std::string kept = readFile(file);
  EXPECT_LE(kept.size(), AwakeLog::kMaxBytes);
  // Only whole entries are dropped, so what stays lies within about two entry lengths below the
  // cap.
  EXPECT_GT(kept.size(), AwakeLog::kMaxBytes - 2 * cause.size());
  const auto all = log_.EntriesSince(0);
  ASSERT_FALSE(all.empty());
  // Even the oldest entries of day 89 go to make room under the byte cap, and the new entry is
  // kept last.
  EXPECT_GT(all.front().start, start_ - 89);
  EXPECT_EQ(shown({all.back()}, start_),
            expected({{start_, start_ + kMinute, {"program Updater.exe"}}}));
  // Written whole through a temporary file that does not stay behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

}  // namespace
}  // namespace dw
