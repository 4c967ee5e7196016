#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "management/checks/ComputerSnapshot.h"
#include "management/time/Timers.h"

namespace dw {

class TComputer;
class TRemoteCommsClass;

enum JobType : int { kJobCommunicate = 0, kJobInstall = 1, kJobSetScheme = 2, kJobRemoveAgent = 3 };
inline constexpr int kJobTypeCount = 4;

// How many jobs may run at once, in all and per type; 0 is no limit.
struct JobLimits {
  int maxThreads = 30;
  std::array<int, kJobTypeCount> perType{30, 20, 20, 20};

  // The limits of "Tandrel.ini" in the program folder; a missing file or key keeps the default.
  [[nodiscard]] static JobLimits Load(const QString& programFolder);
};

[[nodiscard]] const char* JobTypeName(int type);

// Lets others end a running job early: a flag the job reads between its steps, and the agent
// connection that it cuts at once.
class JobStop {
 public:
  [[nodiscard]] bool Requested() const { return requested_; }
  // From any thread.
  void Request();
  // The job's agent connection while it talks to the agent; nullptr once it no longer does.
  void Attach(TRemoteCommsClass* comms);

 private:
  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  TRemoteCommsClass* comms_ = nullptr;
};

// One job: the record it is for, what its owner gave it to work with, and what it found.
struct Job {
  Job(int type, std::shared_ptr<TComputer> computer, ComputerSnapshot snapshot, quint64 serial)
      : type(type), computer(std::move(computer)), snapshot(std::move(snapshot)), serial(serial) {}

  const int type;
  // Alive until the owner has taken the result, whatever happened to its list meanwhile.
  const std::shared_ptr<TComputer> computer;
  const ComputerSnapshot snapshot;
  // Tells this job from the record's earlier and later ones.
  const quint64 serial;
  JobResult result;
  JobStop stop;
};

enum class JobEvent { Started, Finished, Dropped };

// The job queue: runs each job on a worker thread within the limits, and queues the rest in
// arrival order. A worker runs one job at a time and, once its job has ended, waits for the next
// one for a while before it ends, so that what it keeps serves many jobs. Its lock is never held
// while a job runs or while it notifies. It never touches a record: it only carries the job.
class TJobList {
 public:
  // Runs one job on the worker, filling in its result.
  using Runner = std::function<void(Job&)>;
  // Called on each new worker's thread: the worker's runner, kept for all of its jobs and
  // dropped on that thread when the worker ends.
  using RunnerFactory = std::function<Runner()>;
  // Told that a job started or finished (on its worker's thread, in that order) or was dropped
  // from the queue unstarted (on the thread that dropped it). It must not block.
  using Notify = std::function<void(JobEvent, const std::shared_ptr<Job>&)>;

  // How long a worker without a job waits for one before it ends.
  static constexpr std::chrono::milliseconds kIdleWorkerLife{60000};

  // A worker's idle life is measured on the timers' clock.
  TJobList(JobLimits limits, RunnerFactory makeRunner, Notify notify,
           std::chrono::milliseconds idleWorkerLife = kIdleWorkerLife,
           Timers& timers = SystemTimers());
  ~TJobList();
  TJobList(const TJobList&) = delete;
  TJobList& operator=(const TJobList&) = delete;

  // Starts the job or queues it; false when the list is shutting down and took nothing.
  bool AddJob(std::shared_ptr<Job> job);
  void StartNext();
  // Drops the computer's queued job, or stops its running one and waits until it has ended.
  void Cancel(const TComputer* computer);
  // Tells every worker to end, cuts off its agent, waits until none is left, and drops the queue.
  void CancelAll();
  void SetShuttingDown();

  [[nodiscard]] int RunningCount() const;
  [[nodiscard]] int PendingCount() const;
  [[nodiscard]] bool IsPending(const TComputer* computer) const;
  // Workers alive, with a job or waiting for one.
  [[nodiscard]] int WorkerCount() const;

 private:
  struct Worker {
    std::shared_ptr<Job> job;  // none while the worker waits
    std::atomic<bool> terminated{false};
    bool ending = false;   // takes no more jobs
    SteadyTime idleSince;  // when its last job ended
    std::condition_variable wake;
    std::thread thread;
  };
  using Workers = std::list<std::unique_ptr<Worker>>;

  [[nodiscard]] bool mayStart(int type) const;
  // Hands the job to a waiting worker, or to a new one, when the thread limit allows; false
  // when it does not.
  bool startJob(const std::shared_ptr<Job>& job);
  void work(Worker& worker);
  // Waits (the lock held) until the worker has a job, true, or is to end, false.
  bool nextJob(Worker& worker, std::unique_lock<std::mutex>& lock);
  void runJob(Worker& worker, const Runner& runner);
  void JobFinished(Worker& worker);
  [[nodiscard]] bool runs(const TComputer* computer) const;
  static void join(Workers& workers);
  // Runs the step under the lock unless the list is shutting down (false), then joins the
  // workers that had ended, outside it.
  bool scheduleStep(const std::function<void()>& step);

  const JobLimits limits_;
  const RunnerFactory makeRunner_;
  const Notify notify_;
  const std::chrono::milliseconds idleWorkerLife_;
  Timers& timers_;
  mutable std::mutex mutex_;
  // Told whenever a job ends.
  std::condition_variable jobEnded_;
  Workers workers_;
  // Workers whose thread is ending, to be joined outside the lock.
  Workers ended_;
  std::array<int, kJobTypeCount> running_{};
  int runningTotal_ = 0;
  std::deque<std::shared_ptr<Job>> pending_;
  bool shuttingDown_ = false;
};

}  // namespace dw
