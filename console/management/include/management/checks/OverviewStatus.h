#pragma once

#include <QString>
#include <vector>

#include "shared/DateTime.h"

namespace dw {

class TComputer;
class TPowerSchemes;

// The status a list of computers shows for one: the work under way, else whether it answers,
// whether its scheme has been applied and, if not, why. Times of today show without their date.
[[nodiscard]] QString OverviewStatusText(const TComputer& computer, DateTime now);
// The status is a failure the administrator should see at a glance (the warning icon).
[[nodiscard]] bool StatusNeedsAttention(const TComputer& computer);

// How many of some computers are in each state, for the window's status bar.
struct StatusCounts {
  int applied = 0;
  int waiting = 0;
  int notResponding = 0;
  int asleep = 0;
  int noAgent = 0;
  DateTime nextCheck = 0;  // the earliest automatic check due; 0 for none
};
[[nodiscard]] StatusCounts CountStatuses(const std::vector<TComputer*>& computers);
// "3 applied, 1 waiting, 1 not responding; next automatic check 19:56"; states of no computer
// are left out.
[[nodiscard]] QString StatusCountsText(const StatusCounts& counts, DateTime now);

// The name of the scheme a computer runs today; "None" when it has none.
[[nodiscard]] QString TodaysSchemeName(const TComputer& computer, const TPowerSchemes& schemes);

}  // namespace dw
