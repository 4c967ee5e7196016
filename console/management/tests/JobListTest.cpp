// The job queue's limits, with jobs that end when the test says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "SimOffice.h"
#include "management/JobClass.h"
#include "management/MPComputers.h"

namespace dw {
namespace {

// A console with nothing but an environment, a fixed clock and no schemes.
class FixedOwner : public ComputerOwner {
 public:
  explicit FixedOwner(ConsoleEnvironment environment) : environment_(std::move(environment)) {}
  const ConsoleEnvironment& Environment() const override { return environment_; }
  // Tests can set frequency, schemes and now directly.
  int CheckFrequency() const override { return frequency; }
  void ReadSchemes(const std::function<void(const TPowerSchemes&)>& reader) const override {
    reader(schemes);
  }
  bool DebugSwitch(const QString&) const override { return false; }
  DateTime Now() const override { return now; }

  // CheckDueAndNextCheckTime measures everything from this instant in days, so one hour is 1/24.
  DateTime now = 45000.5;
  int frequency = 1;
  TPowerSchemes schemes;

 private:
  ConsoleEnvironment environment_;
};

// Jobs that run until released, noting which computers ran which job.
class Gate {
 public:
  // Records the start, then blocks until this computer is released or stop() turns true. stop is
  // only re-evaluated on a notification, which is why poke exists.
  void run(TComputer& computer, int type, const std::function<bool()>& stop) {
    std::unique_lock lock(mutex_);
    started_.push_back({computer.ComputerName().toStdString(), type});
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_.count(&computer) || stop(); });
  }
  void release(TComputer& computer) {
    std::lock_guard lock(mutex_);
    // Keyed by address, so releasing before the job starts lets it pass at once.
    released_.insert(&computer);
    changed_.notify_all();
  }
  // The jobs started so far, once there are at least count of them (bounded wait).
  std::vector<std::pair<std::string, int>> started(std::size_t count) {
    std::unique_lock lock(mutex_);
    // After 10 s it returns whatever started, so a size check fails instead of hanging.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return started_.size() >= count; });
    return started_;
  }
  // Wakes waiting jobs so that they look at their stop flag.
  void poke() { changed_.notify_all(); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, int>> started_;
  std::set<TComputer*> released_;
};

class JobListTest : public ::testing::Test {
 protected:
  TComputer& computer(const char* name) {
    computers_.push_back(std::make_unique<TComputer>(connection_, owner_));
    computers_.back()->SetComputerName(QString::fromLatin1(name));
    return *computers_.back();
  }
  // The factory makes one runner, and every runner here sends its job to the gate.
  std::unique_ptr<TJobList> jobs(JobLimits limits) {
    return std::make_unique<TJobList>(
        limits,
        [this] {
          return [this](TComputer& c, int type, const std::function<bool()>& stop) {
            gate_.run(c, type, stop);
          };
        },
        [](JobEvent) {});
  }
  // Waits (bounded) until the computer's job has ended and the list took note.
  static void waitIdle(const TJobList& jobs, int running) {
    // Polls for up to 400 × 5 ms, that is 2 s.
    for (int i = 0; i < 400 && jobs.RunningCount() != running; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(jobs.RunningCount(), running);
  }

  testing::SimOffice office_;
  FixedOwner owner_{office_.environment()};
  StoreConnection connection_;
  std::vector<std::unique_ptr<TComputer>> computers_;
  Gate gate_;
};

TEST_F(JobListTest, TheThreadLimitQueuesTheThirdCheck) {
  JobLimits limits;
  limits.maxThreads = 2;
  auto list = jobs(limits);
  TComputer& a = computer("A");
  TComputer& b = computer("B");
  TComputer& c = computer("C");
  for (TComputer* pc : {&a, &b, &c}) {
    list->AddJob(kJobCommunicate, pc);
  }
  // With two threads, only A and B start, and C waits.
  EXPECT_EQ(gate_.started(2).size(), 2u);
  EXPECT_EQ(c.State(), kQueued);
  // The queued PC and the working PC show different texts.
  EXPECT_EQ(c.StatusText(), QStringLiteral("Queued (Initialising)"));
  EXPECT_EQ(a.StatusText(), QStringLiteral("Connecting"));
  gate_.release(a);
  // Releasing A frees a thread, and C is the third job to start.
  const auto started = gate_.started(3);
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[2].first, "C");
  EXPECT_EQ(c.State(), kWorking);
  gate_.release(b);
  gate_.release(c);
  waitIdle(*list, 0);
  // Once its job has ended, A's remote PC is no longer marked busy.
  EXPECT_FALSE(a.RemotePC().Busy());
}

TEST_F(JobListTest, AWaitingInstallDoesNotHoldUpACheck) {
  JobLimits limits;
  limits.maxThreads = 2;
  // Only one install may run at a time, while the overall limit is two threads.
  limits.perType[kJobInstall] = 1;
  auto list = jobs(limits);
  TComputer& first = computer("FIRST");
  TComputer& second = computer("SECOND");
  TComputer& check = computer("CHECK");
  list->AddJob(kJobInstall, &first);
  list->AddJob(kJobInstall, &second);
  list->AddJob(kJobCommunicate, &check);
  // Both run at once, in whichever order their threads get going.
  auto running = gate_.started(2);
  std::sort(running.begin(), running.end());
  EXPECT_EQ(running, (std::vector<std::pair<std::string, int>>{{"CHECK", kJobCommunicate},
                                                               {"FIRST", kJobInstall}}));
  // The second install queues although a thread is still free.
  EXPECT_EQ(second.StatusText(), QStringLiteral("Queued (Initialising)"));
  gate_.release(check);
  waitIdle(*list, 1);
  // A thread is free again after the check ends, but the install limit still holds.
  EXPECT_EQ(second.State(), kQueued);  // its type is still at its limit
  gate_.release(first);
  EXPECT_EQ(gate_.started(3).back(), (std::pair<std::string, int>{"SECOND", kJobInstall}));
  gate_.release(second);
  waitIdle(*list, 0);
}

TEST_F(JobListTest, ZeroIsNoLimitAndShutdownEndsEveryJob) {
  JobLimits limits;
  limits.maxThreads = 0;
  // Zero means unlimited, so all five jobs start at once and none stays pending.
  limits.perType = {0, 0, 0};
  auto list = jobs(limits);
  const char* names[] = {"P1", "P2", "P3", "P4", "P5"};
  for (const char* name : names) {
    list->AddJob(kJobCommunicate, &computer(name));
  }
  EXPECT_EQ(gate_.started(5).size(), 5u);
  EXPECT_EQ(list->PendingCount(), 0);
  // Nothing released: cancelling must end them all and wait for each.
  std::thread poker([this] {
    for (int i = 0; i < 20; ++i) {
      gate_.poke();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  list->SetShuttingDown();
  list->CancelAll();
  poker.join();
  // CancelAll returned only after every job had ended.
  EXPECT_EQ(list->RunningCount(), 0);
}

TEST_F(JobListTest, RemovingAQueuedComputerDropsItsJob) {
  JobLimits limits;
  limits.maxThreads = 1;
  auto list = jobs(limits);
  TComputer& running = computer("RUNNING");
  TComputer& queued = computer("QUEUED");
  list->AddJob(kJobCommunicate, &running);
  list->AddJob(kJobCommunicate, &queued);
  ASSERT_TRUE(list->IsPending(&queued));
  // Only a job that has not started can be removed this way.
  list->RemovePending(&queued);
  EXPECT_FALSE(list->IsPending(&queued));
  gate_.release(running);
  waitIdle(*list, 0);
  // started(1) returns every start so far, so a size of 1 shows that QUEUED never ran.
  EXPECT_EQ(gate_.started(1).size(), 1u);
}

// Jobs that end at once, many after one another on few threads: a worker that ends while
// another starts the next job must never wait on it (both waited for each other before).
TEST_F(JobListTest, ManyInstantJobsAllEnd) {
  JobLimits limits;
  limits.maxThreads = 2;
  std::mutex mutex;
  std::condition_variable changed;
  int finished = 0;
  // Each runner returns immediately, so workers constantly finish one job as another is queued.
  TJobList list(
      limits, [] { return [](TComputer&, int, const std::function<bool()>&) {}; },
      [&](JobEvent event) {
        if (event == JobEvent::Finished) {
          std::lock_guard lock(mutex);
          ++finished;
          changed.notify_all();
        }
      });
  constexpr int kJobs = 2000;
  std::vector<TComputer*> pcs;
  for (int i = 0; i < kJobs; ++i) {
    pcs.push_back(&computer("PC"));
  }
  // Queued from a thread of its own, since a stuck list holds up the one that adds.
  std::thread adder([&] {
    for (TComputer* pc : pcs) {
      list.AddJob(kJobCommunicate, pc);
    }
  });
  std::unique_lock lock(mutex);
  // 2000 jobs are given 60 s to report Finished.
  if (!changed.wait_for(lock, std::chrono::seconds(60), [&] { return finished == kJobs; })) {
    // Threads stuck for good can be neither joined nor left behind: end the run here.
    std::fprintf(stderr, "only %d of %d jobs ended: the job list is deadlocked\n", finished, kJobs);
    // Exits without destructors, which would block on the stuck threads.
    std::_Exit(1);
  }
  lock.unlock();
  adder.join();
}

// What a worker keeps between jobs (the console's: a database connection) is made and dropped
// on the worker's own thread, serves each of its jobs, and goes when the worker ends: after its
// idle life, or when the list goes.
TEST_F(JobListTest, AWorkerKeepsItsRunnerForAllOfItsJobs) {
  // The threads that made, dropped and used the runners; jobs wait until all are queued.
  struct Kept {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::vector<std::thread::id> made, dropped, ran;
  };
  JobLimits limits;
  limits.maxThreads = 1;
  // Runs twice: with a 20 ms idle life the worker ends by itself, and otherwise it lasts until the
  // list is destroyed.
  for (const bool endsIdle : {true, false}) {
    SCOPED_TRACE(endsIdle ? "ends when idle" : "ends with the list");
    const auto kept = std::make_shared<Kept>();
    const auto factory = [kept] {
      std::lock_guard lock(kept->mutex);
      kept->made.push_back(std::this_thread::get_id());
      // Goes with the runner, on whatever thread drops it.
      const auto own = std::shared_ptr<void>(nullptr, [kept](void*) {
        std::lock_guard lock(kept->mutex);
        kept->dropped.push_back(std::this_thread::get_id());
      });
      return [kept, own](TComputer&, int, const std::function<bool()>&) {
        std::unique_lock lock(kept->mutex);
        // Runners wait until the gate opens, so all three jobs are queued on the single worker
        // first.
        kept->opened.wait_for(lock, std::chrono::seconds(10), [&] { return kept->open; });
        kept->ran.push_back(std::this_thread::get_id());
        kept->opened.notify_all();
      };
    };
    auto list = std::make_unique<TJobList>(
        limits, factory, [](JobEvent) {},
        endsIdle ? std::chrono::milliseconds(20) : TJobList::kIdleWorkerLife);
    for (const char* name : {"A", "B", "C"}) {
      list->AddJob(kJobCommunicate, &computer(name));
    }
    {
      std::unique_lock lock(kept->mutex);
      kept->open = true;
      kept->opened.notify_all();
      kept->opened.wait_for(lock, std::chrono::seconds(10), [&] { return kept->ran.size() == 3; });
    }
    waitIdle(*list, 0);
    // Waits up to 2 s for the idle worker to end.
    for (int i = 0; i < 400 && endsIdle && list->WorkerCount() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // With the long idle life, the worker is still there until the list is reset.
    EXPECT_EQ(list->WorkerCount(), endsIdle ? 0 : 1);
    list.reset();
    std::lock_guard lock(kept->mutex);
    // One runner, made on the worker's thread and not the test's, was dropped on that same thread
    // and ran all three jobs there.
    ASSERT_EQ(kept->made.size(), 1u);
    EXPECT_NE(kept->made[0], std::this_thread::get_id());
    EXPECT_EQ(kept->dropped, kept->made);
    EXPECT_EQ(kept->ran, std::vector<std::thread::id>(3, kept->made[0]));
  }
}

TEST_F(JobListTest, LimitsComeFromTandrelIni) {
  const auto folder = office_.dataFolder();
  // Max Install is an explicit 0 and Max Communicate is unreadable.
  std::ofstream(folder / "Tandrel.ini")
      << "[General]\nMax Threads=2\n[Specific]\nMax Install=0\nMax Communicate=x\n";
  const JobLimits limits = JobLimits::Load(QString::fromStdString(folder.string()));
  // The thread limit is taken from the General section.
  EXPECT_EQ(limits.maxThreads, 2);
  // One limit per job type, in the array's order.
  EXPECT_EQ(limits.perType, (std::array<int, 3>{30, 0, 20}));
}

TEST_F(JobListTest, CheckDueAndNextCheckTime) {
  constexpr double kHour = 1.0 / 24;
  const DateTime now = owner_.now;
  struct Case {
    const char* label;
    DateTime lastCheck;
    DateTime connected;
    bool dayScheme;
    bool schemesToSend;
    const char* activeScheme;
    bool due;
  };
  // Apart from the first three, each row keeps a check two hours old and changes one condition. A
  // connection half a day ago is not due, one two days ago is, and schemes to send or no active
  // scheme also make it due.
  const Case cases[] = {
      {"checked within the hour", now - 0.5 * kHour, 0, true, true, "", false},
      {"never connected, no schemes", 0, 0, false, false, "Day", false},
      {"never connected, a scheme", 0, 0, true, false, "Day", true},
      {"schemes to send", now - 2 * kHour, now - 0.5, true, true, "Day", true},
      {"connected two days ago", now - 2 * kHour, now - 2, true, false, "Day", true},
      {"connected today", now - 2 * kHour, now - 0.5, true, false, "Day", false},
      {"no active scheme", now - 2 * kHour, now - 0.5, true, false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TComputer& pc = computer("PC");
    pc.SetDayScheme(3, c.dayScheme ? 7 : TFireBirdComputer::kNoScheme);
    pc.SetSchemesToSend(c.schemesToSend);
    pc.SetActiveSchemeName(QString::fromLatin1(c.activeScheme));
    pc.SetConnected(c.connected);
    pc.SetLastCheck(c.lastCheck);
    EXPECT_EQ(pc.CheckDue(), c.due);
  }
  TComputer& fresh = computer("FRESH");
  // A fresh record's last check is half an hour ago, and its next check falls an hour after that.
  EXPECT_DOUBLE_EQ(fresh.NextCheckTime(), now + 0.5 * kHour);
  EXPECT_DOUBLE_EQ(fresh.LastCheck(), now - 0.5 * kHour);
  fresh.SetConnected(now - 0.25);
  // A connection 0.25 days ago moves the next check to a day after it: now − 0.25 + 1 = now +
  // 0.75.
  EXPECT_DOUBLE_EQ(fresh.NextCheckTime(), now + 0.75);
}

TEST_F(JobListTest, StatusTextsOfTheQueueAndTheWork) {
  const struct {
    int state;
    int operation;
    const char* text;
  } cases[] = {
      {kDisconnected, kOpConnecting, "Disconnected"},
      {kQueued, kOpIdle, "Queued (Initialising)"},
      {kQueued, kOpInstalling, "Queued (Installing Agent)"},
      {kQueued, kOpRemoving, "Queued (Removing Agent)"},
      {kWorking, kOpConnecting, "Connecting"},
      {kWorking, kOpInstalling, "Installing Agent"},
      {kWorking, kOpRemoving, "Removing Agent"},
      {kConnected, kOpIdle, "Agent status unknown"},
  };
  TComputer& pc = computer("PC");
  // The state picks the form of the text, and the operation fills in its detail.
  for (const auto& [state, operation, text] : cases) {
    pc.SetState(state);
    pc.SetOperation(operation);
    EXPECT_EQ(pc.StatusText().toStdString(), text);
  }
}

TEST_F(JobListTest, HistoryKeepsTheMostRecentEntries) {
  TComputer& pc = computer("PC");
  // Adds kMaxHistory + 20 entries, so the 20 oldest are dropped and index 0 holds "20".
  for (int i = 0; i < TComputer::kMaxHistory + 20; ++i) {
    pc.AddStatus(QString::number(i));
  }
  EXPECT_EQ(pc.HistoryCount(), TComputer::kMaxHistory);
  EXPECT_EQ(pc.History(0)->text, QStringLiteral("20"));
  // Out-of-range indices on either side give no entry.
  EXPECT_FALSE(pc.History(TComputer::kMaxHistory));
  EXPECT_FALSE(pc.History(-1));
}

TEST(ComputerModel, DebugLogNamesStayInTheirFolder) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {{"PC01", "PC01.log"},  {"..\\..\\etc\\passwd", "_.._.._etc_passwd.log"},
               {"../x", "_.._x.log"}, {"a/b", "a_b.log"},
               {"..", "_...log"},     {"", "_.log"}};
  for (const auto& [name, file] : cases) {
    // Slashes and backslashes become "_", and an empty name or one starting with a dot gets a
    // leading "_", so "../x" gives "_.._x.log".
    EXPECT_EQ(SafeLogFileName(QString::fromLatin1(name)).toStdString(), file) << name;
  }
}

}  // namespace
}  // namespace dw
