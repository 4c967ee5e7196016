/*
 * Memoises the settings lines of a computer's coming week, keyed by its WeekSchemes, so that
 * computers sharing a week reuse the same lines.
 */
#include "management/schemes/WeekLinesCache.h"

namespace dw {

QStringList WeekLinesCache::Lines(const std::shared_ptr<const TPowerSchemes>& schemes,
                                  const TFireBirdComputer& computer, const ClosedSlots& closed) {
  // A newly published scheme copy is a different pointer and so empties the cache. The kMaxWeeks
  // check bounds its size by clearing it when full.
  if (schemes != source_ || weeks_.size() >= kMaxWeeks) {
    weeks_.clear();
    source_ = schemes;
  }
  const WeekSchemes week = ComingWeek(computer, *schemes, closed);
  auto found = weeks_.find(week);
  if (found == weeks_.end()) {
    found = weeks_.emplace(week, WeekSettingsLines(week, *schemes)).first;
  }
  return found->second;
}

}  // namespace dw
