/*
 * Provides the real Timers on the steady clock. SystemTimers returns a single shared instance
 * whose timers wrap asio steady_timer and whose waits and sleeps call the standard library
 * directly.
 */
#include "management/time/Timers.h"

#include <thread>

namespace dw {

namespace {

class SteadyTimer : public Timer {
 public:
  explicit SteadyTimer(asio::io_context& io) : timer_(io) {}
  void waitUntil(SteadyTime deadline, Handler handler) override {
    timer_.expires_at(deadline);
    // The handler gets true when the deadline passes, and false on cancel (operation_aborted) or
    // any other error.
    timer_.async_wait([handler = std::move(handler)](const std::error_code& ec) { handler(!ec); });
  }
  void cancel() override { timer_.cancel(); }

 private:
  asio::steady_timer timer_;
};

class SteadyTimers : public Timers {
 public:
  SteadyTime now() const override { return std::chrono::steady_clock::now(); }
  std::unique_ptr<Timer> makeTimer(asio::io_context& io) override {
    return std::make_unique<SteadyTimer>(io);
  }
  void waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                 SteadyTime deadline) override {
    // Can return early on notify or a spurious wakeup, so callers must recheck their condition.
    condition.wait_until(lock, deadline);
  }
  void sleepUntil(SteadyTime deadline) override { std::this_thread::sleep_until(deadline); }
};

}  // namespace

Timers& SystemTimers() {
  static SteadyTimers timers;
  return timers;
}

}  // namespace dw
