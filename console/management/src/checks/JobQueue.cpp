/*
 * Queues jobs and runs them on worker threads within limits read from Tandrel.ini, a total and one
 * per job type. AddJob starts a job at once when the limits allow, otherwise it waits in pending_;
 * each finished job starts the next pending job its type allows. Workers are reused while idle and
 * end after idleWorkerLife; the next scheduling step joins the ended ones. JobStop carries a job's
 * stop flag to its agent connection. Cancel and CancelAll stop jobs and drop pending ones, and
 * every Dropped notification is sent outside the lock.
 */
#include "management/checks/JobQueue.h"

#include <QDir>
#include <algorithm>

#include "management/agentclient/RemoteComms.h"
#include "shared/IniFile.h"

namespace dw {

const char* JobTypeName(int type) {
  static const char* const names[kJobTypeCount] = {"Communicate", "Install", "Set Scheme",
                                                   "Remove Agent"};
  // A type outside the table gives an empty name.
  return type >= 0 && type < kJobTypeCount ? names[type] : "";
}

JobLimits JobLimits::Load(const QString& programFolder) {
  JobLimits limits;
  IniFile ini;
  // A missing or unreadable file keeps the default limits.
  if (!ini.loadFromFile(
          QDir(programFolder).filePath(QStringLiteral("Tandrel.ini")).toStdString())) {
    return limits;
  }
  limits.maxThreads = ini.readInteger("General", "Max Threads", limits.maxThreads);
  for (int type = 0; type < kJobTypeCount; ++type) {
    // Example: type 1 reads "Max Install" in section "Specific", keeping the default when the key
    // is absent.
    limits.perType[static_cast<std::size_t>(type)] =
        ini.readInteger("Specific", std::string("Max ") + JobTypeName(type),
                        limits.perType[static_cast<std::size_t>(type)]);
  }
  return limits;
}

void JobStop::Request() {
  // The flag is set before the lock is taken, so whichever of Request and Attach locks second sees
  // both the flag and the connection, and cancels it.
  requested_ = true;
  std::lock_guard lock(mutex_);
  if (comms_) {
    comms_->Cancel();
  }
}

void JobStop::Attach(TRemoteCommsClass* comms) {
  std::lock_guard lock(mutex_);
  comms_ = comms;
  // Asked to stop before it started talking: it ends at its first wait.
  if (comms_ && requested_) {
    comms_->Cancel();
  }
}

TJobList::TJobList(JobLimits limits, RunnerFactory makeRunner, Notify notify,
                   std::chrono::milliseconds idleWorkerLife, Timers& timers)
    : limits_(limits),
      makeRunner_(std::move(makeRunner)),
      notify_(std::move(notify)),
      idleWorkerLife_(idleWorkerLife),
      timers_(timers) {}

TJobList::~TJobList() {
  SetShuttingDown();
  CancelAll();
}

bool TJobList::mayStart(int type) const {
  const int limit = limits_.perType[static_cast<std::size_t>(type)];
  // A limit of 0 or less means no limit; with a limit of 2 and 2 running, no further job of that
  // type starts.
  return limit <= 0 || running_[static_cast<std::size_t>(type)] < limit;
}

bool TJobList::startJob(const std::shared_ptr<Job>& job) {
  // The total limit is checked here, not in mayStart, so AddJob and StartNext both enforce it.
  if (limits_.maxThreads > 0 && runningTotal_ >= limits_.maxThreads) {
    return false;
  }
  ++running_[static_cast<std::size_t>(job->type)];
  ++runningTotal_;
  // Only a worker with no job that has not decided to end may be reused.
  const auto idle = std::find_if(workers_.begin(), workers_.end(),
                                 [](const auto& w) { return w->job == nullptr && !w->ending; });
  if (idle != workers_.end()) {
    (*idle)->job = job;
    (*idle)->wake.notify_one();
    return true;
  }
  auto worker = std::make_unique<Worker>();
  worker->job = job;
  Worker& started = *worker;
  workers_.push_back(std::move(worker));
  // The Worker lives on the heap, so the reference the thread holds stays valid when list nodes
  // are spliced between lists.
  started.thread = std::thread([this, &started] { work(started); });
  return true;
}

bool TJobList::AddJob(std::shared_ptr<Job> job) {
  if (!job || job->type < 0 || job->type >= kJobTypeCount) {
    return false;
  }
  // The step runs under the lock; a job that can't start now keeps its place at the end of
  // pending_.
  return scheduleStep([&] {
    if (!(mayStart(job->type) && startJob(job))) {
      pending_.push_back(std::move(job));
    }
  });
}

void TJobList::StartNext() {
  // At most one job starts per call: the first pending job whose type is under its limit.
  scheduleStep([this] {
    const auto next = std::find_if(pending_.begin(), pending_.end(),
                                   [this](const auto& p) { return mayStart(p->type); });
    if (next != pending_.end() && startJob(*next)) {
      pending_.erase(next);
    }
  });
}

// Ended workers are taken under the lock but joined after it is released, so no thread is waited
// on while the mutex is held. False means shutdown has begun.
bool TJobList::scheduleStep(const std::function<void()>& step) {
  Workers done;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) {
      return false;
    }
    done.splice(done.end(), ended_);
    step();
  }
  join(done);
  return true;
}

