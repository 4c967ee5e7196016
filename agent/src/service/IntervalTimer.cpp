/*
 * Runs a repeating asio wait that re-arms itself after each tick. A shared generation counter
 * marks the live wait, and arming, disabling and destruction all bump it, so completions of older
 * waits return without touching the timer.
 */
#include "IntervalTimer.h"

namespace dw {

AsioIntervalTimer::AsioIntervalTimer(asio::io_context& io) : timer_(io) {}

AsioIntervalTimer::~AsioIntervalTimer() {
  ++*generation_;
  timer_.cancel();
}

void AsioIntervalTimer::SetInterval(std::chrono::milliseconds interval) {
  interval_ = interval;
  if (enabled_) {
    arm();
  }
}

void AsioIntervalTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  if (enabled_) {
    arm();
  } else {
    ++*generation_;
    timer_.cancel();
  }
}

void AsioIntervalTimer::arm() {
  const unsigned mine = ++*generation_;
  timer_.expires_after(interval_);
  timer_.async_wait([this, mine, generation = generation_](const std::error_code& error) {
    // The counter is read through its own shared pointer, so this check still works after the
    // timer is destroyed. The destructor's bump then stops the handler before this is used.
    if (error || *generation != mine) {
      return;
    }
    if (onTick_) {
      onTick_();
    }
    // The tick may have disabled the timer or set a new interval (which re-armed it).
    if (*generation == mine && enabled_) {
      arm();
    }
  });
}

}  // namespace dw
