/*
 * Tests the job schedule rule, the defrag worker TDefragThread, and MaintenanceJobs, which
 * configures, stores and starts jobs. FakeDefragMachine records every execution state the worker
 * asks for and supplies the drives and the system folder. FakeRunner records each program start
 * and, once held, blocks WaitForExit until the test releases it, which lets a test look at the
 * worker in the middle of a pass. The fixtures build the worker on demand. finish() must release
 * the runner before waiting for the worker, and MaintenanceJobs must be destroyed before the
 * worker it refers to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>

#include "MaintenanceJobs.h"
#include "PowerTestSupport.h"
#include "uDefrag.h"

namespace dw {
namespace {

using testing::At;

// Each case gives a frequency, the last run and the current time as DateTime values, with 0
// meaning never run. A weekly job is due once the current week number differs from that of its
// last run.
TEST(JobScheduleTest, DueByDayWeekOrMonthNumber) {
  struct Case {
    const char* name;
    std::uint8_t frequency;
    DateTime last;
    DateTime now;
    bool due;
  };
  // December 2026: Tuesday 1st; week 1 is 30 Nov - 6 Dec, week 2 is 7 - 13 Dec.
  const Case cases[] = {
      {"daily, never run, on a Sunday", kJobDaily, 0, At(2026, 12, 13, 9), true},
      {"daily, never run, on a Saturday", kJobDaily, 0, At(2026, 12, 12, 9), false},
      {"daily, ran this morning", kJobDaily, At(2026, 12, 14, 1), At(2026, 12, 14, 23), false},
      {"daily, ran a week ago on this weekday", kJobDaily, At(2026, 12, 7), At(2026, 12, 14),
       false},
      {"weekly, ran in week 2, now week 3", kJobWeekly, At(2026, 12, 7), At(2026, 12, 14), true},
      {"weekly, ran in week 2, still week 2", kJobWeekly, At(2026, 12, 7), At(2026, 12, 13), false},
      {"weekly, never run (week 4), now week 4", kJobWeekly, 0, At(2026, 12, 21), false},
      {"weekly, never run, now week 1", kJobWeekly, 0, At(2026, 12, 1), true},
      {"monthly, never run, in December", kJobMonthly, 0, At(2026, 12, 14), false},
      {"monthly, never run, in January", kJobMonthly, 0, At(2027, 1, 4), true},
      {"monthly, ran last November", kJobMonthly, At(2025, 11, 3), At(2026, 11, 20), false},
      {"never", kJobNever, 0, At(2026, 12, 13), false},
      {"unknown frequency", 4, 0, At(2026, 12, 13), false},
      {"unreadable last run counts as never", kJobDaily, std::nan(""), At(2026, 12, 12), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsJobDue(c.frequency, c.last, c.now), c.due);
  }
  // The week number follows the week's Thursday, so a date early in one month can count as week 5
  // of the month before.
  EXPECT_EQ(WeekOfMonth(At(2027, 1, 1)), 5);  // its Thursday is 31 December
  // A Monday at the end of one month counts as week 1, the week it shares with the start of the
  // next month.
  EXPECT_EQ(WeekOfMonth(At(2026, 11, 30)), 1);
  // A last run of 0 counts as week 4. That is why a weekly job that never ran is due in week 1 but
  // not in week 4.
  EXPECT_EQ(WeekOfMonth(0), 4);
}

// FakeDefragMachine records each requested flags value under a lock, because the worker thread
// calls in while the test reads. It answers with 0x80000000 as the previous state, or with no
// previous state and the stateError text when that is set.
class FakeDefragMachine : public DefragMachine {
 public:
  explicit FakeDefragMachine(std::filesystem::path system) : system_(std::move(system)) {}

  StateChange SetThreadExecutionState(std::uint32_t flags) override {
    const std::lock_guard lock(mutex);
    states.push_back(flags);
    if (stateError) {
      return {std::nullopt, *stateError};
    }
    return {0x80000000U, ""};
  }
  std::filesystem::path SystemDirectory() override { return system_; }
  std::vector<char> FixedDrives() override { return drives; }

  std::mutex mutex;
  std::vector<std::uint32_t> states;
  std::optional<std::string> stateError;
  // Two drives by default, so a normal pass makes two starts.
  std::vector<char> drives = {'C', 'D'};

 private:
  std::filesystem::path system_;
};

// Each started program runs until the test lets it end.
class FakeRunner : public ProgramRunner {
 public:
  // Start records the program's file name and the parameters and returns the error field, where no
  // value means started. It never blocks; the blocking happens in WaitForExit.
  std::optional<std::string> Start(const std::filesystem::path& program,
                                   const std::string& parameters) override {
    const std::lock_guard lock(mutex_);
    programs.push_back(program.filename().string());
    starts.push_back(parameters);
    return error;
  }
  // Returns at once unless hold() was called. After release(), holding_ stays false, so every
  // later exit returns at once and the rest of the pass runs straight through.
  void WaitForExit() override {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return !holding_; });
  }
  void hold() {
    const std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      holding_ = false;
    }
    // Notifying after the lock is dropped lets the woken waiter take the mutex at once.
    ended_.notify_all();
  }
  // A copy is taken under the lock because the worker thread may be appending at the same time.
  std::vector<std::string> startsSoFar() {
    const std::lock_guard lock(mutex_);
    return starts;
  }

  // These are read directly only after the worker has gone idle.
  std::vector<std::string> programs;
  std::vector<std::string> starts;
  std::optional<std::string> error;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool holding_ = false;
};

// SetUp writes a file named kDefragProgram into the folder that the fake machine reports as its
// system directory, so the worker finds a program to start. worker() replaces any earlier thread.
class DefragTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(folder / kDefragProgram) << "stand-in"; }

  TDefragThread& worker(bool windows9x = false) {
    thread = std::make_unique<TDefragThread>(machine, runner, log.writer(), windows9x);
    return *thread;
  }
  // Lets the pass end and the thread finish.
  void finish() {
    // The release must come first: WaitIdle would otherwise wait forever on a pass stuck in
    // WaitForExit.
    runner.release();
    thread->WaitIdle();
    // Destroying the thread here ends it before the fake machine and runner it refers to are
    // destroyed.
    thread.reset();
  }

  TempDir folder{"jobs"};
  testing::LogLines log;
  FakeDefragMachine machine{folder.path()};
  FakeRunner runner;
  std::unique_ptr<TDefragThread> thread;
};

// With the runner held, Wake answers as soon as C: has started while the thread is still busy, and
// a second Wake gives no value. After the release D: runs. The machine saw the keep-awake flags
// first and the previous state it had reported last, meaning that state was put back.
TEST_F(DefragTest, RunsEachFixedDriveInTurnAndAnswersOnceTheFirstHasStarted) {
  runner.hold();
  const auto result = worker().Wake();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->success);
  EXPECT_EQ(runner.startsSoFar(), std::vector<std::string>{"C:"});
  EXPECT_TRUE(thread->Busy());
  EXPECT_FALSE(thread->Wake().has_value());  // a second request while it runs: busy
  finish();
  EXPECT_EQ(runner.starts, (std::vector<std::string>{"C:", "D:"}));
  EXPECT_EQ(runner.programs[0], kDefragProgram);
  EXPECT_EQ(machine.states, (std::vector<std::uint32_t>{0x80000003U, 0x80000000U}));
  EXPECT_TRUE(log.contains("Defrag: Starting the Defragger with Params: D:"));
}

// expectedStarts shows where each pass stopped. A missing program, a refused state or no drives
// stop it before any start; a runner error stops it after one attempt.
TEST_F(DefragTest, FailuresToStartAreReportedAndEndThePass) {
  struct Case {
    const char* name;
    bool removeProgram;
    std::optional<std::string> runnerError;
    std::optional<std::string> stateError;
    std::vector<char> drives;
    std::string expectedError;
    std::size_t expectedStarts;
  };
  const Case cases[] = {
      {"program missing", true, std::nullopt, std::nullopt, {'C', 'D'}, "Defrag.exe not found", 0},
      {"program does not start",
       false,
       "Access Denied",
       std::nullopt,
       {'C', 'D'},
       "Access Denied",
       1},
      {"no keep-awake state",
       false,
       std::nullopt,
       "Function not found",
       {'C'},
       "Function not found",
       0},
      {"no fixed drives", false, std::nullopt, std::nullopt, {}, "No fixed drives found", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.removeProgram) {
      std::filesystem::remove(folder / kDefragProgram);
    }
    runner.error = c.runnerError;
    // The runner lives across cases, so its record is cleared for each case.
    runner.starts.clear();
    machine.stateError = c.stateError;
    machine.drives = c.drives;
    const auto result = worker().Wake();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->error, c.expectedError);
    // Each case ends its thread before the next one builds a new worker.
    finish();
    EXPECT_EQ(runner.starts.size(), c.expectedStarts);
    // Rewrites the program file that the "program missing" case deleted.
    SetUp();
  }
}

// On the old family a single run with "/All /NoPrompt" replaces the per-drive starts.
TEST_F(DefragTest, OnTheOldFamilyOneRunCoversAllDrives) {
  ASSERT_TRUE(worker(true).Wake().has_value());
  finish();
  EXPECT_EQ(runner.starts, std::vector<std::string>{"/All /NoPrompt"});
}

// jobs() builds MaintenanceJobs on first use, on the existing worker or a new one. Its clock
// returns the now field, so a test moves time by changing that field; the jobs file and the
// session file sit in the temporary folder.
class MaintenanceJobsTest : public DefragTest {
 protected:
  MaintenanceJobs& jobs() {
    if (!subject) {
      subject = std::make_unique<MaintenanceJobs>(MaintenanceJobs::Collaborators{
          .log = log.writer(),
          .now = [this] { return now; },
          .jobsFile = folder / "dwAgent.pjb",
          .session = session,
          .defrag = thread ? *thread : worker(),
      });
    }
    return *subject;
  }

  DateTime now = At(2026, 12, 14, 10, 0);  // Monday of week 3
  SessionFile session{folder / "Session.ini"};
  std::unique_ptr<MaintenanceJobs> subject;
};

// configureJobs sets job 0 to weekly, forgets the run stored in the session, and writes the
// frequency to the jobs file. The next CheckJobs runs a full pass and saves now as the last run.
TEST_F(MaintenanceJobsTest, ConfiguredWeeklyJobStartsAtTheNextCheckAndOnlyOnce) {
  PCJobList earlier;
  earlier.Items()[0].SetLastPerformed(now);
  session.SaveJobTimes(earlier);

  jobs().configureJobs({"[Jobs]", "0 Frequency=2"});
  EXPECT_EQ(jobs().Jobs().Items()[0].Frequency(), kJobWeekly);
  EXPECT_EQ(jobs().Jobs().Items()[0].LastPerformed(), 0);  // configuring forgets the last run
  IniFile stored;
  ASSERT_TRUE(stored.loadFromFile(folder / "dwAgent.pjb"));
  EXPECT_EQ(stored.readInteger("Jobs", "0 Frequency", 0), 2);

  jobs().CheckJobs();
  thread->WaitIdle();
  EXPECT_EQ(runner.starts, (std::vector<std::string>{"C:", "D:"}));
  EXPECT_TRUE(log.contains("Defrag Thread started successfully"));
  PCJobList saved;
  session.LoadJobTimes(saved);
  EXPECT_EQ(saved.Items()[0].LastPerformed(), now);

  // DateTime counts in days, so 1/24 adds one hour. It is still week 3, so the job is not due and
  // the start count stays at two.
  now += 1.0 / 24;
  jobs().CheckJobs();
  // MaintenanceJobs holds the worker by reference, so it goes first.
  subject.reset();
  finish();
  EXPECT_EQ(runner.starts.size(), 2U);
}

// With the whole folder removed, the jobs file cannot be written, and that is logged exactly once.
TEST_F(MaintenanceJobsTest, AJobsFileThatCannotBeWrittenLogsOneLine) {
  std::filesystem::remove_all(folder.path());
  jobs().configureJobs({"[Jobs]", "0 Frequency=2"});
  EXPECT_EQ(log.count("Error writing the jobs file: " + (folder / "dwAgent.pjb").string()), 1);
}

// Malformed lines and an out-of-range frequency leave job 0 at never, and CheckJobs then starts
// nothing.
TEST_F(MaintenanceJobsTest, JunkJobsFileConfiguresNothing) {
  jobs().configureJobs({"garbage", "[Jobs", "0 Frequency=weekly", "[Jobs]", "0 Frequency=999"});
  EXPECT_EQ(jobs().Jobs().Items()[0].Frequency(), kJobNever);
  jobs().CheckJobs();
  EXPECT_TRUE(runner.startsSoFar().empty());
}

TEST_F(MaintenanceJobsTest, DefragCommandAnswersOkFailOrBusy) {
  // Holding keeps the first pass running, so the second request finds the worker busy. Once the
  // program is removed, the answer is "FAIL: " followed by the worker's error text.
  runner.hold();
  EXPECT_EQ(jobs().defrag(), "OK");
  EXPECT_EQ(jobs().defrag(), "BUSY");
  subject.reset();
  finish();

  std::filesystem::remove(folder / kDefragProgram);
  EXPECT_EQ(jobs().defrag(), "FAIL: Defrag.exe not found");
}

// A fresh MaintenanceJobs built after the reset gets the frequency back from the jobs file and the
// last run from the session file.
TEST_F(MaintenanceJobsTest, LastRunsSurviveARestart) {
  jobs().configureJobs({"[Jobs]", "0 Frequency=1"});
  jobs().CheckJobs();
  subject.reset();
  jobs().LoadJobs();
  EXPECT_EQ(jobs().Jobs().Items()[0].Frequency(), kJobDaily);
  EXPECT_EQ(jobs().Jobs().Items()[0].LastPerformed(), now);
}

}  // namespace
}  // namespace dw
