#include <gtest/gtest.h>

#include "reports/DurationText.h"
#include "shared/DateTime.h"

namespace dw {
namespace {

DateTime at(int year, int month, int day, int hour = 0, int minute = 0) {
  return encodeDateTime({year, month, day, hour, minute, 0, 0}).value();
}

TEST(DurationTextTest, SpansInWords) {
  constexpr double kMs = 1.0 / 86'400'000;
  const struct {
    DateTime a;
    DateTime b;
    bool milliseconds;
    const char* text;
  } cases[] = {
      {1.5, 0, false, "1 day 12 hrs"},
      {40, 0, false, "1 month 1 week 2 days"},
      {7, 0, false, "1 week"},
      {0, 7, false, "1 week"},  // either order
      {0, 0, false, ""},
      {0, 0, true, ""},
      {400 * kMs, 0, false, ""},  // under a second without milliseconds
      {400 * kMs, 0, true, "400 msecs"},
      {1 * kMs, 0, true, "1 msec"},
      {1.0 / 24 + 1001 * kMs, 0, true, "1 hr 1 sec"},  // milliseconds only when nothing else
      {2.0 / 24 + 3.0 / 1440 + 5.0 / 86400, 0, false, "2 hrs 3 mins 5 secs"},
      {366, 0, false, "1 year 1 day"},  // 1899-12-30 to 1900-12-31
      // Borrowing from the month before the end's month (February 1900 has 28 days).
      {at(1900, 1, 15), at(1900, 3, 3), false, "1 month 2 weeks 2 days"},
      // Borrowing a month when none is left takes a year.
      {at(2020, 5, 20), at(2021, 5, 3), false, "11 months 1 week 6 days"},
      // Across midnight, a span under a day has no day part.
      {at(2026, 3, 2, 18), at(2026, 3, 3, 6), false, "12 hrs"},
      {at(2026, 3, 2, 18), at(2026, 3, 4, 6), false, "1 day 12 hrs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DurationText(c.a, c.b, c.milliseconds).toStdString(), c.text) << c.a << " to " << c.b;
  }
}

TEST(DurationTextTest, InvalidValuesGiveNoText) {
  EXPECT_EQ(DurationText(std::nan(""), 0, true), "");
  EXPECT_EQ(DurationText(0, 1e12, false), "");
}

}  // namespace
}  // namespace dw
