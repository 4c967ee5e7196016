#pragma once

#include <functional>

namespace dw {

// Ctrl-C and SIGTERM, taken by one thread of their own: no other thread (the database engine's
// among them) is ever interrupted by them, and what they start runs as ordinary code.
class StopSignals {
 public:
  // Blocks the signals in this thread and in every thread started after, and calls stopped on
  // the signal thread with each that comes. Call first in main, before any thread starts.
  static void Take(std::function<void(int signal)> stopped);
};

}  // namespace dw
