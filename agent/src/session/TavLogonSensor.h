#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "IntervalTimer.h"
#include "UserSessions.h"
#include "shared/LogCallback.h"

namespace dw {

// Notices a user logging on or off by running the shell test on a timer: often while a user is
// logged on, less often while nobody is.
class TTavLogonSensor {
 public:
  using Event = std::function<void()>;

  static constexpr int kDefaultLogonInterval = 3000;
  static constexpr int kDefaultLogoffInterval = 1000;

  // The timer is owned and starts disabled.
  TTavLogonSensor(std::unique_ptr<IntervalTimer> timer, LoggedOnUser& user);
  ~TTavLogonSensor();
  TTavLogonSensor(const TTavLogonSensor&) = delete;
  TTavLogonSensor& operator=(const TTavLogonSensor&) = delete;

  [[nodiscard]] int CheckForLogonInterval() const { return logonInterval_; }
  [[nodiscard]] int CheckForLogoffInterval() const { return logoffInterval_; }
  // Negative and unchanged values are ignored; the running timer takes the new interval only
  // while it is the one in use.
  void SetCheckForLogonInterval(int ms);
  void SetCheckForLogoffInterval(int ms);

  void SetOnLogon(Event event) { onLogon_ = std::move(event); }
  void SetOnLogoff(Event event) { onLogoff_ = std::move(event); }
  // Progress texts, each beginning "LOGONSENSOR: ".
  void SetOnDebug(LogCallback callback) { onDebug_ = std::move(callback); }

  [[nodiscard]] bool LoggedOn() const { return loggedOn_; }
  void Start();
  // One check, as the timer runs it.
  void Tick();

 private:
  void debug(std::string_view text) const;

  std::unique_ptr<IntervalTimer> timer_;
  LoggedOnUser& user_;
  int logonInterval_ = kDefaultLogonInterval;
  int logoffInterval_ = kDefaultLogoffInterval;
  bool loggedOn_ = false;
  Event onLogon_;
  Event onLogoff_;
  LogCallback onDebug_;
};

}  // namespace dw
