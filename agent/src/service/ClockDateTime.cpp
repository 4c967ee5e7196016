/*
 * Converts the clock's local time fields into the stored date-time number, giving 0 when encoding
 * fails.
 */
#include "ClockDateTime.h"

#include "shared/DateTime.h"

namespace dw {

double LocalDateTimeOf(const LocalTime& time) {
  return encodeDateTime({time.year, time.month, time.day, time.hour, time.minute, time.second,
                         time.millisecond})
      .value_or(0);
}

}  // namespace dw
