#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shared/DateTime.h"
#include "shared/PowerActions.h"

namespace dw {

// One PWREVENTS row whose times are known to fit the database's TIMESTAMP range.
struct EventRow {
  std::uint8_t actionType = 0;
  CalendarDateTime sleepDateTime;
  // 1899-12-30 00:00 while the PC has not been seen to come back.
  CalendarDateTime wakeDateTime;
  // Wake minus start as a date-time; 1899-12-30 00:00 when there is none.
  CalendarDateTime duration;
  bool completed = false;

  friend bool operator==(const EventRow&, const EventRow&) = default;
};

// Why none of a log's records may be stored.
enum class EventLogFault {
  None,
  // Foreign, too short, a version below 1, or cut short inside a record.
  InvalidLog,
  // A record to be stored has a start or wake time that the database cannot hold.
  TimeOutOfRange,
};

// An action log turned into the rows to store, or the reason why nothing may be stored.
struct DecodedEvents {
  EventLogFault fault = EventLogFault::None;
  // With TimeOutOfRange: the position of the record in the log and the record.
  std::size_t faultIndex = 0;
  TDWAction faultRecord;
  // In log order; empty when there is a fault.
  std::vector<EventRow> rows;
  // Records in the log, and those left out on purpose.
  std::size_t records = 0;
  std::size_t alreadyStored = 0;     // start not more than a second after the newest stored one
  std::size_t withoutStartTime = 0;  // start time of 0 or below

  [[nodiscard]] bool ok() const { return fault == EventLogFault::None; }
};

// The rows for every record of an action log that starts more than a second after since (the
// start time of the newest stored event; 0, negative or not finite for none). Records with a
// start time of 0 or below are left out and counted. Needs no database and never throws.
[[nodiscard]] DecodedEvents DecodeEvents(std::span<const std::uint8_t> log, DateTime since);
[[nodiscard]] DecodedEvents DecodeEvents(const TActionLogReader& log, DateTime since);

}  // namespace dw
