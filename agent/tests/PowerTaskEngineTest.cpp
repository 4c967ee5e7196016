/*
 * Tests PowerTaskEngine's daily task loop on a manual clock. writeWeek stores tasks under a day's
 * scheme in the week file. start builds a fresh engine, starts it and loads today's tasks. tick
 * moves now and fires the timer handler once, which is where tasks are checked. Outcomes are read
 * from the action log, the fake power's requests, the log lines, and the session file's override
 * and resume times, which the engine reads and rewrites. Case loops clear the action file, and
 * where needed the session file and the fake power, because each start reuses the fixture's files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>

#include "PowerTaskEngine.h"
#include "PowerTestSupport.h"

namespace dw {
namespace {

using testing::At;
using testing::kSecond;

// By default a task is type 2, which the tests use as suspend, at midnight, needs no idle time and
// does not repeat.
struct TaskSpec {
  std::uint8_t type = 2;
  int hour = 0;
  int minute = 0;
  int idle = 0;
  bool repeat = false;
};

// kSecond is a fraction of a day, so a minute is 60 of them and times add as days.
constexpr DateTime kMinute = 60 * kSecond;
// 14 December 2026 is a Monday.
constexpr int kYear = 2026, kMonth = 12, kMonday = 14;

// Builds a time on the fixed Monday, so dayOfWeek of now selects that day's section.
DateTime monday(int hour, int minute, int second = 0) {
  return At(kYear, kMonth, kMonday, hour, minute, second);
}

class PowerTaskEngineTest : public testing::EngineFixture {
 protected:
  // The week file with a scheme for the day holding these tasks.
  void writeWeek(int day, const std::string& name, const std::vector<TaskSpec>& specs) {
    // A missing file is ignored so the first write creates it; loading first keeps the other days'
    // sections intact.
    IniFile week;
    (void)week.loadFromFile(weekFile());
    // Sections are named by day number, and the tasks go in a separate section named after the day
    // plus " Tasks".
    const auto section = std::to_string(day);
    week.writeString(section, "Name", name);
    TSchemeTasks tasks;
    for (const auto& spec : specs) {
      auto& task = tasks.AddTask();
      task.SetTaskType(spec.type);
      // The offset counts minutes after midnight: 22:30 stores 22 * 60 + 30 = 1350.
      task.SetOffset(spec.hour * 60 + spec.minute);
      task.SetIdle(spec.idle);
      task.SetRepeat(spec.repeat);
    }
    tasks.SaveToIni(week, section + " Tasks");
    ASSERT_TRUE(week.saveToFile(weekFile()));
  }

  PowerTaskEngine& start(DateTime at) {
    now = at;
    // Each start replaces the engine, so only what the files hold carries over from one start to
    // the next.
    engine = makeEngine(idleTimeSupported);
    engine->Start();
    // Start runs first; LoadDailyTasks then reads the week file for the day that the fixture's
    // today derives from now.
    engine->LoadDailyTasks();
    return *engine;
  }

  PowerTaskEngine& startWith(DateTime at, const std::vector<TaskSpec>& specs) {
    // The day number from dayOfWeek must match the section numbers; other tests write section 1
    // for Monday.
    writeWeek(dayOfWeek(at), "Office", specs);
    return start(at);
  }

  void tick(DateTime at) {
    now = at;
    // Calls the timer handler directly; no real timer runs in these tests.
    engine->AutoOverrideTimerTimer();
  }

  std::vector<TDWAction> records() const { return testing::ReadActions(actionFile()); }

  // start reads this, so a case must set it before starting.
  bool idleTimeSupported = true;
  std::unique_ptr<PowerTaskEngine> engine;
};

// One suspend task at 22:30 needing 15 idle minutes, checked once under varying conditions.
TEST_F(PowerTaskEngineTest, IdleAndDueTestsDecideWhetherTheTaskRuns) {
  struct Case {
    const char* name;
    DateTime tickAt;
    int taskIdle;
    std::uint32_t idleSeconds;
    DateTime lastResume;
    DateTime lastOverride;
    bool idleSupported;
    bool runs;
  };
  // 22:30:05 falls inside the task's minute.
  const DateTime due = monday(22, 30, 5);
  // Idle seconds must reach the idle minutes times 60 (900 passes, 899 fails), and the tick must
  // fall within the task's minute. A resume within two minutes or a run within five blocks the
  // task, while 2m01s and 5m01s let it through. With idle 0 none of these guards apply, even on a
  // system without idle time.
  const Case cases[] = {
      {"idle long enough", due, 15, 20 * 60, 0, 0, true, true},
      {"idle exactly the minutes", due, 15, 15 * 60, 0, 0, true, true},
      {"one second short", due, 15, 15 * 60 - 1, 0, 0, true, false},
      {"first second of the minute", monday(22, 30, 0), 15, 3600, 0, 0, true, true},
      {"last second of the minute", monday(22, 30, 59), 15, 3600, 0, 0, true, true},
      {"a second early", monday(22, 29, 59), 15, 3600, 0, 0, true, false},
      {"a minute late", monday(22, 31, 0), 15, 3600, 0, 0, true, false},
      {"resumed a minute ago", due, 15, 3600, due - kMinute, 0, true, false},
      {"resumed over two minutes ago", due, 15, 3600, due - 2 * kMinute - kSecond, 0, true, true},
      {"task ran four minutes ago", due, 15, 3600, 0, due - 4 * kMinute, true, false},
      {"task ran over five minutes ago", due, 15, 3600, 0, due - 5 * kMinute - kSecond, true, true},
      {"no idle time on this system", due, 15, 3600, 0, 0, false, false},
      {"no idle needed: no guards", due, 0, 0, due - kSecond, due - kSecond, true, true},
      {"no idle needed on a system without idle time", due, 0, 0, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(actionFile());
    power.requests.clear();
    // SaveTimes takes the last override first, then the last resume.
    session.SaveTimes({c.lastOverride, c.lastResume});
    idle.seconds = c.idleSeconds;
    idleTimeSupported = c.idleSupported;
    // Starting at 22:00 loads the task before it falls due.
    startWith(monday(22, 0), {{.type = 2, .hour = 22, .minute = 30, .idle = c.taskIdle}});
    tick(c.tickAt);
    EXPECT_EQ(records().size(), c.runs ? 1U : 0U);
    const std::vector<std::string> expected =
        c.runs ? std::vector<std::string>{"privilege", "suspend"} : std::vector<std::string>{};
    EXPECT_EQ(power.requests, expected);
    // A run stamps LastOverride with the tick time; otherwise the saved value is kept.
    EXPECT_EQ(engine->LastOverride(), c.runs ? c.tickAt : c.lastOverride);
    // The idle explanation is checked only for ticks at the due time, since the early and late
    // cases are rejected by time instead.
    if (!c.runs && c.tickAt == due) {
      EXPECT_TRUE(log.contains("  PC is not idle enough or has just resumed"));
      EXPECT_TRUE(log.contains("     Task requires PC to be: " + std::to_string(c.taskIdle * 60) +
                               " seconds idle"));
    }
  }
}

TEST_F(PowerTaskEngineTest, EachTaskTypeRecordsItsActionBeforeAskingTheMachine) {
  struct Case {
    std::uint8_t type;
    std::optional<std::uint8_t> code;
    const char* request;
    const char* failureLog;
  };
  // Type 0 maps to a shutdown record and a poweroff request, 1 to hibernate and 2 to suspend. Type
  // 7 is unknown and gets only the privilege request and a log line.
  const Case cases[] = {
      {0, kActionShutdown, "poweroff", "     There was an error shutting down the PC: denied"},
      {1, kActionHibernate, "hibernate", "Auto - Hibernate failed: denied"},
      {2, kActionSuspend, "suspend", "Auto Suspend failed: denied"},
      {7, std::nullopt, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::to_string(c.type) + (fails ? " failing" : " working"));
      std::filesystem::remove(actionFile());
      std::filesystem::remove(folder / "Session.ini");
      // Replaces the fake to clear the previous pass's request lists and error.
      power = testing::FakeMachinePower(actionFile());
      log.clear();
      if (fails) {
        power.error = "denied";
      }
      startWith(monday(7, 0), {{.type = c.type, .hour = 7, .minute = 30}});
      tick(monday(7, 30));
      const auto written = records();
      if (!c.code) {
        EXPECT_TRUE(written.empty());
        EXPECT_EQ(power.requests, std::vector<std::string>{"privilege"});
        EXPECT_TRUE(log.contains("Unknown Task Type: 7"));
        continue;
      }
      ASSERT_EQ(written.size(), 1U);
      EXPECT_EQ(written[0].code, *c.code);
      EXPECT_EQ(written[0].actionTime, monday(7, 30));
      EXPECT_EQ(power.requests, (std::vector<std::string>{"privilege", c.request}));
      // One record already in the file at request time shows that the record was written first.
      EXPECT_EQ(power.recordsAtRequest, std::vector<std::size_t>{1});
      EXPECT_EQ(log.contains(c.failureLog), fails);
      // Of the types here, only the shutdown sets the marker for the next start.
      EXPECT_EQ(session.ShutdownMarker(), c.type == 0);
      // The idle timers are reset once per run, whether or not the request fails; the counter is
      // cleared by hand because idle is not replaced between passes.
      EXPECT_EQ(idle.resets, 1);
      idle.resets = 0;
    }
  }
}

// The system announces every sleep, the agent's own too: one sleep is still one record, the
// task's, which the wake completes. A sleep the agent did not ask for is an automatic suspend.
TEST_F(PowerTaskEngineTest, ASleepTaskIsOneRecordThoughTheSystemAnnouncesTheSleep) {
  for (const auto& [type, code] :
       {std::pair{std::uint8_t{1}, kActionHibernate}, std::pair{std::uint8_t{2}, kActionSuspend}}) {
    SCOPED_TRACE(std::to_string(type));
    std::filesystem::remove(actionFile());
    std::filesystem::remove(folder / "Session.ini");
    power = testing::FakeMachinePower(actionFile());
    // The system's sleep announcement arrives while the task's own request is still in progress.
    power.duringRequest = [this] { engine->SuspendAnnounced(); };
    startWith(monday(22, 0), {{.type = type, .hour = 22, .minute = 30}});
    tick(monday(22, 30));
    now = monday(23, 45);
    // The resume completes the task's record with 23:45 as its wake time.
    engine->ResumeDetected();

    auto written = records();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].code, code);
    EXPECT_EQ(written[0].actionTime, monday(22, 30));
    EXPECT_EQ(written[0].wakeTime, monday(23, 45));

    now = monday(23, 50);
    // A later announcement with no request under way is an unrequested sleep, so it adds an
    // automatic-suspend record.
    engine->SuspendAnnounced();
    written = records();
    ASSERT_EQ(written.size(), 2U);
    EXPECT_EQ(written[1].code, kActionAutoSuspend);
    EXPECT_EQ(written[1].actionTime, monday(23, 50));
  }
}

// While a task's suspend waits for the wake, the resume broadcast (on the thread that delivers it)
// and a client's scheme command reach the engine: the request does not hold the engine's lock.
TEST_F(PowerTaskEngineTest, TheEngineAnswersWhileATasksSuspendIsUnderWay) {
  startWith(monday(22, 0), {{.type = 2, .hour = 22, .minute = 30}});
  bool servedDuringSuspend = false;
  std::future<bool> others;
  power.duringRequest = [this, &servedDuringSuspend, &others] {
    // The machine is asleep: another thread delivers the resume and serves a client. Bounded, so
    // that an engine that holds its lock fails this test instead of hanging it.
    others = std::async(std::launch::async, [this] {
      now = monday(23, 45);
      engine->ResumeDetected();
      return engine->LoadDailyTasks();
    });
    // If the engine held its lock across the request, the async task would block, wait_for would
    // time out after 30 seconds, and servedDuringSuspend would stay false.
    servedDuringSuspend = others.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  };
  tick(monday(22, 30));
  ASSERT_TRUE(others.valid());
  // LoadDailyTasks called from the other thread still finds today's tasks.
  EXPECT_TRUE(others.get());
  EXPECT_TRUE(servedDuringSuspend);
  EXPECT_EQ(power.requests, (std::vector<std::string>{"privilege", "suspend"}));
  EXPECT_EQ(engine->LastResume(), monday(23, 45));
}

TEST_F(PowerTaskEngineTest, ATimedTaskRunsOnceInItsMinuteAndNotAgainThatDay) {
  idle.seconds = 20 * 60;
  startWith(monday(22, 0), {{.type = 2, .hour = 22, .minute = 30, .idle = 15}});
  // Six ticks across 22:30 run the task on the first one only, since its LastOverride then blocks
  // the rest; 23:00 falls outside its minute.
  for (int second = 0; second < 60; second += 10) {
    tick(monday(22, 30, second));
  }
  EXPECT_EQ(records().size(), 1U);
  EXPECT_EQ(engine->LastOverride(), monday(22, 30, 0));
  EXPECT_EQ(session.LoadTimes().lastOverride, monday(22, 30, 0));
  tick(monday(23, 0));
  EXPECT_EQ(records().size(), 1U);
}

TEST_F(PowerTaskEngineTest, AUserWhoIsNotIdleEnoughIsLeftAloneForTheDay) {
  idle.seconds = 10 * 60;
  startWith(monday(22, 0), {{.type = 2, .hour = 22, .minute = 30, .idle = 15}});
  for (int second = 0; second < 60; second += 10) {
    tick(monday(22, 30, second));
  }
  // More idle time later does not help, because the task's minute has passed.
  idle.seconds = 60 * 60;
  tick(monday(23, 15));
  EXPECT_TRUE(records().empty());
  EXPECT_TRUE(power.requests.empty());
}

TEST_F(PowerTaskEngineTest, ARepeatingTaskKeepsSuspendingOutsideTheGuardTimes) {
  idle.seconds = 40 * 60;
  startWith(monday(17, 0), {{.type = 2, .hour = 18, .minute = 0, .idle = 30, .repeat = true}});
  // With 40 idle minutes against the 30 needed, the repeating task runs whenever both guards
  // allow. 18:21 is within two minutes of the 18:20 resume and 18:22:30 passes; 18:25 is under
  // five minutes after 18:22:30 and 18:28 passes.
  tick(monday(17, 59, 50));
  EXPECT_TRUE(records().empty());
  tick(monday(18, 0, 5));
  ASSERT_EQ(records().size(), 1U);

  now = monday(18, 20);
  engine->ResumeDetected();
  ASSERT_TRUE(records()[0].IsCompleted());
  EXPECT_EQ(records()[0].wakeTime, monday(18, 20));
  EXPECT_EQ(session.LoadTimes().lastResume, monday(18, 20));

  tick(monday(18, 21));  // just resumed
  EXPECT_EQ(records().size(), 1U);
  tick(monday(18, 22, 30));
  EXPECT_EQ(records().size(), 2U);
  tick(monday(18, 25));  // a task ran under five minutes ago
  EXPECT_EQ(records().size(), 2U);
  tick(monday(18, 28));
  EXPECT_EQ(records().size(), 3U);
}

TEST_F(PowerTaskEngineTest, DueTasksReplaceOrEndTheRepeatingTask) {
  // Zero idle seconds against 30 required minutes means no task actually runs, so only the choice
  // of current repeating task changes.
  idle.seconds = 0;
  startWith(monday(9, 0), {{.type = 2, .hour = 8, .minute = 0, .idle = 30, .repeat = true},
                           {.type = 1, .hour = 12, .minute = 0, .idle = 30},
                           {.type = 3, .hour = 13, .minute = 0, .idle = 30, .repeat = true},
                           {.type = 0, .hour = 15, .minute = 0, .idle = 30, .repeat = true}});
  struct Step {
    DateTime at;
    int current;
  };
  // At 09:00:10 the 08:00 repeating task (index 0) is current, and the 12:00 hibernate ends it
  // (-1). The 13:00 wake event is skipped and leaves -1, and the 15:00 repeating shutdown becomes
  // current as index 3.
  const Step steps[] = {
      {monday(9, 0, 10), 0},  {monday(12, 0, 5), -1}, {monday(12, 30), -1},
      {monday(13, 0, 5), -1}, {monday(15, 0, 5), 3},  {monday(16, 0), 3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(LongTimeText(step.at));
    tick(step.at);
    EXPECT_EQ(engine->CurrentRepeatingTask(), step.current);
  }
  EXPECT_TRUE(log.contains("   Task is a wake event - skipping"));
  EXPECT_TRUE(records().empty());
}

TEST_F(PowerTaskEngineTest, InitialRepeatingTaskIsTheLastEarlierOneInListOrder) {
  struct Case {
    const char* name;
    std::vector<TaskSpec> tasks;
    int expected;
  };
  // The index is the task's position in the list. The last earlier repeating task in list order
  // wins, not the latest by clock, and a task due in the starting minute is not picked at start.
  const Case cases[] = {
      {"08:00 then 17:00",
       {{.hour = 8, .minute = 0, .repeat = true}, {.hour = 17, .minute = 0, .repeat = true}},
       1},
      {"17:00 then 08:00",
       {{.hour = 17, .minute = 0, .repeat = true}, {.hour = 8, .minute = 0, .repeat = true}},
       1},
      {"this minute's task waits for its tick", {{.hour = 19, .minute = 0, .repeat = true}}, -1},
      {"later task", {{.hour = 20, .minute = 0, .repeat = true}}, -1},
      {"not repeating", {{.hour = 8, .minute = 0}}, -1},
      {"wake event", {{.type = 3, .hour = 8, .minute = 0, .repeat = true}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the week file stops earlier cases' tasks from lingering, since writeWeek loads the
    // existing file before writing.
    std::filesystem::remove(weekFile());
    // Starting at 19:00:30 makes a 19:00 task this minute's task.
    startWith(monday(19, 0, 30), c.tasks);
    EXPECT_EQ(engine->CurrentRepeatingTask(), c.expected);
  }
}

TEST_F(PowerTaskEngineTest, LoadingTodaysTasksSetsTheTaskTimer) {
  // No week file: nothing loaded, the timer keeps its state.
  start(monday(8, 0));
  EXPECT_FALSE(engine->LoadDailyTasks());
  EXPECT_TRUE(engine->TaskTimerEnabled());

  // Section 1 holds the fixture's Monday; section 2 shows that another day's tasks are ignored.
  writeWeek(1, "Monday scheme", {{.hour = 9}, {.hour = 10}});
  writeWeek(2, "Tuesday scheme", {{.hour = 9}});
  EXPECT_TRUE(engine->LoadDailyTasks());
  EXPECT_EQ(engine->TaskCount(), 2);
  EXPECT_TRUE(engine->TaskTimerEnabled());
  EXPECT_TRUE(log.contains("Daily tasks loaded from scheme: 'Monday scheme'"));

  writeWeek(1, "", {{.hour = 9}});  // no scheme for the day: its tasks do not count
  EXPECT_TRUE(engine->LoadDailyTasks());
  EXPECT_EQ(engine->TaskCount(), 0);
  EXPECT_FALSE(engine->TaskTimerEnabled());
  EXPECT_TRUE(log.contains("No scheme for today - no daily tasks to load"));

  std::filesystem::remove(weekFile());
  EXPECT_FALSE(engine->LoadDailyTasks());
  EXPECT_FALSE(engine->TaskTimerEnabled());  // still off from the day without tasks

  writeWeek(1, "Monday scheme", {{.hour = 9}});
  EXPECT_TRUE(engine->LoadDailyTasks());
  std::ofstream(weekFile(), std::ios::trunc) << "\r\n";  // a week without schemes
  EXPECT_TRUE(engine->LoadDailyTasks());
  // A file with no sections still loads successfully, but it turns the timer off as a day without
  // a scheme does.
  EXPECT_FALSE(engine->TaskTimerEnabled());
}

TEST_F(PowerTaskEngineTest, TheTaskTimerChecksNothingWhileOff) {
  idle.seconds = 3600;
  startWith(monday(8, 0), {{.type = 2, .hour = 9, .minute = 0}});
  // Emptying the week file and reloading turns the timer off, so the 09:00 tick must neither
  // request anything nor log a check.
  std::ofstream(weekFile(), std::ios::trunc) << "\r\n";
  engine->LoadDailyTasks();
  tick(monday(9, 0));
  EXPECT_TRUE(power.requests.empty());
  EXPECT_FALSE(log.contains("Checking tasks"));
}

TEST_F(PowerTaskEngineTest, ANewDayClearsLastOverrideAndKeepsLastResume) {
  // Override at 23:00, resume at 22:00.
  session.SaveTimes({monday(23, 0), monday(22, 0)});
  start(monday(23, 59, 30));
  // Thirty seconds after midnight on the Tuesday.
  now = At(kYear, kMonth, kMonday + 1, 0, 0, 30);
  engine->NewDay();
  EXPECT_EQ(engine->LastOverride(), 0);
  EXPECT_EQ(engine->LastResume(), monday(22, 0));
  EXPECT_EQ(session.LoadTimes().lastOverride, 0);
  EXPECT_EQ(session.LoadTimes().lastResume, monday(22, 0));
  EXPECT_TRUE(log.contains("New day: Tuesday"));
}

TEST_F(PowerTaskEngineTest, StartUpAfterAShutdownItOrderedRecordsThePowerOn) {
  idle.seconds = 3600;
  startWith(monday(21, 0), {{.type = 0, .hour = 21, .minute = 5, .idle = 30}});
  // The next start, the following morning, finds the marker. It stamps the shutdown record's wake
  // time with the start time and then clears the marker.
  tick(monday(21, 5));
  ASSERT_TRUE(session.ShutdownMarker());

  start(At(kYear, kMonth, kMonday + 1, 7, 45));
  auto written = records();
  ASSERT_EQ(written.size(), 1U);
  EXPECT_EQ(written[0].code, kActionShutdown);
  EXPECT_EQ(written[0].wakeTime, At(kYear, kMonth, kMonday + 1, 7, 45));
  EXPECT_FALSE(session.ShutdownMarker());
  // LastOverride survives the restart through the session file.
  EXPECT_EQ(engine->LastOverride(), monday(21, 5));

  start(At(kYear, kMonth, kMonday + 1, 9, 0));  // an ordinary restart stamps nothing
  EXPECT_EQ(records()[0].wakeTime, At(kYear, kMonth, kMonday + 1, 7, 45));
}

TEST_F(PowerTaskEngineTest, ANewWeekOfSchemesClearsBothTimes) {
  session.SaveTimes({monday(7, 0), monday(6, 0)});
  start(monday(8, 0));
  // Clears both times in memory and the resume time in the session file.
  engine->ResetSessionTimes();
  EXPECT_EQ(engine->LastOverride(), 0);
  EXPECT_EQ(engine->LastResume(), 0);
  EXPECT_EQ(session.LoadTimes().lastResume, 0);
}

}  // namespace
}  // namespace dw
