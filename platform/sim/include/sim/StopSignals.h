#pragma once

#include <signal.h>

#include <functional>
#include <thread>

namespace dw::sim {

// A program run from a terminal rather than by a service manager is told to end with SIGINT
// (Ctrl-C) or SIGTERM. While an instance lives, the first of those signals calls onSignal on a
// thread of its own (not in the signal handler, so it may do anything); a second one ends the
// program as it would have without us, so that a program that hangs can still be interrupted.
// One instance at a time per process.
class StopSignals {
 public:
  explicit StopSignals(std::function<void()> onSignal);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void watch();

  std::function<void()> onSignal_;
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[2] = {};
  std::thread watcher_;
};

}  // namespace dw::sim
