#include "SchemeServiceWork.h"

namespace dw {
namespace {

// 1 = Monday ... 7 = Sunday.
int weekdayOf(const LocalTime& time) {
  return time.dayOfWeek == 0 ? 7 : time.dayOfWeek;
}

}  // namespace

SchemeServiceWork::SchemeServiceWork(ServiceWork& others, SchemeApplier& schemes, Clock& clock,
                                     std::function<asio::io_context&()> loop)
    : others_(others), schemes_(schemes), clock_(clock), loop_(std::move(loop)) {}

void SchemeServiceWork::applyCorrectScheme(int day) {
  day_ = day;
  // Today's tasks first, then the scheme they belong to.
  others_.applyCorrectScheme(day);
  schemes_.ApplyCorrectScheme(day);
}

void SchemeServiceWork::startLogonSensor() {
  // A logon reloads today's tasks too, as every application of the day's scheme does.
  schemes_.StartLogonSensor(loop_(), [this] { applyCorrectScheme(day_); });
  others_.startLogonSensor();
}

void SchemeServiceWork::dailyTimer() {
  others_.dailyTimer();
  if (const int today = weekdayOf(clock_.localTime()); today != day_) {
    day_ = today;
    schemes_.ApplyCorrectScheme(today);
  }
}

}  // namespace dw
