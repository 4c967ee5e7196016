/*
 * Checks that LocalDateTimeOf turns a clock reading into days since 1899-12-30 with the time as a
 * fraction: 18:00 adds 0.75, a day before the epoch at 06:00 gives -1.25, and an impossible date
 * such as 30 February gives 0.
 */
#include <gtest/gtest.h>

#include "shared/ClockDateTime.h"

namespace dw {
namespace {

TEST(ClockDateTimeTest, MachineClockToStoredForm) {
  struct Case {
    LocalTime time;
    double expected;
  };
  const Case cases[] = {
      {{1899, 12, 30, 6, 0, 0, 0, 0}, 0},
      {{1900, 1, 1, 1, 0, 0, 0, 0}, 2},
      {{2026, 12, 14, 1, 12, 0, 0, 0}, 46370.5},
      {{2026, 12, 14, 1, 18, 0, 0, 0}, 46370.75},
      {{2024, 2, 29, 4, 0, 0, 0, 500}, 45351 + 0.5 / 86400},
      {{1899, 12, 29, 5, 6, 0, 0, 0}, -1.25},
      {{2026, 2, 30, 1, 12, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.time.year) + "-" + std::to_string(c.time.month) + "-" +
                 std::to_string(c.time.day));
    EXPECT_DOUBLE_EQ(LocalDateTimeOf(c.time), c.expected);
  }
}

}  // namespace
}  // namespace dw
