/*
 * Converts Session.ini's date-time text to and from DateTime and reads and writes the session
 * file's keys. Every reader takes the mutex, loads the whole file and reads one or two keys. Every
 * writer goes through update, which under the same mutex loads the file, lets a lambda change the
 * in-memory IniFile and saves it back, logging a failed save. Date-time text is day/month/year,
 * optionally followed by hour:minute and optionally :second.
 */
#include "SessionFile.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "shared/NumberText.h"

namespace dw {
namespace {

constexpr std::string_view kSessionSection = "Session";
constexpr std::string_view kLastOverrideKey = "Last Override";
constexpr std::string_view kLastResumeKey = "Last Resume";
constexpr std::string_view kShutdownMarkerKey = "LastActionWasShutdown";

// Reads an unsigned decimal field ending at one of the separators or the end of the text.
bool readField(std::string_view& text, int& value, std::string_view separators) {
  const auto* begin = text.data();
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  // stop == begin means no digits were found; the sign check is needed because from_chars accepts
  // a leading minus.
  if (error != std::errc{} || stop == begin || value < 0) {
    return false;
  }
  text.remove_prefix(static_cast<std::size_t>(stop - begin));
  if (text.empty()) {
    return true;
  }
  if (separators.find(text.front()) == std::string_view::npos) {
    return false;
  }
  text.remove_prefix(1);
  return true;
}

DateTime readTime(const IniFile& ini, std::string_view key) {
  const auto text = ini.readString(kSessionSection, key, "");
  // A missing key and an unparsable value both read as 0.
  return SessionDateTimeFromText(text).value_or(0);
}

}  // namespace

std::string SessionDateTimeText(DateTime value) {
  const auto calendar = decodeDateTime(value).value_or(CalendarDateTime{});
  // snprintf truncates rather than overruns if wide field values ever exceed the 19 characters of
  // the usual form.
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%02d/%02d/%04d %02d:%02d:%02d", calendar.day,
                calendar.month, calendar.year, calendar.hour, calendar.minute, calendar.second);
  return text.data();
}

std::optional<DateTime> SessionDateTimeFromText(std::string_view text) {
  text = trimBlanks(text);
  CalendarDateTime calendar;
  // readField also succeeds at the end of the text, so the !text.empty() checks stop "12" or
  // "12/06" from passing as a date.
  const bool dateRead = readField(text, calendar.day, "/") && !text.empty() &&
                        readField(text, calendar.month, "/") && !text.empty() &&
                        readField(text, calendar.year, " ");
  if (!dateRead) {
    return std::nullopt;
  }
  // The time is optional; when present, hour and minute are required and seconds may be left out.
  // "01/02/2024 10:30" leaves second at its default.
  if (!text.empty()) {
    if (!readField(text, calendar.hour, ":") || text.empty() ||
        !readField(text, calendar.minute, ":")) {
      return std::nullopt;
    }
    if (!text.empty() && (!readField(text, calendar.second, "") || !text.empty())) {
      return std::nullopt;
    }
  }
  return encodeDateTime(calendar);
}

std::string LongTimeText(DateTime value) {
  // Offset 11 skips the ten-character date and its blank, leaving hh:nn:ss.
  return SessionDateTimeText(value).substr(11);
}

std::string_view EnglishDayName(int isoDay) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  // isoDay 1 maps to index 0, "Monday"; anything outside 1 to 7 gives an empty view.
  return isoDay >= 1 && isoDay <= 7 ? kNames[static_cast<std::size_t>(isoDay - 1)] : "";
}

SessionFile::SessionFile(std::filesystem::path path, LogCallback log)
    : path_(std::move(path)), log_(std::move(log)) {}

IniFile SessionFile::load() const {
  IniFile ini;
  (void)ini.loadFromFile(path_);
  return ini;
}

void SessionFile::update(const std::function<void(IniFile&)>& change) {
  // The lock covers load, change and save together, so two concurrent updates cannot overwrite
  // each other's keys.
  const std::lock_guard lock(mutex_);
  auto ini = load();
  change(ini);
  if (!ini.saveToFile(path_) && log_) {
    log_("Error writing the session file: " + path_.string());
  }
}

SessionFile::Times SessionFile::LoadTimes() const {
  const std::lock_guard lock(mutex_);
  const auto ini = load();
  return {readTime(ini, kLastOverrideKey), readTime(ini, kLastResumeKey)};
}

void SessionFile::SaveTimes(const Times& times) {
  update([&](IniFile& ini) {
    // Both times are rewritten on every save, even when only one has changed.
    ini.writeString(kSessionSection, kLastOverrideKey, SessionDateTimeText(times.lastOverride));
    ini.writeString(kSessionSection, kLastResumeKey, SessionDateTimeText(times.lastResume));
  });
}

bool SessionFile::ShutdownMarker() const {
  const std::lock_guard lock(mutex_);
  return load().readBool(kSessionSection, kShutdownMarkerKey, false);
}

void SessionFile::SetShutdownMarker(bool value) {
  update([&](IniFile& ini) { ini.writeBool(kSessionSection, kShutdownMarkerKey, value); });
}

void SessionFile::LoadJobTimes(PCJobList& jobs) const {
  const std::lock_guard lock(mutex_);
  // Passing the parser and, in SaveJobTimes, the formatter keeps the job times in the same text
  // form as the session times.
  jobs.LoadLastPerformed(load(), SessionDateTimeFromText);
}

void SessionFile::SaveJobTimes(const PCJobList& jobs) {
  update([&](IniFile& ini) { jobs.SaveLastPerformed(ini, SessionDateTimeText); });
}

}  // namespace dw
