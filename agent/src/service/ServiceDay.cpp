/*
 * Maps weekday 0 to 7 and swaps it in atomically, reporting any change.
 */
#include "ServiceDay.h"

namespace dw {

bool ServiceDay::update(const LocalTime& now) {
  const int today = now.dayOfWeek == 0 ? 7 : now.dayOfWeek;
  return day_.exchange(today) != today;
}

}  // namespace dw
