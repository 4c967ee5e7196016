#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

// The date-time both programs store and exchange: days since 1899-12-30 00:00 local time, the
// fraction being the time of day. Before that day the whole part counts days back and the
// fraction still counts time forward (-1.25 is 1899-12-29 06:00), as the stored files have it.
// Valid values lie between 0001-01-01 and 9999-12-31 23:59:59.999.
using DateTime = double;

struct CalendarDateTime {
  int year = 1899;
  int month = 12;  // 1..12
  int day = 30;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend bool operator==(const CalendarDateTime&, const CalendarDateTime&) = default;
};

// Wall-clock time without a time zone, to the millisecond.
using LocalTimePoint = std::chrono::local_time<std::chrono::milliseconds>;

inline constexpr double kMillisecondsPerDay = 86'400'000.0;

// None when a field is out of range (month 13, 31 April, hour 24, year 0 ...).
[[nodiscard]] std::optional<DateTime> encodeDateTime(const CalendarDateTime& calendar);
// Rounded to the millisecond; none for NaN, infinities and values outside the valid range.
[[nodiscard]] std::optional<CalendarDateTime> decodeDateTime(DateTime value);

// 1 = Monday ... 7 = Sunday; 0 for an invalid value.
[[nodiscard]] int dayOfWeek(DateTime value);
// The date part (midnight) and the time of day (fraction in [0, 1)) of a valid value.
[[nodiscard]] DateTime dateOf(DateTime value);
[[nodiscard]] DateTime timeOf(DateTime value);
// A time of day; none when a field is out of range.
[[nodiscard]] std::optional<DateTime> encodeTime(int hour, int minute, int second, int millisecond);

// The time of day as "HH:MM:SS" (24-hour clock); "00:00:00" for an invalid value.
[[nodiscard]] std::string timeText(DateTime value);

// Decimal text with "." and as many digits as it takes to read back the same value.
[[nodiscard]] std::string dateTimeToText(DateTime value);
// Reads decimal text ("." or ","); none for non-numbers, trailing text, NaN, infinities and
// values outside the valid range. Never throws.
[[nodiscard]] std::optional<DateTime> dateTimeFromText(std::string_view text);

// Between wall-clock time points and the stored form; the platform's clock supplies the local
// time, these only do the arithmetic.
[[nodiscard]] DateTime toDateTime(LocalTimePoint time);
// None for values that decodeDateTime refuses.
[[nodiscard]] std::optional<LocalTimePoint> toLocalTime(DateTime value);
// A system clock point as wall-clock time, given the local clock's offset from UTC.
[[nodiscard]] LocalTimePoint localTimeOf(std::chrono::system_clock::time_point time,
                                         std::chrono::minutes utcOffset);

}  // namespace dw
