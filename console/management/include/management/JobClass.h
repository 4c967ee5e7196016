#pragma once

#include <QString>
#include <array>
#include <atomic>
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

// The job queue: runs each job on a worker thread of its own within the limits, and queues the
// rest in arrival order. Its lock is never held while a job runs or while it notifies.
class TJobList {
 public:
  // Runs one job on the worker (and saves the computer); stop() turns true when the worker is
  // told to end.
  using Runner = std::function<void(TComputer&, int type, const std::function<bool()>& stop)>;
  // Told of every change, on whatever thread made it: it must not block.
  using Notify = std::function<void(JobEvent)>;

  TJobList(JobLimits limits, Runner runner, Notify notify);
  ~TJobList();
  TJobList(const TJobList&) = delete;
  TJobList& operator=(const TJobList&) = delete;

  void AddJob(int type, TComputer* computer);
  void StartNext();
  void RemovePending(TComputer* computer);
  // Tells every worker to end, cuts off its agent, waits until none runs, and drops the queue.
  void CancelAll();
  void SetShuttingDown();

  [[nodiscard]] int RunningCount() const;
  [[nodiscard]] int PendingCount() const;
  [[nodiscard]] bool IsPending(const TComputer* computer) const;

 private:
  struct Worker {
    TComputer* computer = nullptr;
    int type = 0;
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
    // Its thread has nothing left to do but end: joining it can no longer wait on our lock.
    std::atomic<bool> exited{false};
    std::thread thread;
  };
  struct Pending {
    int type;
    TComputer* computer;
  };

  [[nodiscard]] bool mayStart(int type) const;
  // Starts the job on a new worker when the thread limit allows; false when it does not.
  bool startJob(int type, TComputer* computer);
  void work(Worker& worker);
  void JobFinished(Worker& worker);
  // Joins the finished workers whose thread has exited and hands them to the caller to free.
  void reapFinished(std::list<std::unique_ptr<Worker>>& done);

  const JobLimits limits_;
  const Runner runner_;
  const Notify notify_;
  mutable std::mutex mutex_;
  std::list<std::unique_ptr<Worker>> workers_;
  std::list<std::unique_ptr<Worker>> finished_;
  std::array<int, kJobTypeCount> running_{};
  int runningTotal_ = 0;
  std::deque<Pending> pending_;
  bool shuttingDown_ = false;
};

}  // namespace dw
