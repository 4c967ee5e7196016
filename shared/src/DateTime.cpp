/*
 * Converts between a DateTime double (whole days since 1899-12-30 plus the time of day as a
 * fraction) and calendar fields, chrono local time points, and text. split is the gate for every
 * reader: it refuses non-finite values and days outside the years 1 to 9999, and yields a day
 * number and milliseconds of the day. For days before the epoch the fraction still counts forward
 * within that day, so the time part is taken by absolute value: -1.25 is 1899-12-29 06:00.
 */
#include "shared/DateTime.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "shared/NumberText.h"

namespace dw {

namespace {

using std::chrono::local_days;

// Day zero of the DateTime scale.
constexpr auto kEpoch = local_days{std::chrono::year{1899} / 12 / 30};
constexpr long long kMsPerDay = 86'400'000;
// Whole days of 0001-01-01 and 9999-12-31 from the epoch.
constexpr long kFirstDay = (local_days{std::chrono::year{1} / 1 / 1} - kEpoch).count();
constexpr long kLastDay = (local_days{std::chrono::year{9999} / 12 / 31} - kEpoch).count();

struct DayAndTime {
  long day;           // whole days from the epoch
  long long msOfDay;  // 0 .. kMsPerDay - 1
};

// Negative days subtract the time so that the fraction keeps counting forward: day -2 at 12:00
// gives -2.5.
DateTime compose(long day, long long msOfDay) {
  const double time = static_cast<double>(msOfDay) / kMillisecondsPerDay;
  return day >= 0 ? day + time : day - time;
}

std::optional<DayAndTime> split(DateTime value) {
  // The bounds lie a whole day outside, so that times on the first and last day pass; rounding can
  // still push a value out, which the later check catches.
  if (!std::isfinite(value) || value <= kFirstDay - 1.0 || value >= kLastDay + 1.0) {
    return std::nullopt;
  }
  const double whole = std::trunc(value);
  auto day = static_cast<long>(whole);
  // The time part is rounded to the nearest millisecond.
  auto ms = std::llround(std::fabs(value - whole) * kMillisecondsPerDay);
  // For example, 0.9999999999 rounds to 86,400,000 ms and becomes day 1 at 0 ms.
  if (ms >= kMsPerDay) {
    // Rounds up to the next midnight: one day on, or back for the days before the epoch.
    ms = 0;
    day += value >= 0 ? 1 : -1;
  }
  if (day < kFirstDay || day > kLastDay) {
    return std::nullopt;
  }
  return DayAndTime{day, ms};
}

// A second of 60 is refused, like any field out of range.
std::optional<long long> msOfDay(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    return std::nullopt;
  }
  // For example, 13:45:30.250 gives ((13*60+45)*60+30)*1000+250 = 49,530,250.
  return ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
}

}  // namespace

std::optional<DateTime> encodeDateTime(const CalendarDateTime& calendar) {
  // Checked before building the calendar types, which hold out-of-range fields unspecified.
  const auto ms = msOfDay(calendar.hour, calendar.minute, calendar.second, calendar.millisecond);
  if (calendar.year < 1 || calendar.year > 9999 || calendar.month < 1 || calendar.month > 12 ||
      calendar.day < 1 || calendar.day > 31 || !ms) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{calendar.year},
                                         std::chrono::month{static_cast<unsigned>(calendar.month)},
                                         std::chrono::day{static_cast<unsigned>(calendar.day)}};
  // ok() refuses days past the month's end, such as February 30 or February 29 of 1900.
  if (!date.ok()) {
    return std::nullopt;
  }
  return compose((local_days{date} - kEpoch).count(), *ms);
}

std::optional<CalendarDateTime> decodeDateTime(DateTime value) {
  const auto parts = split(value);
  if (!parts) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{kEpoch + std::chrono::days{parts->day}};
  const auto ms = parts->msOfDay;
  return CalendarDateTime{static_cast<int>(date.year()),
                          static_cast<int>(static_cast<unsigned>(date.month())),
                          static_cast<int>(static_cast<unsigned>(date.day())),
                          static_cast<int>(ms / 3'600'000),
                          static_cast<int>(ms / 60'000 % 60),
                          static_cast<int>(ms / 1000 % 60),
                          static_cast<int>(ms % 1000)};
}

// iso_encoding gives 1 for Monday through 7 for Sunday, so 0 marks a value out of range.
int dayOfWeek(DateTime value) {
  const auto parts = split(value);
  if (!parts) {
    return 0;
  }
  return static_cast<int>(
      std::chrono::weekday{kEpoch + std::chrono::days{parts->day}}.iso_encoding());
}

// Values out of range give 0, the epoch's midnight.
DateTime dateOf(DateTime value) {
  const auto parts = split(value);
  return parts ? compose(parts->day, 0) : 0.0;
}

// Always a non-negative fraction: timeOf(-1.25) is 0.25.
DateTime timeOf(DateTime value) {
  const auto parts = split(value);
  return parts ? compose(0, parts->msOfDay) : 0.0;
}

std::optional<DateTime> encodeTime(int hour, int minute, int second, int millisecond) {
  const auto ms = msOfDay(hour, minute, second, millisecond);
  return ms ? std::optional<DateTime>(compose(0, *ms)) : std::nullopt;
}

std::string timeText(DateTime value) {
  const auto calendar = decodeDateTime(value).value_or(CalendarDateTime{});
  std::array<char, 16> buffer{};
  // Seconds are shown truncated; the milliseconds are dropped.
  std::snprintf(buffer.data(), buffer.size(), "%02d:%02d:%02d", calendar.hour, calendar.minute,
                calendar.second);
  return buffer.data();
}

std::string dateTimeToText(DateTime value) {
  return formatDouble(value);
}

std::optional<DateTime> dateTimeFromText(std::string_view text) {
  const auto value = parseFiniteDouble(text);
  // The text must both parse and lie in the range that split accepts.
  return value && split(*value) ? value : std::nullopt;
}

DateTime toDateTime(LocalTimePoint time) {
  // floor keeps the time of day non-negative for moments before the epoch too; no range check is
  // made here.
  const auto day = std::chrono::floor<std::chrono::days>(time);
  return compose(static_cast<long>((day - kEpoch).count()), (time - day).count());
}

std::optional<LocalTimePoint> toLocalTime(DateTime value) {
  const auto parts = split(value);
  if (!parts) {
    return std::nullopt;
  }
  return LocalTimePoint{kEpoch + std::chrono::days{parts->day}} +
         std::chrono::milliseconds{parts->msOfDay};
}

LocalTimePoint localTimeOf(std::chrono::system_clock::time_point time,
                           std::chrono::minutes utcOffset) {
  // Shifts a clock time by the UTC offset, truncated to whole milliseconds.
  return LocalTimePoint{std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()) +
                        utcOffset};
}

}  // namespace dw
