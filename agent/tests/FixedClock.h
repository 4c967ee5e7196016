#pragma once

#include "platform/Clock.h"

namespace dw {

// A clock that stands still at 2026-12-13 09:05:07, a Sunday.
struct FixedClock : Clock {
  LocalTime now{2026, 12, 13, 0, 9, 5, 7, 0};
  LocalTime localTime() override { return now; }
  std::uint32_t tickCount() override { return 0; }
};

}  // namespace dw
