/*
 * Turns the gap between two DateTime day counts into text such as "1 month 1 week 6 days 3 hrs".
 * The whole days become calendar years, months, weeks and days, counted from the earlier value's
 * date. The rest of the last day becomes hours, minutes and seconds, and each part is translated
 * and joined by spaces.
 */
#include "reports/DurationText.h"

#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <utility>

namespace dw {
namespace {

using namespace std::chrono;

constexpr long long kMsPerDay = 86'400'000;

// Adds nothing for a count of zero or below, so unused units drop out of the text.
void addPart(QStringList& parts, long long count, const char* one, const char* many) {
  if (count == 1) {
    parts << QStringLiteral("1 ") + QCoreApplication::translate("DurationText", one);
  } else if (count > 1) {
    parts << QString::number(count) + QLatin1Char(' ') +
                 QCoreApplication::translate("DurationText", many);
  }
}

}  // namespace

QString DurationText(DateTime a, DateTime b, bool showMilliseconds) {
  if (a > b) {
    std::swap(a, b);
  }
  const auto first = decodeDateTime(dateOf(a));
  const double spanMs = std::round((b - a) * static_cast<double>(kMsPerDay));
  // NaN also fails the comparison, so an unusable span returns an empty string, the same as an
  // undecodable value.
  if (!first || !decodeDateTime(b) || !(spanMs < 1e15)) {
    return {};
  }
  const auto span = static_cast<long long>(spanMs);
  // The calendar parts count from the start's date to the date a whole number of days later, so
  // that 18:00 to 06:00 the next morning is 12 hours, not a day and 12 hours.
  const sys_days startDay{year{first->year} / first->month / first->day};
  const year_month_day start{startDay};
  const year_month_day end{startDay + days{span / kMsPerDay}};

  int years = static_cast<int>(end.year()) - static_cast<int>(start.year());
  int endMonth = static_cast<int>(static_cast<unsigned>(end.month()));
  const int startMonth = static_cast<int>(static_cast<unsigned>(start.month()));
  if (endMonth < startMonth) {
    endMonth += 12;
    --years;
  }
  int months = endMonth - startMonth;
  int endDay = static_cast<int>(static_cast<unsigned>(end.day()));
  const int startDayOfMonth = static_cast<int>(static_cast<unsigned>(start.day()));
  // Borrows the length of the month before the end month: 20 Jan to 5 Mar in a non-leap year gives
  // endDay 5 + 28 = 33 and one month, then 13 days, which is 1 week 6 days.
  if (endDay < startDayOfMonth) {
    const year_month monthBefore = year_month{end.year(), end.month()} - std::chrono::months{1};
    endDay +=
        static_cast<int>(static_cast<unsigned>(year_month_day_last{monthBefore / last}.day()));
    // With no month to borrow from, a year is given up: 20 Mar to 5 Mar of the next year becomes
    // 11 months 1 week 6 days.
    if (months == 0) {
      --years;
      months = 11;
    } else {
      --months;
    }
  }
  const int weeks = (endDay - startDayOfMonth) / 7;
  const int dayCount = (endDay - startDayOfMonth) % 7;

  const long long ms = span % kMsPerDay;
  QStringList parts;
  addPart(parts, years, "year", "years");
  addPart(parts, months, "month", "months");
  addPart(parts, weeks, "week", "weeks");
  addPart(parts, dayCount, "day", "days");
  addPart(parts, ms / 3'600'000, "hr", "hrs");
  addPart(parts, ms / 60'000 % 60, "min", "mins");
  addPart(parts, ms / 1000 % 60, "sec", "secs");
  // Milliseconds appear only when the span has no part of a second or more.
  if (showMilliseconds && parts.isEmpty()) {
    addPart(parts, ms % 1000, "msec", "msecs");
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace dw
