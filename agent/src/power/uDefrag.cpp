/*
 * Runs the defragmenter on a worker thread that is woken on demand. Wake marks a pass as running,
 * starts the thread on first use and blocks until the pass reports how its first program start
 * went. run waits for a wake-up or for termination, calls pass with the lock released, then clears
 * running_ and notifies any waiters in Wake and WaitIdle. One mutex and one condition variable
 * guard running_, started_, terminate_ and result_. pass keeps the PC awake for its whole run and
 * then restores the previous execution state.
 */
#include "uDefrag.h"

#include <system_error>

namespace dw {
namespace {

// Continuous, system required and display required: no sleep and no blank screen while it runs.
constexpr std::uint32_t kKeepAwake = 0x80000003;

}  // namespace

TDefragThread::TDefragThread(DefragMachine& machine, ProgramRunner& runner, LogCallback log,
                             bool windows9x)
    : machine_(machine), runner_(runner), log_(std::move(log)), windows9x_(windows9x) {}

TDefragThread::~TDefragThread() {
  Terminate();
}

void TDefragThread::Terminate() {
  {
    const std::lock_guard lock(mutex_);
    terminate_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

std::optional<TDefragThread::StartResult> TDefragThread::Wake() {
  std::unique_lock lock(mutex_);
  if (running_ || terminate_) {
    return std::nullopt;
  }
  running_ = true;
  // started_ is reset so that this Wake waits for this pass's report rather than the previous one.
  started_ = false;
  // Started on the first wake-up: most agents never defragment, and an idle thread apiece adds
  // up where many agents share a process.
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
  // Every path through pass calls reportStart at least once, so this wait always ends. Later
  // reports only overwrite result_.
  changed_.wait(lock, [this] { return started_; });
  return result_;
}

bool TDefragThread::Busy() const {
  const std::lock_guard lock(mutex_);
  return running_;
}

void TDefragThread::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !running_; });
}

void TDefragThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return running_ || terminate_; });
    // A termination with no pass requested ends the thread.
    if (!running_) {
      return;
    }
    // The lock is released during the long pass so that Busy, Wake (which then answers busy) and
    // Terminate are not blocked.
    lock.unlock();
    pass();
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

void TDefragThread::pass() {
  log("Setting Thread Execution State");
  const auto saved = machine_.SetThreadExecutionState(kKeepAwake);
  if (!saved.previous) {
    // Without the keep-awake state the PC could sleep mid-run; report it to the waker instead
    // of leaving it waiting.
    log("Could not set the Thread Execution State: " + saved.error);
    reportStart(false, saved.error);
    return;
  }
  std::vector<std::string> runs;
  // Windows 9x does every drive in one run. Otherwise there is one run per fixed drive, so drives
  // C and D give "C:" and then "D:".
  if (windows9x_) {
    runs.emplace_back("/All /NoPrompt");
  } else {
    for (const char letter : machine_.FixedDrives()) {
      runs.push_back(std::string(1, letter) + ":");
    }
  }
  bool anyStarted = false;
  for (const auto& parameters : runs) {
    {
      const std::lock_guard lock(mutex_);
      // Termination is checked only between drives, so a program that is already running finishes
      // first.
      if (terminate_) {
        break;
      }
    }
    anyStarted = true;
    // The first program that cannot start ends the pass.
    if (!runProgram(parameters)) {
      break;
    }
  }
  // This covers an empty drive list and a termination before the first drive, so the waiting Wake
  // still gets an answer.
  if (!anyStarted) {
    reportStart(false, "No fixed drives found");
  }
  log("Restoring Thread Execution State");
  (void)machine_.SetThreadExecutionState(*saved.previous);
}

bool TDefragThread::runProgram(const std::string& parameters) {
  const auto program = machine_.SystemDirectory() / kDefragProgram;
  std::error_code ignored;
  // The error_code overload turns an unreadable path into "not found" instead of an exception.
  if (!std::filesystem::is_regular_file(program, ignored)) {
    const std::string error = "Defrag.exe not found";
    log(error);
    reportStart(false, error);
    return false;
  }
  log("Starting the Defragger with Params: " + parameters);
  const auto error = runner_.Start(program, parameters);
  reportStart(!error, error.value_or(""));
  if (error) {
    log(*error);
    return false;
  }
  log("Waiting for Defrag Process to Complete");
  runner_.WaitForExit();
  log("Defrag Process Completed");
  return true;
}

void TDefragThread::reportStart(bool success, std::string error) {
  {
    const std::lock_guard lock(mutex_);
    result_ = {success, std::move(error)};
    started_ = true;
  }
  changed_.notify_all();
}

void TDefragThread::log(const std::string& text) const {
  log_("Defrag: " + text);
}

}  // namespace dw
