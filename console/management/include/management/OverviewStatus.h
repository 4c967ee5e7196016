#pragma once

#include <QString>

#include "shared/DateTime.h"

namespace dw {

class TComputer;
class TPowerSchemes;

// The status a list of computers shows for one: the work under way, else whether it answers,
// whether its scheme has been applied and, if not, why. Times of today show without their date.
[[nodiscard]] QString OverviewStatusText(const TComputer& computer, DateTime now);
// The status is a failure the administrator should see at a glance (the warning icon).
[[nodiscard]] bool StatusNeedsAttention(const TComputer& computer);

// The name of the scheme a computer runs today; "None" when it has none.
[[nodiscard]] QString TodaysSchemeName(const TComputer& computer, const TPowerSchemes& schemes);

}  // namespace dw
