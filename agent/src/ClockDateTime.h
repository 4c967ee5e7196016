#pragma once

#include "platform/Clock.h"

namespace dw {

// The stored date-time form (days since 1899-12-30 00:00, the fraction being the time of day) of
// the machine clock's local time. Kept apart from the shared date-time header, whose own
// LocalTime would clash with the clock's.
[[nodiscard]] double LocalDateTimeOf(const LocalTime& time);

}  // namespace dw
