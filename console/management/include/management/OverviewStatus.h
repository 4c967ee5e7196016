#pragma once

#include <QString>

namespace dw {

class TComputer;
class TPowerSchemes;

// The status a list of computers shows for one: the work under way, else whether its scheme has
// been applied and, if not, why.
[[nodiscard]] QString OverviewStatusText(const TComputer& computer);

// The name of the scheme a computer runs today; "None" when it has none.
[[nodiscard]] QString TodaysSchemeName(const TComputer& computer, const TPowerSchemes& schemes);

}  // namespace dw
