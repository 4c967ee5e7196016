/*
 * Polls a LoggedOnUser on an owned interval timer and fires the logon and logoff callbacks when
 * the answer changes. The interval follows the state: the logon interval while nobody is logged
 * on, and the logoff interval while someone is. The setters touch the timer only when their
 * interval is the one in use. Nothing ticks until Start.
 */
#include "TavLogonSensor.h"

namespace dw {

TTavLogonSensor::TTavLogonSensor(std::unique_ptr<IntervalTimer> timer, LoggedOnUser& user)
    : timer_(std::move(timer)), user_(user) {
  // The timer is disabled before the tick handler is set, so no check runs before Start.
  timer_->SetEnabled(false);
  timer_->SetInterval(std::chrono::milliseconds(logonInterval_));
  timer_->SetOnTick([this] { Tick(); });
}

TTavLogonSensor::~TTavLogonSensor() {
  debug("Destroying sensor");
  timer_->SetEnabled(false);
}

void TTavLogonSensor::debug(std::string_view text) const {
  if (onDebug_) {
    onDebug_("LOGONSENSOR: " + std::string(text));
  }
}

void TTavLogonSensor::SetCheckForLogonInterval(int ms) {
  if (ms < 0 || ms == logonInterval_) {
    return;
  }
  logonInterval_ = ms;
  if (!loggedOn_) {
    timer_->SetInterval(std::chrono::milliseconds(ms));
  }
}

void TTavLogonSensor::SetCheckForLogoffInterval(int ms) {
  if (ms < 0 || ms == logoffInterval_) {
    return;
  }
  logoffInterval_ = ms;
  if (loggedOn_) {
    timer_->SetInterval(std::chrono::milliseconds(ms));
  }
}

void TTavLogonSensor::Start() {
  timer_->SetEnabled(true);
}

void TTavLogonSensor::Tick() {
  debug("Starting Logon Check");
  debug("Performing Shell test");
  const bool loggedOn = user_.UserLoggedOn();
  debug("Shell Test complete");
  debug(loggedOn ? "Logon check completed: A user is logged on"
                 : "Logon check completed: No logged on user");
  // The state starts as logged off, so a first tick that finds a user fires onLogon, and one that
  // finds nobody fires nothing.
  if (loggedOn == loggedOn_) {
    return;
  }
  debug("Logon status has changed");
  debug("Setting new logon status");
  // loggedOn_ and the interval change before the callback runs, so a callback sees the new state
  // and its interval setters reach the timer in use.
  loggedOn_ = loggedOn;
  if (loggedOn) {
    debug("Setting Logoff detector to " + std::to_string(logoffInterval_) + " ms");
    timer_->SetInterval(std::chrono::milliseconds(logoffInterval_));
    if (onLogon_) {
      onLogon_();
    }
    debug("OnLogon Call Returned");
  } else {
    debug("Setting Logon detector to " + std::to_string(logonInterval_) + " ms");
    timer_->SetInterval(std::chrono::milliseconds(logonInterval_));
    if (onLogoff_) {
      onLogoff_();
    }
    debug("OnLogoff Call Returned");
  }
  debug("Reported changed logon status");
}

}  // namespace dw
