/*
 * Turns a stored action log into rows to insert, counting the actions with no start time and those
 * already stored at or before `since`. The byte-span overload parses the log and hands over to the
 * reader overload. A time that cannot be decoded stops the whole run and clears every row.
 */
#include "store/EventDecoding.h"

#include <cmath>
#include <optional>

namespace dw {

namespace {

// Times are fractions of a day, so this is one second.
constexpr double kOneSecond = 1.0 / 86400;

std::optional<EventRow> rowOf(const TDWAction& action) {
  const auto sleep = decodeDateTime(action.actionTime);
  const auto wake = decodeDateTime(action.wakeTime);
  const auto duration = decodeDateTime(action.Duration());
  if (!sleep || !wake || !duration) {
    return std::nullopt;
  }
  return EventRow{action.code, *sleep, *wake, *duration, action.IsCompleted()};
}

}  // namespace

DecodedEvents DecodeEvents(std::span<const std::uint8_t> log, DateTime since) {
  TActionLogReader reader;
  reader.LoadFromStream(log);
  return DecodeEvents(reader, since);
}

DecodedEvents DecodeEvents(const TActionLogReader& log, DateTime since) {
  DecodedEvents result;
  result.records = log.Count();
  if (!log.Valid()) {
    result.fault = EventLogFault::InvalidLog;
    return result;
  }
  // A NaN, infinite or negative since becomes 0, which means no cutoff.
  if (!std::isfinite(since) || since < 0) {
    since = 0;
  }
  result.rows.reserve(log.Count());
  for (std::size_t i = 0; i < log.Count(); ++i) {
    const TDWAction& action = *log.Item(i);
    // NaN is no time at all, not an early one: it falls to the range check.
    if (action.actionTime <= 0) {
      ++result.withoutStartTime;
      continue;
    }
    // For example, with since = 100.0, an action less than one second later is skipped.
    if (since > 0 && action.actionTime - since <= kOneSecond) {
      ++result.alreadyStored;
      continue;
    }
    std::optional<EventRow> row = rowOf(action);
    if (!row) {
      result.fault = EventLogFault::TimeOutOfRange;
      result.faultIndex = i;
      result.faultRecord = action;
      // Clearing the rows makes a faulty log store nothing, while records still holds the full
      // count.
      result.rows.clear();
      return result;
    }
    result.rows.push_back(*row);
  }
  return result;
}

}  // namespace dw
