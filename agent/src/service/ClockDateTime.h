#pragma once

#include "platform/Clock.h"

namespace dw {

// The stored date-time form (days since 1899-12-30 00:00, the fraction being the time of day) of
// the machine clock's local time; 0 when the clock gives an impossible date.
[[nodiscard]] double LocalDateTimeOf(const LocalTime& time);

}  // namespace dw
