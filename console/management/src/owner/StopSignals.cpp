/*
 * Routes SIGINT and SIGTERM to a callback on a detached thread. The signals are blocked here,
 * later threads inherit that mask, and sigwait collects them, so this must run before other
 * threads start.
 */
#include "management/owner/StopSignals.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace dw {

void StopSignals::Take(std::function<void(int signal)> stopped) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, stopped = std::move(stopped)] {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals, &signal) == 0) {
        stopped(signal);
      }
    }
  }).detach();
}

}  // namespace dw
