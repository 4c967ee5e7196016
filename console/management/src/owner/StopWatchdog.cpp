#include "management/owner/StopWatchdog.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace dw {

namespace {

// Never destroyed: the thread may outlive main.
sem_t* armed() {
  // sem_init with 0 makes the semaphore thread-local to this process, starting at zero.
  static sem_t* semaphore = [] {
    auto* made = new sem_t;
    sem_init(made, 0, 0);
    return made;
  }();
  return semaphore;
}

std::atomic<bool> armedOnce{false};
std::atomic<bool> started{false};

constexpr char kMessage[] = "stopping took too long: the process ends now\n";
constexpr int kExitCode = 124;

}  // namespace

// Only the first call starts a thread. Every signal is blocked while the thread is created so that
// it inherits a full mask, and the caller's mask is then restored.
void StopWatchdog::Start(std::chrono::seconds bound) {
  if (started.exchange(true)) {
    return;
  }
  sem_t* semaphore = armed();
  // The thread takes no signal: they are for the threads that handle them.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread([semaphore, bound] {
    // Retries when a wait is interrupted. Once posted, the thread sleeps bound, writes to stderr
    // and ends the process with 124, whatever else is still running.
    while (sem_wait(semaphore) != 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(bound);
    (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::_exit(kExitCode);
  }).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void StopWatchdog::Arm() noexcept {
  // Does nothing before Start. After Start, only the first call posts, so the countdown begins
  // once.
  if (started && !armedOnce.exchange(true)) {
    sem_post(armed());
  }
}

}  // namespace dw
