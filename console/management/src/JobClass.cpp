#include "management/JobClass.h"

#include <QDir>
#include <algorithm>

#include "management/MPComputers.h"
#include "shared/IniFile.h"

namespace dw {

const char* JobTypeName(int type) {
  static const char* const names[kJobTypeCount] = {"Communicate", "Install", "Set Scheme"};
  return type >= 0 && type < kJobTypeCount ? names[type] : "";
}

JobLimits JobLimits::Load(const QString& programFolder) {
  JobLimits limits;
  IniFile ini;
  if (!ini.loadFromFile(
          QDir(programFolder).filePath(QStringLiteral("Tandrel.ini")).toStdString())) {
    return limits;
  }
  limits.maxThreads = ini.readInteger("General", "Max Threads", limits.maxThreads);
  for (int type = 0; type < kJobTypeCount; ++type) {
    limits.perType[static_cast<std::size_t>(type)] =
        ini.readInteger("Specific", std::string("Max ") + JobTypeName(type),
                        limits.perType[static_cast<std::size_t>(type)]);
  }
  return limits;
}

TJobList::TJobList(JobLimits limits, Runner runner, Notify notify)
    : limits_(limits), runner_(std::move(runner)), notify_(std::move(notify)) {}

TJobList::~TJobList() {
  SetShuttingDown();
  CancelAll();
}

bool TJobList::mayStart(int type) const {
  const int limit = limits_.perType[static_cast<std::size_t>(type)];
  return limit <= 0 || running_[static_cast<std::size_t>(type)] < limit;
}

bool TJobList::startJob(int type, TComputer* computer) {
  if (limits_.maxThreads > 0 && static_cast<int>(workers_.size()) >= limits_.maxThreads) {
    return false;
  }
  computer->SetState(kWorking);
  (void)computer->RemotePC().TryMarkBusy();
  computer->SetOperation(type == kJobInstall ? kOpInstalling : kOpConnecting);
  ++running_[static_cast<std::size_t>(type)];
  ++runningTotal_;
  auto worker = std::make_unique<Worker>();
  worker->computer = computer;
  worker->type = type;
  Worker& started = *worker;
  workers_.push_back(std::move(worker));
  started.thread = std::thread([this, &started] { work(started); });
  return true;
}

void TJobList::AddJob(int type, TComputer* computer) {
  if (!computer || type < 0 || type >= kJobTypeCount || computer->RemotePC().Busy() ||
      computer->State() == kQueued) {
    return;
  }
  bool started = false;
  std::list<std::unique_ptr<Worker>> done;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) {
      return;
    }
    reapFinished(done);
    started = mayStart(type) && startJob(type, computer);
    if (!started) {
      pending_.push_back({type, computer});
      computer->SetState(kQueued);
    }
  }
  notify_(started ? JobEvent::Started : JobEvent::Queued);
}

void TJobList::StartNext() {
  bool started = false;
  std::list<std::unique_ptr<Worker>> done;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) {
      return;
    }
    reapFinished(done);
    const auto next = std::find_if(pending_.begin(), pending_.end(),
                                   [this](const Pending& p) { return mayStart(p.type); });
    if (next != pending_.end() && startJob(next->type, next->computer)) {
      pending_.erase(next);
      started = true;
    }
  }
  if (started) {
    notify_(JobEvent::Started);
  }
}

void TJobList::work(Worker& worker) {
  TComputer& computer = *worker.computer;
  computer.SetState(kWorking);
  const auto stop = [&worker] { return worker.terminated.load(); };
  if (!stop()) {
    runner_(computer, worker.type, stop);
  }
  JobFinished(worker);
  worker.exited = true;
}

void TJobList::JobFinished(Worker& worker) {
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    --runningTotal_;
    --running_[static_cast<std::size_t>(worker.type)];
    worker.computer->RemotePC().ClearBusy();
    worker.finished = true;
    if (shuttingDown_ || worker.terminated) {
      return;
    }
    // The thread is joined by whoever takes the lock after it has exited; until then it may
    // still be on its way to start the next job.
    const auto it = std::find_if(workers_.begin(), workers_.end(),
                                 [&worker](const auto& w) { return w.get() == &worker; });
    finished_.splice(finished_.end(), workers_, it);
    more = !pending_.empty();
  }
  notify_(JobEvent::Finished);
  if (more) {
    StartNext();
  }
}

void TJobList::reapFinished(std::list<std::unique_ptr<Worker>>& done) {
  // Joining one that has yet to exit would wait under the lock that it may be about to take.
  for (auto it = finished_.begin(); it != finished_.end();) {
    if ((*it)->exited) {
      (*it)->thread.join();
      done.splice(done.end(), finished_, it++);
    } else {
      ++it;
    }
  }
}

void TJobList::RemovePending(TComputer* computer) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(pending_.rbegin(), pending_.rend(),
                               [computer](const Pending& p) { return p.computer == computer; });
  if (it != pending_.rend()) {
    pending_.erase(std::next(it).base());
  }
}

void TJobList::CancelAll() {
  std::list<std::unique_ptr<Worker>> all;
  {
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) {
      worker->terminated = true;
      worker->computer->CancelComms();
    }
    all.splice(all.end(), workers_);
    all.splice(all.end(), finished_);
    for (const Pending& p : pending_) {
      p.computer->SetState(kDisconnected);
    }
    pending_.clear();
  }
  // Every worker is waited for: nothing it uses may be freed while it runs.
  for (auto& worker : all) {
    if (worker->thread.joinable()) {
      worker->thread.join();
    }
  }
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

bool TJobList::IsPending(const TComputer* computer) const {
  std::lock_guard lock(mutex_);
  return std::any_of(pending_.begin(), pending_.end(),
                     [computer](const Pending& p) { return p.computer == computer; });
}

}  // namespace dw
