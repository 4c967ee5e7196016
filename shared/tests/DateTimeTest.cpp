/*
 * Tests the day-count date-time form, which counts days since 1899-12-30 with the time of day as a
 * fraction. It covers conversion to and from calendar fields, weekday numbers, refusal of
 * impossible dates and out-of-range values, rounding to the millisecond, decimal text, and local
 * time taken from a system clock plus an offset.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "shared/DateTime.h"

namespace dw {
namespace {

using namespace std::chrono_literals;

std::string describe(const CalendarDateTime& c) {
  return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) +
         " " + std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
         std::to_string(c.second) + "." + std::to_string(c.millisecond);
}

TEST(DateTime, EncodesAndDecodesCalendarDates) {
  struct Case {
    CalendarDateTime calendar;
    double value;
    int weekday;
  };
  // Weekdays run from 1 for Monday to 7 for Sunday. Before the epoch the whole part counts days
  // backwards and the fraction is still a forward time: -1.25 is 1899-12-29 at 06:00. The range
  // runs from 0001-01-01 (-693593) to 9999-12-31 (2958465).
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0, 6},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0, 1},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25, 5},
      {{2000, 2, 29, 18, 0, 0, 0}, 36585.75, 2},
      {{2026, 12, 13, 12, 0, 0, 0}, 46369.5, 7},
      {{2026, 12, 14, 0, 0, 0, 0}, 46370.0, 1},
      {{2026, 12, 13, 23, 59, 59, 999}, 46369 + 86399999 / kMillisecondsPerDay, 7},
      {{1, 1, 1, 0, 0, 0, 0}, -693593.0, 1},
      {{9999, 12, 31, 23, 59, 59, 999}, 2958465 + 86399999 / kMillisecondsPerDay, 5},
  };
  for (const auto& [calendar, value, weekday] : cases) {
    SCOPED_TRACE(describe(calendar));
    EXPECT_DOUBLE_EQ(encodeDateTime(calendar).value(), value);
    EXPECT_EQ(decodeDateTime(value), calendar);
    EXPECT_EQ(dayOfWeek(value), weekday);
    const auto local = toLocalTime(value);
    ASSERT_TRUE(local.has_value());
    EXPECT_DOUBLE_EQ(toDateTime(*local), value);
  }
}

TEST(DateTime, RefusesWhatIsNoDate) {
  const CalendarDateTime badCalendars[] = {
      {2026, 13, 1, 0, 0, 0, 0},   {2026, 4, 31, 0, 0, 0, 0},  {2025, 2, 29, 0, 0, 0, 0},
      {2026, 1, 1, 24, 0, 0, 0},   {2026, 1, 1, 0, 60, 0, 0},  {2026, 1, 1, 0, 0, 60, 0},
      {2026, 1, 1, 0, 0, 0, 1000}, {0, 1, 1, 0, 0, 0, 0},      {10000, 1, 1, 0, 0, 0, 0},
      {2026, 0, 1, 0, 0, 0, 0},    {2026, 1, 0, 0, 0, 0, 0},   {2026, -1, 1, 0, 0, 0, 0},
      {2026, 257, 1, 0, 0, 0, 0},  {2026, 1, 257, 0, 0, 0, 0},
  };
  for (const auto& calendar : badCalendars) {
    SCOPED_TRACE(describe(calendar));
    EXPECT_FALSE(encodeDateTime(calendar).has_value());
  }
  // One day past each end is refused. So is the last value, because it rounds to the millisecond
  // into the year 10000. Every refused value gives weekday 0.
  const double badValues[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              -693594.0,
                              2958466.0,
                              1e300,
                              2958465.99999999999};
  for (const double value : badValues) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(decodeDateTime(value).has_value());
    EXPECT_FALSE(toLocalTime(value).has_value());
    EXPECT_EQ(dayOfWeek(value), 0);
  }
}

TEST(DateTime, RoundsToTheMillisecondAcrossMidnight) {
  // Just short of midnight rounds into the next day, also on the days before the epoch.
  EXPECT_EQ(decodeDateTime(46369.9999999999), (CalendarDateTime{2026, 12, 14, 0, 0, 0, 0}));
  EXPECT_EQ(decodeDateTime(-1.9999999999), (CalendarDateTime{1899, 12, 28, 0, 0, 0, 0}));
  EXPECT_EQ(dayOfWeek(46369.9999999999), 1);
  EXPECT_DOUBLE_EQ(dateOf(46369.75), 46369.0);
  EXPECT_DOUBLE_EQ(timeOf(46369.75), 0.75);
  // The time part is taken by magnitude, so -1.25 has the time 0.25.
  EXPECT_DOUBLE_EQ(timeOf(-1.25), 0.25);
  EXPECT_DOUBLE_EQ(encodeTime(20, 0, 59, 999).value(), 72059999 / kMillisecondsPerDay);
  EXPECT_FALSE(encodeTime(20, 60, 0, 0).has_value());
}

TEST(DateTime, ConvertsDecimalText) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  // Surrounding blanks and a comma as the decimal mark are accepted. Trailing text, non-finite
  // values and anything beyond the date range are refused.
  const Case cases[] = {
      {"46369.5", 46369.5},    {" 46369.5 ", 46369.5},    {"46369,5", 46369.5},
      {"-1.25", -1.25},        {"4.6369e4", 46369.0},     {"0", 0.0},
      {"", std::nullopt},      {"abc", std::nullopt},     {"46369.5x", std::nullopt},
      {"nan", std::nullopt},   {"inf", std::nullopt},     {"-infinity", std::nullopt},
      {"1e300", std::nullopt}, {"1e99999", std::nullopt}, {"3000000", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(dateTimeFromText(text), expected);
  }
  // Each value comes back exactly, so the text keeps enough digits.
  for (const double value : {46369.123456789012, 0.1, -693593.0, 2.0}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(dateTimeFromText(dateTimeToText(value)), value);
  }
  // Whole days print without a decimal point.
  EXPECT_EQ(dateTimeToText(46369.5), "46369.5");
  EXPECT_EQ(dateTimeToText(46370), "46370");
}

TEST(DateTime, TakesWallClockTimeFromTheSystemClockAndAnOffset) {
  // 2026-12-13 11:30:00.250 UTC seen from a clock one hour ahead.
  const auto utc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 13} + 11h + 30min + 250ms;
  const auto local = localTimeOf(utc, 60min);
  EXPECT_EQ(decodeDateTime(toDateTime(local)), (CalendarDateTime{2026, 12, 13, 12, 30, 0, 250}));
  // Twelve hours behind 11:30 lands on the previous day at 23:30.
  EXPECT_EQ(decodeDateTime(toDateTime(localTimeOf(utc, -12h))),
            (CalendarDateTime{2026, 12, 12, 23, 30, 0, 250}));
}

}  // namespace
}  // namespace dw
