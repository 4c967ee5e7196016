#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "shared/DateTime.h"
#include "shared/IniFile.h"
#include "shared/LogCallback.h"
#include "shared/uPCJobs.h"

namespace dw {

// The current local date-time.
using DateTimeClock = std::function<DateTime()>;

// A date-time as Session.ini holds it: short date and long time, "dd/mm/yyyy hh:nn:ss".
// Invalid values are written as 0 (30/12/1899 00:00:00).
[[nodiscard]] std::string SessionDateTimeText(DateTime value);
// Reads what SessionDateTimeText writes (the time part may be missing or lack its seconds); none
// for anything else. Never throws.
[[nodiscard]] std::optional<DateTime> SessionDateTimeFromText(std::string_view text);
// "hh:nn:ss" of the time of day; "00:00:00" for an invalid value.
[[nodiscard]] std::string LongTimeText(DateTime value);
// "Monday" ... "Sunday" for 1 ... 7; empty otherwise.
[[nodiscard]] std::string_view EnglishDayName(int isoDay);

// The agent's Session.ini: the task engine's times, the shutdown marker and the jobs' last runs.
// Every update reads the file, changes it and writes it back whole and atomically; updates from
// the timers, the connections and the defrag worker are serialised here. Read and write failures
// are ignored: the callers keep their values in memory for this run.
class SessionFile {
 public:
  struct Times {
    DateTime lastOverride = 0;
    DateTime lastResume = 0;
  };

  // log receives one line for each write that fails.
  explicit SessionFile(std::filesystem::path path, LogCallback log = {});

  [[nodiscard]] Times LoadTimes() const;
  void SaveTimes(const Times& times);
  [[nodiscard]] bool ShutdownMarker() const;
  void SetShutdownMarker(bool value);
  void LoadJobTimes(PCJobList& jobs) const;
  void SaveJobTimes(const PCJobList& jobs);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  [[nodiscard]] IniFile load() const;
  void update(const std::function<void(IniFile&)>& change);

  std::filesystem::path path_;
  LogCallback log_;
  mutable std::mutex mutex_;
};

}  // namespace dw
