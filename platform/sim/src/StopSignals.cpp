/*
 * Turns SIGINT and SIGTERM into calls of onSignal_ on a watcher thread: the handler only writes a
 * byte into a pipe, and watch() reads it and runs the callback outside signal context. Handlers
 * are installed after the watcher starts. The destructor restores the previous handlers before it
 * sends a quit byte and joins. If the pipe cannot be made, nothing is installed.
 */
#include "sim/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace dw::sim {

namespace {

constexpr int kSignals[2] = {SIGINT, SIGTERM};
constexpr char kSignalled = 's';
constexpr char kQuit = 'q';

// A signal handler can reach nothing but globals; it only writes a byte for the watcher.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void onSignalCaught(int) {
  const int savedErrno = errno;
  const int fd = signalPipe.load();
  if (fd >= 0) {
    (void)!::write(fd, &kSignalled, 1);
  }
  errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  if (::pipe2(pipe_, O_CLOEXEC) != 0) {
    return;
  }
  signalPipe = pipe_[1];
  watcher_ = std::thread([this] { watch(); });
  struct sigaction action = {};
  action.sa_handler = onSignalCaught;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action after the first delivery, so a second SIGINT or
  // SIGTERM ends the process as usual.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int i = 0; i < 2; ++i) {
    ::sigaction(kSignals[i], &action, &previous_[i]);
  }
}

StopSignals::~StopSignals() {
  if (!watcher_.joinable()) {
    return;
  }
  for (int i = 0; i < 2; ++i) {
    ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
  signalPipe = -1;
  (void)!::write(pipe_[1], &kQuit, 1);
  watcher_.join();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void StopSignals::watch() {
  for (;;) {
    char byte = 0;
    const auto got = ::read(pipe_[0], &byte, 1);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0 || byte == kQuit) {
      return;
    }
    onSignal_();
  }
}

}  // namespace dw::sim
