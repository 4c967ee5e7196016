/*
 * Runs jobs on computers with a pool of worker threads, within per-type and total limits read from
 * Tandrel.ini. AddJob starts a job on an idle or new worker when the limits allow; otherwise it
 * queues the job and marks the computer queued. When a job finishes, its counts are freed, and if
 * jobs are waiting, StartNext picks the first one whose type may start. A worker with no job waits
 * idleWorkerLife_, then ends and moves itself to ended_, where the next AddJob or StartNext joins
 * it. mutex_ guards all counts, queues and worker lists, and CancelAll stops and joins every
 * worker.
 */
#include "management/JobClass.h"

#include <QDir>
#include <algorithm>

#include "management/MPComputers.h"
#include "shared/IniFile.h"

namespace dw {

const char* JobTypeName(int type) {
  // Indexed by job type; a type outside 0 to kJobTypeCount-1 gives an empty name.
  static const char* const names[kJobTypeCount] = {"Communicate", "Install", "Set Scheme"};
  return type >= 0 && type < kJobTypeCount ? names[type] : "";
}

JobLimits JobLimits::Load(const QString& programFolder) {
  JobLimits limits;
  IniFile ini;
  // Without the file, every limit keeps its default.
  if (!ini.loadFromFile(
          QDir(programFolder).filePath(QStringLiteral("Tandrel.ini")).toStdString())) {
    return limits;
  }
  limits.maxThreads = ini.readInteger("General", "Max Threads", limits.maxThreads);
  // The keys in section Specific are "Max " plus the type name, as "Max Install"; a missing key
  // keeps the default.
  for (int type = 0; type < kJobTypeCount; ++type) {
    limits.perType[static_cast<std::size_t>(type)] =
        ini.readInteger("Specific", std::string("Max ") + JobTypeName(type),
                        limits.perType[static_cast<std::size_t>(type)]);
  }
  return limits;
}

TJobList::TJobList(JobLimits limits, RunnerFactory makeRunner, Notify notify,
                   std::chrono::milliseconds idleWorkerLife)
    : limits_(limits),
      makeRunner_(std::move(makeRunner)),
      notify_(std::move(notify)),
      idleWorkerLife_(idleWorkerLife) {}

TJobList::~TJobList() {
  // Shutting down first makes AddJob and StartNext refuse work, so no new worker starts while
  // CancelAll joins.
  SetShuttingDown();
  CancelAll();
}

bool TJobList::mayStart(int type) const {
  const int limit = limits_.perType[static_cast<std::size_t>(type)];
  // A limit of 0 or less means no limit for the type; with Max Install 1 and one install running,
  // a second install is refused and waits.
  return limit <= 0 || running_[static_cast<std::size_t>(type)] < limit;
}

bool TJobList::startJob(int type, TComputer* computer) {
  // Checked before any change, so a refusal leaves the computer and the counts as they were;
  // maxThreads of 0 or less means no total cap.
  if (limits_.maxThreads > 0 && runningTotal_ >= limits_.maxThreads) {
    return false;
  }
  computer->SetState(kWorking);
  (void)computer->RemotePC().TryMarkBusy();
  computer->SetOperation(type == kJobInstall ? kOpInstalling : kOpConnecting);
  ++running_[static_cast<std::size_t>(type)];
  ++runningTotal_;
  // An idle worker has no computer and has not decided to end; a worker that set ending is leaving
  // nextJob and would never see the job.
  const auto idle = std::find_if(workers_.begin(), workers_.end(), [](const auto& w) {
    return w->computer == nullptr && !w->ending;
  });
  if (idle != workers_.end()) {
    (*idle)->computer = computer;
    (*idle)->type = type;
    (*idle)->wake.notify_one();
    return true;
  }
  auto worker = std::make_unique<Worker>();
  worker->computer = computer;
  worker->type = type;
  Worker& started = *worker;
  workers_.push_back(std::move(worker));
  // The thread holds a reference to its Worker, which stays valid because the list owns it through
  // unique_ptr and splice moves no element.
  started.thread = std::thread([this, &started] { work(started); });
  return true;
}

void TJobList::AddJob(int type, TComputer* computer) {
  // A computer whose remote PC is busy, or that is queued already, is skipped, so one computer
  // never gets two jobs.
  if (!computer || type < 0 || type >= kJobTypeCount || computer->RemotePC().Busy() ||
      computer->State() == kQueued) {
    return;
  }
  bool started = false;
  Workers done;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) {
      return;
    }
    // Workers that ended on their own are collected here and joined once the lock is released, so
    // nobody waits on a thread's exit under the lock.
    done.splice(done.end(), ended_);
    started = mayStart(type) && startJob(type, computer);
    if (!started) {
      pending_.push_back({type, computer});
      computer->SetState(kQueued);
    }
  }
  join(done);
  notify_(started ? JobEvent::Started : JobEvent::Queued);
}

