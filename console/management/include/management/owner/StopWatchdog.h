#pragma once

#include <chrono>

namespace dw {

// Ends the process a bounded time after it was told to stop, whatever it still waits on then (a
// check that does not return, a database engine that does not answer): one per process.
class StopWatchdog {
 public:
  // Starts the thread that keeps the time; call once in main, before the first stop can come.
  static void Start(std::chrono::seconds bound);
  // The count begins (only the first call counts). Safe in a signal handler.
  static void Arm() noexcept;
};

}  // namespace dw
