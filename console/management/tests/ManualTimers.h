#pragma once

#include <algorithm>
#include <cstdint>

#include "management/time/Timers.h"

namespace dw::testing {

// A clock that only the test moves on, and waits on it. Waiting threads look at it again every
// millisecond of real time, so a test that moves it on needs no sleep of its own; a thread that
// sleeps moves it on to its wake-up at once.
class ManualTimers : public Timers {
 public:
  [[nodiscard]] SteadyTime now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void advance(SteadyDuration by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }
  [[nodiscard]] std::unique_ptr<Timer> makeTimer(asio::io_context& io) override {
    return std::make_unique<PollingTimer>(io, *this);
  }
  void waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                 SteadyTime deadline) override {
    if (now() < deadline) {
      condition.wait_for(lock, kLook);
    }
  }
  void sleepUntil(SteadyTime deadline) override {
    std::lock_guard lock(mutex_);
    now_ = std::max(now_, deadline);
  }

 private:
  static constexpr std::chrono::milliseconds kLook{1};

  // Used on its io_context's thread only, as asio's own timers are.
  class PollingTimer : public Timer {
   public:
    PollingTimer(asio::io_context& io, const ManualTimers& clock)
        : state_(std::make_shared<State>(io, clock)) {}
    ~PollingTimer() override { cancel(); }
    void waitUntil(SteadyTime deadline, Handler handler) override {
      cancel();
      poll(state_, state_->generation, deadline, std::move(handler));
    }
    void cancel() override {
      ++state_->generation;
      state_->timer.cancel();
    }

   private:
    // Outlives the timer while a wait is pending, so that the wait's end finds it.
    struct State {
      State(asio::io_context& io, const ManualTimers& clock) : timer(io), clock(clock) {}
      asio::steady_timer timer;
      const ManualTimers& clock;
      std::uint64_t generation = 0;  // moves on with each cancel, ending the waits before it
    };
    static void poll(const std::shared_ptr<State>& state, std::uint64_t generation,
                     SteadyTime deadline, Handler handler) {
      state->timer.expires_after(kLook);
      state->timer.async_wait(
          [state, generation, deadline, handler = std::move(handler)](const std::error_code& ec) {
            if (ec || generation != state->generation) {
              handler(false);
            } else if (state->clock.now() >= deadline) {
              handler(true);
            } else {
              poll(state, generation, deadline, handler);
            }
          });
    }

    std::shared_ptr<State> state_;
  };

  mutable std::mutex mutex_;
  SteadyTime now_{};
};

}  // namespace dw::testing
