#include "ClockDateTime.h"

#include <chrono>

namespace dw {

double LocalDateTimeOf(const LocalTime& time) {
  using namespace std::chrono;
  constexpr auto kEpoch = sys_days{year{1899} / December / 30};
  const auto date = sys_days{year{time.year} / month{static_cast<unsigned>(time.month)} /
                             day{static_cast<unsigned>(time.day)}};
  const double days = static_cast<double>((date - kEpoch).count());
  const double milliseconds =
      ((time.hour * 60.0 + time.minute) * 60.0 + time.second) * 1000.0 + time.millisecond;
  // Before the epoch the whole part counts days back while the fraction still counts forward.
  const double fraction = milliseconds / 86'400'000.0;
  return days >= 0 ? days + fraction : days - fraction;
}

}  // namespace dw
