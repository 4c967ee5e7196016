#pragma once

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>

namespace dw {

// A repeating timer on the agent's message loop: while enabled it fires every interval.
class IntervalTimer {
 public:
  virtual ~IntervalTimer() = default;
  virtual void SetOnTick(std::function<void()> onTick) = 0;
  // A new interval restarts the wait of an enabled timer.
  virtual void SetInterval(std::chrono::milliseconds interval) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

class AsioIntervalTimer : public IntervalTimer {
 public:
  explicit AsioIntervalTimer(asio::io_context& io);
  ~AsioIntervalTimer() override;

  void SetOnTick(std::function<void()> onTick) override { onTick_ = std::move(onTick); }
  void SetInterval(std::chrono::milliseconds interval) override;
  void SetEnabled(bool enabled) override;

 private:
  void arm();

  asio::steady_timer timer_;
  std::function<void()> onTick_;
  std::chrono::milliseconds interval_{0};
  bool enabled_ = false;
  // Completions of a wait that was replaced carry an older generation and are dropped.
  std::shared_ptr<unsigned> generation_ = std::make_shared<unsigned>(0);
};

}  // namespace dw
