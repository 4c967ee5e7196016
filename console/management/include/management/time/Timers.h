#pragma once

#include <asio.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace dw {

using SteadyTime = std::chrono::steady_clock::time_point;
using SteadyDuration = std::chrono::steady_clock::duration;

// A one-shot wait whose handler runs on the io_context the timer was made for.
class Timer {
 public:
  // true once the deadline has passed; false when the wait was cancelled or replaced.
  using Handler = std::function<void(bool expired)>;
  virtual ~Timer() = default;
  // Calls the handler once the deadline has passed; a wait still pending is cancelled first.
  virtual void waitUntil(SteadyTime deadline, Handler handler) = 0;
  // The pending wait's handler runs with false.
  virtual void cancel() = 0;
};

// The clock that the console's time limits are measured on, and the ways to wait for it: the
// steady clock in the programs, a clock that the test moves on in tests.
class Timers {
 public:
  virtual ~Timers() = default;
  [[nodiscard]] virtual SteadyTime now() const = 0;
  [[nodiscard]] virtual std::unique_ptr<Timer> makeTimer(asio::io_context& io) = 0;
  // Waits until the condition is notified or the deadline passes, perhaps sooner: the caller
  // looks at its state and at the clock again.
  virtual void waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                         SteadyTime deadline) = 0;
  // Returns once the deadline has passed.
  virtual void sleepUntil(SteadyTime deadline) = 0;

  void sleepFor(SteadyDuration duration) { sleepUntil(now() + duration); }
};

// The steady clock, for every object of the program that is given no other.
[[nodiscard]] Timers& SystemTimers();

}  // namespace dw
