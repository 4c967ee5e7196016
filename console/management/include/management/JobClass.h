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

namespace dw {

class TComputer;

enum JobType : int { kJobCommunicate = 0, kJobInstall = 1, kJobSetScheme = 2 };
inline constexpr int kJobTypeCount = 3;

// How many jobs may run at once, in all and per type; 0 is no limit.
struct JobLimits {
  int maxThreads = 30;
  std::array<int, kJobTypeCount> perType{30, 20, 20};

  // The limits of "Tandrel.ini" in the program folder; a missing file or key keeps the default.
  [[nodiscard]] static JobLimits Load(const QString& programFolder);
};

[[nodiscard]] const char* JobTypeName(int type);

enum class JobEvent { Started, Queued, Finished };

// The job queue: runs each job on a worker thread within the limits, and queues the rest in
// arrival order. A worker runs one job at a time and, once its job has ended, waits for the next
// one for a while before it ends, so that what it keeps (a database connection) serves many
// jobs. Its lock is never held while a job runs or while it notifies.
class TJobList {
 public:
  // Runs one job on the worker (and saves the computer); stop() turns true when the worker is
  // told to end.
  using Runner = std::function<void(TComputer&, int type, const std::function<bool()>& stop)>;
  // Called on each new worker's thread: the worker's runner, kept for all of its jobs and
  // dropped on that thread when the worker ends.
  using RunnerFactory = std::function<Runner()>;
  // Told of every change, on whatever thread made it: it must not block.
  using Notify = std::function<void(JobEvent)>;

  // How long a worker without a job waits for one before it ends.
  static constexpr std::chrono::milliseconds kIdleWorkerLife{60000};

  TJobList(JobLimits limits, RunnerFactory makeRunner, Notify notify,
           std::chrono::milliseconds idleWorkerLife = kIdleWorkerLife);
  ~TJobList();
  TJobList(const TJobList&) = delete;
  TJobList& operator=(const TJobList&) = delete;

  void AddJob(int type, TComputer* computer);
  void StartNext();
  void RemovePending(TComputer* computer);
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
    TComputer* computer = nullptr;  // the job; none while the worker waits
    int type = 0;
    std::atomic<bool> terminated{false};
    bool ending = false;  // takes no more jobs
    std::condition_variable wake;
    std::thread thread;
  };
  using Workers = std::list<std::unique_ptr<Worker>>;
  struct Pending {
    int type;
    TComputer* computer;
  };

  [[nodiscard]] bool mayStart(int type) const;
  // Hands the job to a waiting worker, or to a new one, when the thread limit allows; false
  // when it does not.
  bool startJob(int type, TComputer* computer);
  void work(Worker& worker);
  // Waits (the lock held) until the worker has a job, true, or is to end, false.
  bool nextJob(Worker& worker, std::unique_lock<std::mutex>& lock);
  void runJob(Worker& worker, const Runner& runner);
  void JobFinished(Worker& worker);
  static void join(Workers& workers);

  const JobLimits limits_;
  const RunnerFactory makeRunner_;
  const Notify notify_;
  const std::chrono::milliseconds idleWorkerLife_;
  mutable std::mutex mutex_;
  Workers workers_;
  // Workers whose thread is ending, to be joined outside the lock.
  Workers ended_;
  std::array<int, kJobTypeCount> running_{};
  int runningTotal_ = 0;
  std::deque<Pending> pending_;
  bool shuttingDown_ = false;
};

}  // namespace dw
