#pragma once

#include <functional>

#include "SchemeServices.h"
#include "ServiceWork.h"

namespace dw {

// The service's start-up steps and timed events, with the scheme configuration and the logon
// sensor joined to those of the other areas: the day's scheme is applied, and its tasks loaded,
// at start-up, at each logon and at each new day.
class SchemeServiceWork : public ServiceWork {
 public:
  // loop is the service's message loop, where the logon sensor runs.
  SchemeServiceWork(ServiceWork& others, SchemeApplier& schemes, asio::io_context& loop);

  void restoreSession() override { others_.restoreSession(); }
  void applyCorrectScheme() override;
  void loadJobs() override { others_.loadJobs(); }
  void startLogonSensor() override;
  void autoOverrideTimer() override { others_.autoOverrideTimer(); }
  void dailyTimer() override { others_.dailyTimer(); }
  void newDay() override;
  void powerEvent(std::uint32_t eventCode) override { others_.powerEvent(eventCode); }
  void sessionChange(std::uint32_t eventCode) override { others_.sessionChange(eventCode); }

 private:
  ServiceWork& others_;
  SchemeApplier& schemes_;
  asio::io_context& loop_;
};

}  // namespace dw
