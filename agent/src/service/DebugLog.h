#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace dw {

// The agent's debug log: one line per message, "<program> - <time> - <message>", a header block
// after creation or truncation, and a size cap at which the file starts anew. The file is opened
// for each line so that it can be read and removed while the agent runs. Appends from connections,
// timers and the defrag worker are serialised here.
class DebugLog {
 public:
  struct Identity {
    std::string program;      // the program's file name, "dwAgent.exe"
    std::string version;      // its version text
    std::string windowsName;  // "Windows XP"
  };
  // Runs once on a log file that the log has just created (opens it to the users who read it).
  using OnCreate = std::function<void(const std::filesystem::path&)>;

  DebugLog(Identity identity, Clock& clock, OnCreate onCreate);

  // Logging on or off, the file, and its size cap (0: no cap).
  void configure(bool enabled, std::filesystem::path file, std::int64_t sizeLimit);
  [[nodiscard]] std::int64_t sizeLimit() const;

  // Appends one line while logging is on; every failure is swallowed and the line lost.
  void WriteToLog(std::string_view message, bool forceHeader = false);

 private:
  [[nodiscard]] std::string prefix() const;

  const Identity identity_;
  Clock& clock_;
  const OnCreate onCreate_;
  mutable std::mutex mutex_;
  bool enabled_ = false;
  std::filesystem::path file_;
  std::int64_t sizeLimit_ = 0;
};

// The log's time stamp: short date and long time, "13/12/2026 00:11:36".
[[nodiscard]] std::string LogTimeText(const LocalTime& time);

}  // namespace dw
