// The job queue's limits, with jobs that end when the test says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "ManualTimers.h"
#include "SimOffice.h"
#include "management/checks/JobQueue.h"
#include "management/computers/ComputerModel.h"

namespace dw {
namespace {

// A console with nothing but an environment and a fixed clock.
class FixedOwner : public ComputerOwner {
 public:
  explicit FixedOwner(ConsoleEnvironment environment) : environment_(std::move(environment)) {}
  const ConsoleEnvironment& Environment() const override { return environment_; }
  int CheckFrequency() const override { return frequency; }
  bool DebugSwitch(const QString&) const override { return false; }
  DateTime Now() const override { return now; }
  QString HistoryText(const QString& text) override { return text; }
  void StatusAdded(const TComputer&, const StatusEntry&) override {}

  DateTime now = 45000.5;
  int frequency = 1;

 private:
  ConsoleEnvironment environment_;
};

// Jobs that run until released or stopped, noting which computers ran which job.
class Gate {
 public:
  void run(Job& job) {
    std::unique_lock lock(mutex_);
    started_.push_back({job.snapshot.name.toStdString(), job.type});
    changed_.notify_all();
    // A stop comes without a word to this gate: it is looked for now and then.
    while (!released_.count(job.computer.get()) && !job.stop.Requested()) {
      changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
    stopped_ += job.stop.Requested();
  }
  void release(TComputer& computer) {
    std::lock_guard lock(mutex_);
    released_.insert(&computer);
    changed_.notify_all();
  }
  // The jobs started so far, once there are at least count of them (bounded wait).
  std::vector<std::pair<std::string, int>> started(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return started_.size() >= count; });
    return started_;
  }
  int stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, int>> started_;
  std::set<TComputer*> released_;
  int stopped_ = 0;
};

class JobListTest : public ::testing::Test {
 protected:
  TComputer& computer(const char* name) {
    computers_.push_back(std::make_shared<TComputer>(connection_, owner_));
    computers_.back()->SetComputerName(QString::fromLatin1(name));
    return *computers_.back();
  }
  // A job for the computer, as its owner hands it out.
  std::shared_ptr<Job> job(int type, TComputer& pc) {
    ++serial_;
    return std::make_shared<Job>(type, pc.shared_from_this(), pc.TakeForJob(type, serial_, {}),
                                 serial_);
  }
  std::unique_ptr<TJobList> jobs(JobLimits limits) {
    return std::make_unique<TJobList>(
        limits, [this] { return [this](Job& j) { gate_.run(j); }; },
        [this](JobEvent event, const std::shared_ptr<Job>& j) {
          std::lock_guard lock(eventsMutex_);
          events_.push_back({event, j->snapshot.name.toStdString()});
        });
  }
  std::vector<std::pair<JobEvent, std::string>> events() {
    std::lock_guard lock(eventsMutex_);
    return events_;
  }
  // Waits (bounded) until the computer's job has ended and the list took note.
  static void waitIdle(const TJobList& jobs, int running) {
    for (int i = 0; i < 400 && jobs.RunningCount() != running; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(jobs.RunningCount(), running);
  }

  testing::SimOffice office_;
  FixedOwner owner_{office_.environment()};
  StoreConnection connection_;
  quint64 serial_ = 0;
  std::vector<std::shared_ptr<TComputer>> computers_;
  Gate gate_;
  std::mutex eventsMutex_;
  std::vector<std::pair<JobEvent, std::string>> events_;
};

TEST_F(JobListTest, TheThreadLimitQueuesTheThirdCheck) {
  JobLimits limits;
  limits.maxThreads = 2;
  auto list = jobs(limits);
  TComputer& a = computer("A");
  TComputer& b = computer("B");
  TComputer& c = computer("C");
  for (TComputer* pc : {&a, &b, &c}) {
    EXPECT_TRUE(list->AddJob(job(kJobCommunicate, *pc)));
  }
  EXPECT_EQ(gate_.started(2).size(), 2u);
  EXPECT_TRUE(list->IsPending(&c));
  EXPECT_EQ(list->RunningCount(), 2);
  gate_.release(a);
  const auto started = gate_.started(3);
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[2].first, "C");
  EXPECT_FALSE(list->IsPending(&c));
  gate_.release(b);
  gate_.release(c);
  waitIdle(*list, 0);
  // Each job told its start before its end, and the list never touched a record.
  const auto told = events();
  for (const char* name : {"A", "B", "C"}) {
    SCOPED_TRACE(name);
    std::vector<JobEvent> own;
    for (const auto& [event, pc] : told) {
      if (pc == name) {
        own.push_back(event);
      }
    }
    EXPECT_EQ(own, (std::vector<JobEvent>{JobEvent::Started, JobEvent::Finished}));
  }
  EXPECT_EQ(a.State(), kQueued);
}

TEST_F(JobListTest, AWaitingInstallDoesNotHoldUpACheck) {
  JobLimits limits;
  limits.maxThreads = 2;
  limits.perType[kJobInstall] = 1;
  auto list = jobs(limits);
  TComputer& first = computer("FIRST");
  TComputer& second = computer("SECOND");
  TComputer& check = computer("CHECK");
  list->AddJob(job(kJobInstall, first));
  list->AddJob(job(kJobInstall, second));
  list->AddJob(job(kJobCommunicate, check));
  // Both run at once, in whichever order their threads get going.
  auto running = gate_.started(2);
  std::sort(running.begin(), running.end());
  EXPECT_EQ(running, (std::vector<std::pair<std::string, int>>{{"CHECK", kJobCommunicate},
                                                               {"FIRST", kJobInstall}}));
  EXPECT_TRUE(list->IsPending(&second));
  gate_.release(check);
  waitIdle(*list, 1);
  EXPECT_TRUE(list->IsPending(&second));  // its type is still at its limit
  gate_.release(first);
  EXPECT_EQ(gate_.started(3).back(), (std::pair<std::string, int>{"SECOND", kJobInstall}));
  gate_.release(second);
  waitIdle(*list, 0);
}

TEST_F(JobListTest, ZeroIsNoLimitAndShutdownEndsEveryJob) {
  JobLimits limits;
  limits.maxThreads = 0;
  limits.perType = {0, 0, 0, 0};
  auto list = jobs(limits);
  const char* names[] = {"P1", "P2", "P3", "P4", "P5"};
  for (const char* name : names) {
    list->AddJob(job(kJobCommunicate, computer(name)));
  }
  EXPECT_EQ(gate_.started(5).size(), 5u);
  EXPECT_EQ(list->PendingCount(), 0);
  // Nothing released: cancelling must end them all and wait for each.
  list->SetShuttingDown();
  list->CancelAll();
  EXPECT_EQ(list->RunningCount(), 0);
  EXPECT_EQ(gate_.stopped(), 5);
  EXPECT_FALSE(list->AddJob(job(kJobCommunicate, computer("LATE"))));
}

// Cancelling a computer's job drops it from the queue, or stops it where it runs and returns once
// it has ended; the others go on.
TEST_F(JobListTest, CancellingAComputersJobDropsOrStopsItAndWaitsForItsEnd) {
  JobLimits limits;
  limits.maxThreads = 2;
  auto list = jobs(limits);
  TComputer& running = computer("RUNNING");
  TComputer& other = computer("OTHER");
  TComputer& queued = computer("QUEUED");
  list->AddJob(job(kJobCommunicate, running));
  list->AddJob(job(kJobCommunicate, other));
  list->AddJob(job(kJobCommunicate, queued));
  ASSERT_EQ(gate_.started(2).size(), 2u);
  ASSERT_TRUE(list->IsPending(&queued));

  list->Cancel(&queued);
  EXPECT_FALSE(list->IsPending(&queued));
  EXPECT_EQ(events().back(), (std::pair<JobEvent, std::string>{JobEvent::Dropped, "QUEUED"}));

  list->Cancel(&running);
  EXPECT_EQ(gate_.stopped(), 1);
  EXPECT_EQ(list->RunningCount(), 1);
  gate_.release(other);
  waitIdle(*list, 0);
  // The dropped job never ran.
  for (const auto& [name, type] : gate_.started(2)) {
    EXPECT_NE(name, "QUEUED");
  }
}

// Jobs that end at once, many after one another on few threads: a worker that ends while
// another starts the next job must never wait on it (both waited for each other before).
TEST_F(JobListTest, ManyInstantJobsAllEnd) {
  JobLimits limits;
  limits.maxThreads = 2;
  std::mutex mutex;
  std::condition_variable changed;
  int finished = 0;
  TJobList list(
      limits, [] { return [](Job&) {}; },
      [&](JobEvent event, const std::shared_ptr<Job>&) {
        if (event == JobEvent::Finished) {
          std::lock_guard lock(mutex);
          ++finished;
          changed.notify_all();
        }
      });
  constexpr int kJobs = 2000;
  std::vector<std::shared_ptr<Job>> all;
  for (int i = 0; i < kJobs; ++i) {
    all.push_back(job(kJobCommunicate, computer("PC")));
  }
  // Queued from a thread of its own, since a stuck list holds up the one that adds.
  std::thread adder([&] {
    for (auto& j : all) {
      list.AddJob(std::move(j));
    }
  });
  std::unique_lock lock(mutex);
  if (!changed.wait_for(lock, std::chrono::seconds(60), [&] { return finished == kJobs; })) {
    // Threads stuck for good can be neither joined nor left behind: end the run here.
    std::fprintf(stderr, "only %d of %d jobs ended: the job list is deadlocked\n", finished, kJobs);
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
      return [kept, own](Job&) {
        std::unique_lock lock(kept->mutex);
        kept->opened.wait_for(lock, std::chrono::seconds(10), [&] { return kept->open; });
        kept->ran.push_back(std::this_thread::get_id());
        kept->opened.notify_all();
      };
    };
    testing::ManualTimers timers;
    auto list = std::make_unique<TJobList>(
        limits, factory, [](JobEvent, const std::shared_ptr<Job>&) {}, TJobList::kIdleWorkerLife,
        timers);
    for (const char* name : {"A", "B", "C"}) {
      list->AddJob(job(kJobCommunicate, computer(name)));
    }
    {
      std::unique_lock lock(kept->mutex);
      kept->open = true;
      kept->opened.notify_all();
      kept->opened.wait_for(lock, std::chrono::seconds(10), [&] { return kept->ran.size() == 3; });
    }
    waitIdle(*list, 0);
    // The worker's idle life starts when its last job ends, which has happened by now.
    timers.advance(TJobList::kIdleWorkerLife - std::chrono::milliseconds(1));
    EXPECT_EQ(list->WorkerCount(), 1);
    if (endsIdle) {
      timers.advance(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 2000 && endsIdle && list->WorkerCount() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(list->WorkerCount(), endsIdle ? 0 : 1);
    list.reset();
    std::lock_guard lock(kept->mutex);
    ASSERT_EQ(kept->made.size(), 1u);
    EXPECT_NE(kept->made[0], std::this_thread::get_id());
    EXPECT_EQ(kept->dropped, kept->made);
    EXPECT_EQ(kept->ran, std::vector<std::thread::id>(3, kept->made[0]));
  }
}

TEST_F(JobListTest, LimitsComeFromTandrelIni) {
  const auto folder = office_.dataFolder();
  std::ofstream(folder / "Tandrel.ini")
      << "[General]\nMax Threads=2\n[Specific]\nMax Install=0\nMax Communicate=x\n"
         "Max Remove Agent=5\n";
  const JobLimits limits = JobLimits::Load(QString::fromStdString(folder.string()));
  EXPECT_EQ(limits.maxThreads, 2);
  EXPECT_EQ(limits.perType, (std::array<int, kJobTypeCount>{30, 0, 20, 5}));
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
  // Half an hour after the console first saw the record, however often and late it is asked;
  // asking changes nothing.
  TComputer& fresh = computer("FRESH");
  fresh.SetModified(false);
  owner_.now = now + kHour;
  EXPECT_DOUBLE_EQ(fresh.NextCheckTime(), now + 0.5 * kHour);
  EXPECT_DOUBLE_EQ(fresh.NextCheckTime(), now + 0.5 * kHour);
  EXPECT_DOUBLE_EQ(fresh.LastCheck(), 0);
  EXPECT_FALSE(fresh.Modified());
  fresh.SetConnected(now - 0.25);
  EXPECT_DOUBLE_EQ(fresh.NextCheckTime(), now + 0.75);
}

// A job's result lands on the record as it is when the job ends: what was assigned or asked for
// meanwhile stays to be sent, and a job the record has since given up changes nothing.
TEST_F(JobListTest, AJobsResultKeepsWhatChangedWhileItRan) {
  const struct {
    const char* label;
    std::function<void(TComputer&)> meanwhile;
    bool schemesSent;
    bool jobsSent;
    bool schemesToSend;
    bool jobsToSend;
  } cases[] = {
      {"both sent, nothing changed", [](TComputer&) {}, true, true, false, false},
      {"a day assigned", [](TComputer& pc) { pc.SetDayScheme(2, 9); }, true, true, true, false},
      {"a send asked for", [](TComputer& pc) { pc.SetSchemesToSend(true); }, true, true, true,
       false},
      {"a defrag frequency set", [](TComputer& pc) { pc.SetJobFrequency(0, kJobWeekly); }, true,
       true, false, true},
      {"nothing sent", [](TComputer&) {}, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TComputer& pc = computer("PC");
    pc.SetDayScheme(1, 7);
    pc.SetJobFrequency(0, kJobDaily);
    const auto running = job(kJobCommunicate, pc);
    EXPECT_TRUE(pc.isBusy());
    c.meanwhile(pc);
    running->result.state = kConnected;
    running->result.schemesSent = c.schemesSent;
    running->result.jobsSent = c.jobsSent;
    running->result.activeSchemeName = QStringLiteral("Office");
    EXPECT_TRUE(pc.ApplyJob(*running));
    EXPECT_EQ(pc.SchemesToSend(), c.schemesToSend);
    EXPECT_EQ(pc.JobsToSend(), c.jobsToSend);
    EXPECT_EQ(pc.ActiveSchemeName(), QStringLiteral("Office"));
    EXPECT_EQ(pc.State(), kConnected);
    EXPECT_FALSE(pc.isBusy());
  }

  TComputer& pc = computer("GIVEN UP");
  const auto stale = job(kJobCommunicate, pc);
  pc.ForgetJob();
  stale->result.state = kConnected;
  stale->result.activeSchemeName = QStringLiteral("Office");
  EXPECT_FALSE(pc.ApplyJob(*stale));
  EXPECT_EQ(pc.State(), kDisconnected);
  EXPECT_NE(pc.ActiveSchemeName(), QStringLiteral("Office"));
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
  for (const auto& [state, operation, text] : cases) {
    pc.SetState(state);
    pc.SetOperation(operation);
    EXPECT_EQ(pc.StatusText().toStdString(), text);
  }
}

TEST_F(JobListTest, HistoryKeepsTheMostRecentEntries) {
  TComputer& pc = computer("PC");
  for (int i = 0; i < TComputer::kMaxHistory + 20; ++i) {
    pc.AddStatus(QString::number(i));
  }
  EXPECT_EQ(pc.HistoryCount(), TComputer::kMaxHistory);
  EXPECT_EQ(pc.History(0)->text, QStringLiteral("20"));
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
    EXPECT_EQ(SafeLogFileName(QString::fromLatin1(name)).toStdString(), file) << name;
  }
}

}  // namespace
}  // namespace dw
