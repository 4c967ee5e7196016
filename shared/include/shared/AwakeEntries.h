#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/DateTime.h"

namespace dw {

// What kept a PC on past its idle time-out, as "KIND" or "KIND NAME": a program holding a power
// request ("program Updater.exe"), a request whose program the system does not name ("request"),
// a user connected remotely ("remote alice") or disconnected with programs left running
// ("disconnected alice"), a maintenance job of the agent ("job defrag"), or nothing to be seen
// ("unknown").
namespace awakeCause {
inline constexpr std::string_view kProgram = "program";
inline constexpr std::string_view kRequest = "request";
inline constexpr std::string_view kRemote = "remote";
inline constexpr std::string_view kDisconnected = "disconnected";
inline constexpr std::string_view kJob = "job";
inline constexpr std::string_view kUnknown = "unknown";

// "KIND NAME"; a name's tabs and line breaks become blanks, so that a cause stays one field.
[[nodiscard]] std::string make(std::string_view kind, std::string_view name = {});
// The kind and the name of a cause text.
[[nodiscard]] std::string_view kindOf(std::string_view cause);
[[nodiscard]] std::string_view nameOf(std::string_view cause);
}  // namespace awakeCause

// A stretch of minutes a PC stayed on past its idle time-out with the same causes (sorted, no
// repeats), as local date-times.
struct AwakeEntry {
  DateTime start = 0;
  DateTime end = 0;
  std::vector<std::string> causes;

  bool operator==(const AwakeEntry&) const = default;
};

// The line form the agent keeps and sends: start, end and each cause, separated by tabs, the
// date-times as decimal text with ".".
[[nodiscard]] std::string awakeEntryLine(const AwakeEntry& entry);
// None for a line that is not one (bad date-times, end before start, no cause).
[[nodiscard]] std::optional<AwakeEntry> parseAwakeEntryLine(std::string_view line);

// The minutes an entry covers, rounded to the nearest whole minute.
[[nodiscard]] long awakeMinutes(const AwakeEntry& entry);

// Adds one awake minute that ends at `end` with these causes: the last entry grows when it ended
// at most half a minute before this minute began and had the same causes; otherwise a new entry
// starts.
void addAwakeMinute(std::vector<AwakeEntry>& entries, DateTime end,
                    std::vector<std::string> causes);

// Keeps the entries that end within keepDays before now and whose lines, newest first, fit
// maxBytes together; the oldest go first.
void boundAwakeEntries(std::vector<AwakeEntry>& entries, DateTime now, double keepDays,
                       std::size_t maxBytes);

}  // namespace dw
