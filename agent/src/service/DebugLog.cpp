/*
 * Writes the agent's debug log, reopening the file for each line. configure and WriteToLog share
 * one mutex, and WriteToLog holds it for the whole write, so a changed switch, path or cap never
 * applies midway through a line. Each write checks the size against the cap, adds a header when
 * needed, and passes a newly created file to the callback.
 */
#include "DebugLog.h"

#include <cstdio>
#include <fstream>
#include <utility>

namespace dw {

DebugLog::DebugLog(Identity identity, Clock& clock, OnCreate onCreate)
    : identity_(std::move(identity)), clock_(clock), onCreate_(std::move(onCreate)) {}

void DebugLog::configure(bool enabled, std::filesystem::path file, std::int64_t sizeLimit) {
  const std::lock_guard lock(mutex_);
  enabled_ = enabled;
  file_ = std::move(file);
  sizeLimit_ = sizeLimit;
}

std::int64_t DebugLog::sizeLimit() const {
  const std::lock_guard lock(mutex_);
  return sizeLimit_;
}

std::string DebugLog::prefix() const {
  return identity_.program + " - " + LogTimeText(clock_.localTime()) + " - ";
}

void DebugLog::WriteToLog(std::string_view message, bool forceHeader) {
  const std::lock_guard lock(mutex_);
  if (!enabled_ || file_.empty()) {
    return;
  }
  std::error_code ec;
  const bool exists = std::filesystem::exists(file_, ec);
  const auto size = exists ? static_cast<std::int64_t>(std::filesystem::file_size(file_, ec)) : 0;
  // Truncation needs a readable size and a nonzero cap. With a cap of 512000, a 512100-byte file
  // is emptied and its first lines report "Filesize: 512100 > MaxFileSize 512000".
  const bool truncate = !ec && sizeLimit_ != 0 && size >= sizeLimit_;
  {
    // Binary mode stops the "\r\n" endings from being translated. The stream closes at the end of
    // this block, before the callback runs.
    std::ofstream out(file_, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
    if (out) {
      const auto line = [&out](std::string_view text) { out << text << "\r\n"; };
      if (truncate) {
        line("*** File Truncated ***");
        line("Filesize: " + std::to_string(size) + " > MaxFileSize " + std::to_string(sizeLimit_));
      }
      if (truncate || forceHeader || !exists) {
        line(std::string(67, '='));
        line(prefix() + "dwAgent v" + identity_.version);
        line(prefix() + "Running on: " + identity_.windowsName);
      }
      // An empty message gives a bare line break without the prefix.
      line(message.empty() ? std::string() : prefix() + std::string(message));
    }
  }
  if (!exists && onCreate_ && std::filesystem::exists(file_, ec)) {
    onCreate_(file_);
  }
}

std::string LogTimeText(const LocalTime& time) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", time.day, time.month, time.year,
                time.hour, time.minute, time.second);
  return text;
}

}  // namespace dw
