// The work manager's own cost: many jobs queued at once on the job list, each of which returns at
// once, against the same number of empty threads started as many at once as the list allows.
// Prints jobs per second and the ratio; never passes or fails on time.
//   dw_job_bench [--jobs N]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Dwsim.h"
#include "management/checks/JobQueue.h"
#include "management/computers/ComputerModel.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// A console with nothing but an environment and a fixed clock.
class IdleOwner : public dw::ComputerOwner {
 public:
  explicit IdleOwner(dw::ConsoleEnvironment environment) : environment_(std::move(environment)) {}
  const dw::ConsoleEnvironment& Environment() const override { return environment_; }
  int CheckFrequency() const override { return 1; }
  bool DebugSwitch(const QString&) const override { return false; }
  dw::DateTime Now() const override { return 45000.5; }
  QString HistoryText(const QString& text) override { return text; }
  void StatusAdded(const dw::TComputer&, const dw::StatusEntry&) override {}

 private:
  dw::ConsoleEnvironment environment_;
};

// Counts finished jobs and lets the caller wait (bounded) for the last one.
class Finished {
 public:
  void add() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  [[nodiscard]] bool waitFor(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(5), [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

double queued(std::vector<std::shared_ptr<dw::Job>>& jobs) {
  Finished finished;
  const auto start = Clock::now();
  {
    dw::TJobList list(
        dw::JobLimits::Load(QStringLiteral(DW_CONSOLE_BIN_DIR)), [] { return [](dw::Job&) {}; },
        [&finished](dw::JobEvent event, const std::shared_ptr<dw::Job>&) {
          if (event == dw::JobEvent::Finished) {
            finished.add();
          }
        });
    for (auto& job : jobs) {
      list.AddJob(std::move(job));
    }
    if (!finished.waitFor(static_cast<int>(jobs.size()))) {
      throw std::runtime_error("the jobs did not end within five minutes");
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same number of threads that do nothing, at most `atOnce` alive at a time.
double plainThreads(int count, int atOnce) {
  const auto start = Clock::now();
  std::vector<std::thread> running;
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(running.size()) == atOnce) {
      running.front().join();
      running.erase(running.begin());
    }
    running.emplace_back([] {});
  }
  for (auto& thread : running) {
    thread.join();
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int run(int argc, char** argv) {
  int count = 10000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--jobs") {
      count = std::atoi(argv[i + 1]);
    }
  }
  if (count < 1 || count > 1000000) {
    throw std::runtime_error("--jobs takes 1 to 1000000");
  }
  // The records need a console environment, which needs a host: one simulated PC, never on.
  QTemporaryDir folder;
  const std::string fleet = folder.filePath(QStringLiteral("fleet")).toStdString();
  if (const auto failure = dw::dwsim::failureOf({"create", fleet, "ADMIN", "--ip", "127.0.0.2"})) {
    throw std::runtime_error(*failure);
  }
  dw::sim::SimHost host(dw::sim::Machine::open(fleet + "/ADMIN").value());
  IdleOwner owner(dw::MakeConsoleEnvironment(host, folder.filePath(QStringLiteral("data")),
                                             QStringLiteral(DW_CONSOLE_BIN_DIR)));
  dw::StoreConnection connection;
  std::vector<std::shared_ptr<dw::Job>> jobs;
  for (int i = 0; i < count; ++i) {
    auto computer = std::make_shared<dw::TComputer>(connection, owner);
    computer->SetComputerName(QStringLiteral("PC%1").arg(i));
    const auto serial = static_cast<quint64>(i + 1);
    jobs.push_back(std::make_shared<dw::Job>(dw::kJobCommunicate, computer,
                                             computer->TakeForJob(dw::kJobCommunicate, serial, {}),
                                             serial));
  }

  const dw::JobLimits limits = dw::JobLimits::Load(QStringLiteral(DW_CONSOLE_BIN_DIR));
  const int atOnce = limits.maxThreads > 0 ? limits.maxThreads : count;
  const double plain = plainThreads(count, atOnce);
  const double ours = queued(jobs);
  std::printf("%d jobs queued at once, %d running at a time, each ending at once\n", count, atOnce);
  std::printf("  job list       %8.3f s   %10.0f jobs/s\n", ours, count / ours);
  std::printf("  plain threads  %8.3f s   %10.0f threads/s\n", plain, count / plain);
  std::printf("  ratio          %8.2fx\n", ours / plain);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dw_job_bench: %s\n", e.what());
    return 1;
  }
}
