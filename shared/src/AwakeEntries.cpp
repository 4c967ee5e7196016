/*
 * Records stretches of awake time as tab-separated text lines, each a start and an end DateTime
 * followed by one or more cause strings; a cause is a kind word, optionally followed by a blank
 * and a name. addAwakeMinute grows the last entry when a new minute with the same set of causes
 * follows it closely, and otherwise starts a new entry. boundAwakeEntries then drops entries past
 * the keep window, and the oldest entries beyond a byte budget. Lines are written and read through
 * dateTimeToText and dateTimeFromText.
 */
#include "shared/AwakeEntries.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {

// One minute as a fraction of a day, 1/1440.
constexpr double kMinute = 1.0 / (24 * 60);
// A minute noted up to this late still continues the one before.
constexpr double kMergeSlack = kMinute / 2;

// Always returns at least one field: an empty line gives one empty field, and "a\t\tb" gives three
// fields with an empty middle one.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const auto tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) {
      return fields;
    }
    from = tab + 1;
  }
}

}  // namespace

namespace awakeCause {

// Tabs and line breaks in the name become blanks, so the cause stays one field on one line; the
// kind is used as given, and an empty name gives just the kind.
std::string make(std::string_view kind, std::string_view name) {
  std::string cause(kind);
  if (!name.empty()) {
    cause += ' ';
    for (const char c : name) {
      cause += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
  }
  return cause;
}

// The text up to the first blank, or the whole cause when it has none.
std::string_view kindOf(std::string_view cause) {
  return cause.substr(0, cause.find(' '));
}

// Only the first blank splits, so a name holding blanks comes back whole.
std::string_view nameOf(std::string_view cause) {
  const auto blank = cause.find(' ');
  return blank == std::string_view::npos ? std::string_view() : cause.substr(blank + 1);
}

}  // namespace awakeCause

std::string awakeEntryLine(const AwakeEntry& entry) {
  std::string line = dateTimeToText(entry.start) + '\t' + dateTimeToText(entry.end);
  for (const auto& cause : entry.causes) {
    line += '\t';
    line += cause;
  }
  return line;
}

std::optional<AwakeEntry> parseAwakeEntryLine(std::string_view line) {
  const auto fields = splitTabs(line);
  // The two times plus at least one cause.
  if (fields.size() < 3) {
    return std::nullopt;
  }
  const auto start = dateTimeFromText(fields[0]);
  const auto end = dateTimeFromText(fields[1]);
  // An end equal to the start is accepted.
  if (!start || !end || *end < *start) {
    return std::nullopt;
  }
  AwakeEntry entry{*start, *end, {}};
  for (std::size_t i = 2; i < fields.size(); ++i) {
    // An empty cause field, as a doubled or trailing tab gives, refuses the whole line.
    if (fields[i].empty()) {
      return std::nullopt;
    }
    entry.causes.emplace_back(fields[i]);
  }
  // Sorted and deduplicated so that addAwakeMinute can compare cause lists as sets.
  std::sort(entry.causes.begin(), entry.causes.end());
  entry.causes.erase(std::unique(entry.causes.begin(), entry.causes.end()), entry.causes.end());
  return entry;
}

long awakeMinutes(const AwakeEntry& entry) {
  // Rounded to the nearest minute: 10:00 to 10:03 gives 3.
  return std::lround((entry.end - entry.start) / kMinute);
}

void addAwakeMinute(std::vector<AwakeEntry>& entries, DateTime end,
                    std::vector<std::string> causes) {
  // Sorting first makes the comparison below independent of order and duplicates.
  std::sort(causes.begin(), causes.end());
  causes.erase(std::unique(causes.begin(), causes.end()), causes.end());
  const DateTime start = end - kMinute;
  if (!entries.empty()) {
    AwakeEntry& last = entries.back();
    // Merges only for the same causes, a later end, and a gap of at most half a minute. Last end
    // 10:05:00, new end 10:06:20: the start is 10:05:20 and the slack limit 10:04:50, so the entry
    // stretches to 10:06:20. A new end of 10:06:40 starts a new entry.
    if (last.causes == causes && last.end < end && last.end >= start - kMergeSlack) {
      last.end = end;
      return;
    }
  }
  entries.push_back({start, end, std::move(causes)});
}

void boundAwakeEntries(std::vector<AwakeEntry>& entries, DateTime now, double keepDays,
                       std::size_t maxBytes) {
  // keepDays counts in days, like DateTime.
  std::erase_if(entries, [&](const AwakeEntry& e) { return e.end < now - keepDays; });
  std::size_t bytes = 0;
  auto kept = entries.end();
  // Walks from the newest entry back, counting each line plus two bytes, and stops at the first
  // that does not fit, so smaller older entries are dropped as well; a maxBytes of zero empties
  // the list.
  while (kept != entries.begin()) {
    const std::size_t size = awakeEntryLine(*std::prev(kept)).size() + 2;
    if (bytes + size > maxBytes) {
      break;
    }
    bytes += size;
    --kept;
  }
  entries.erase(entries.begin(), kept);
}

}  // namespace dw