void TJobList::work(Worker& worker) {
  {
    // Each worker thread makes its runner once and uses it for every job it runs.
    const Runner runner = makeRunner_();
    std::unique_lock lock(mutex_);
    while (nextJob(worker, lock)) {
      lock.unlock();
      runJob(worker, runner);
      lock.lock();
    }
  }  // the runner goes here, on its own thread, while the worker still counts as alive
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(workers_.begin(), workers_.end(),
                               [&worker](const auto& w) { return w.get() == &worker; });
  // Not found: CancelAll took it and joins it.
  if (it != workers_.end()) {
    // Moved to ended_, so the next scheduling step joins this thread.
    ended_.splice(ended_.end(), workers_, it);
  }
}

bool TJobList::nextJob(Worker& worker, std::unique_lock<std::mutex>& lock) {
  // A job handed over before the worker was told to end still runs, to see its stop flag.
  const SteadyTime idleEnd = worker.idleSince + idleWorkerLife_;
  // The wait ends when a job is handed over, the worker is told to end, shutdown begins, or the
  // idle life runs out.
  while (!(worker.job || worker.ending || shuttingDown_) && timers_.now() < idleEnd) {
    timers_.waitUntil(worker.wake, lock, idleEnd);
  }
  if (worker.job) {
    return true;
  }
  // Marked ending under the lock, so startJob never hands a job to a worker that has decided to
  // quit.
  worker.ending = true;
  return false;
}

void TJobList::runJob(Worker& worker, const Runner& runner) {
  // Only this thread changes the worker's job until JobFinished, under the lock.
  const std::shared_ptr<Job> job = worker.job;
  notify_(JobEvent::Started, job);
  // A terminated worker's job is stopped before it runs, and it skips the runner, though Started
  // and Finished are still sent.
  if (worker.terminated) {
    job->stop.Request();
  }
  if (!job->stop.Requested()) {
    runner(*job);
  }
  notify_(JobEvent::Finished, job);
  JobFinished(worker);
}

void TJobList::JobFinished(Worker& worker) {
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    --runningTotal_;
    --running_[static_cast<std::size_t>(worker.job->type)];
    worker.job.reset();
    worker.idleSince = timers_.now();
    // This wakes any Cancel waiting for the computer's job to end.
    jobEnded_.notify_all();
    // No further job starts after shutdown or for a terminated worker.
    if (shuttingDown_ || worker.terminated) {
      return;
    }
    more = !pending_.empty();
  }
  if (more) {
    // StartNext takes the lock itself, so it is called only after the lock is released.
    StartNext();
  }
}

void TJobList::join(Workers& workers) {
  for (auto& worker : workers) {
    if (worker->thread.joinable()) {
      worker->thread.join();
    }
  }
}

bool TJobList::runs(const TComputer* computer) const {
  // Callers hold the mutex.
  return std::any_of(workers_.begin(), workers_.end(), [computer](const auto& w) {
    return w->job && w->job->computer.get() == computer;
  });
}

void TJobList::Cancel(const TComputer* computer) {
  std::shared_ptr<Job> dropped;
  {
    std::unique_lock lock(mutex_);
    // Only the first pending job of the computer is dropped.
    const auto queued = std::find_if(pending_.begin(), pending_.end(), [computer](const auto& p) {
      return p->computer.get() == computer;
    });
    if (queued != pending_.end()) {
      dropped = std::move(*queued);
      pending_.erase(queued);
    }
    for (auto& worker : workers_) {
      if (worker->job && worker->job->computer.get() == computer) {
        worker->job->stop.Request();
      }
    }
    // The job's end never waits for this thread, so neither does this wait for long.
    jobEnded_.wait(lock, [&] { return !runs(computer); });
  }
  if (dropped) {
    notify_(JobEvent::Dropped, dropped);
  }
}

void TJobList::CancelAll() {
  Workers all;
  std::deque<std::shared_ptr<Job>> dropped;
  {
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) {
      // Every worker is told to end; a running job is stopped and its worker marked terminated.
      worker->ending = true;
      if (worker->job) {
        worker->terminated = true;
        worker->job->stop.Request();
      }
      worker->wake.notify_one();
    }
    all.splice(all.end(), workers_);
    all.splice(all.end(), ended_);
    // Pending jobs are taken whole and notified as dropped outside the lock.
    dropped.swap(pending_);
  }
  for (const auto& job : dropped) {
    notify_(JobEvent::Dropped, job);
  }
  // Every worker is waited for: nothing it uses may be freed while it runs.
  join(all);
}

void TJobList::SetShuttingDown() {
  std::lock_guard lock(mutex_);
  shuttingDown_ = true;
}

int TJobList::RunningCount() const {
  std::lock_guard lock(mutex_);
  return runningTotal_;
}

int TJobList::PendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(pending_.size());
}

int TJobList::WorkerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(workers_.size());
}

bool TJobList::IsPending(const TComputer* computer) const {
  std::lock_guard lock(mutex_);
  return std::any_of(pending_.begin(), pending_.end(),
                     [computer](const auto& p) { return p->computer.get() == computer; });
}

}  // namespace dw
