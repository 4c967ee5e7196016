#pragma once

#include <QString>

#include "shared/DateTime.h"

namespace dw {

// The span between two date-times in words ("1 month 1 week 2 days", "3 hrs 5 mins"), in either
// order; a duration of d days is passed as d and 0. Milliseconds are shown only when asked and
// when the span has no larger part; a span shorter than a second is otherwise empty, as is an
// invalid value.
[[nodiscard]] QString DurationText(DateTime a, DateTime b, bool showMilliseconds);

}  // namespace dw
