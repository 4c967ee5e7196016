#pragma once

#include <QStringList>
#include <map>
#include <memory>

#include "management/computers/ComputerModel.h"

namespace dw {

// The lines of the weeks that jobs send, built once for each distinct week of one version of the
// schemes: the jobs that send a week share one copy of its lines, however many PCs run it. On the
// thread that owns the records.
class WeekLinesCache {
 public:
  // Distinct weeks kept at most; past it the cache starts again, which only costs a rebuild.
  static constexpr std::size_t kMaxWeeks = 64;

  // The lines of the PC's coming week from schemes, a published version of the scheme list.
  [[nodiscard]] QStringList Lines(const std::shared_ptr<const TPowerSchemes>& schemes,
                                  const TFireBirdComputer& computer, const ClosedSlots& closed);

 private:
  // The version the lines were built from, held so that a new version is never mistaken for it.
  std::shared_ptr<const TPowerSchemes> source_;
  std::map<WeekSchemes, QStringList> weeks_;
};

}  // namespace dw