void TJobList::StartNext() {
  bool started = false;
  Workers done;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) {
      return;
    }
    done.splice(done.end(), ended_);
    // Takes the first waiting job whose type is under its limit, so a job of a full type does not
    // hold back the jobs behind it.
    const auto next = std::find_if(pending_.begin(), pending_.end(),
                                   [this](const Pending& p) { return mayStart(p.type); });
    if (next != pending_.end() && startJob(next->type, next->computer)) {
      pending_.erase(next);
      started = true;
    }
  }
  join(done);
  if (started) {
    notify_(JobEvent::Started);
  }
}

void TJobList::work(Worker& worker) {
  {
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
    ended_.splice(ended_.end(), workers_, it);
  }
}

bool TJobList::nextJob(Worker& worker, std::unique_lock<std::mutex>& lock) {
  // A job handed over before the worker was told to end still runs, to see its stop flag.
  worker.wake.wait_for(lock, idleWorkerLife_,
                       [&] { return worker.computer || worker.ending || shuttingDown_; });
  if (worker.computer) {
    return true;
  }
  // Set under the lock, so startJob never hands a job to a worker that is about to leave.
  worker.ending = true;
  return false;
}

void TJobList::runJob(Worker& worker, const Runner& runner) {
  TComputer& computer = *worker.computer;
  computer.SetState(kWorking);
  // The runner polls this to stop early; CancelAll sets terminated.
  const auto stop = [&worker] { return worker.terminated.load(); };
  if (!stop()) {
    runner(computer, worker.type, stop);
  }
  JobFinished(worker);
}

void TJobList::JobFinished(Worker& worker) {
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    --runningTotal_;
    --running_[static_cast<std::size_t>(worker.type)];
    worker.computer->RemotePC().ClearBusy();
    worker.computer = nullptr;
    // Once cancelled or shutting down, nothing more starts and no Finished is sent.
    if (shuttingDown_ || worker.terminated) {
      return;
    }
    more = !pending_.empty();
  }
  notify_(JobEvent::Finished);
  if (more) {
    // Runs on this worker's thread; the worker is idle again, so it may be handed the next job
    // itself.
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

void TJobList::RemovePending(TComputer* computer) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(pending_.rbegin(), pending_.rend(),
                               [computer](const Pending& p) { return p.computer == computer; });
  if (it != pending_.rend()) {
    // Erases the last matching entry; std::next(it).base() is the forward iterator to that same
    // element.
    pending_.erase(std::next(it).base());
  }
}

void TJobList::CancelAll() {
  Workers all;
  {
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) {
      worker->ending = true;
      if (worker->computer) {
        worker->terminated = true;
        worker->computer->CancelComms();
      }
      worker->wake.notify_one();
    }
    // ended_ is taken too, so every thread ever started is joined. Running workers need mutex_ to
    // finish, so the join must wait until the lock is released.
    all.splice(all.end(), workers_);
    all.splice(all.end(), ended_);
    for (const Pending& p : pending_) {
      // Computers that were queued but never started go back to disconnected.
      p.computer->SetState(kDisconnected);
    }
    pending_.clear();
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
                     [computer](const Pending& p) { return p.computer == computer; });
}

}  // namespace dw
