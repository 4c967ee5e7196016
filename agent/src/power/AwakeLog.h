#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "shared/AwakeEntries.h"
#include "shared/LogCallback.h"

namespace dw {

// The PC's awake minutes in a file of their own beside the action log, one entry a line. It keeps
// 90 days and at most 1 MiB, the oldest entries going first, and is rewritten whole through a
// temporary file, so that a crash or a full disk never leaves half of it. The day timer adds to it
// and the connections read it, under one lock.
class AwakeLog {
 public:
  static constexpr double kKeepDays = 90;
  static constexpr std::size_t kMaxBytes = 1024 * 1024;

  AwakeLog(std::filesystem::path file, LogCallback log);

  // One minute ending at `end` that the PC stayed on past its idle time-out for these causes.
  void AddMinute(DateTime end, std::vector<std::string> causes);
  // The entries that end after `since`, oldest first.
  [[nodiscard]] std::vector<AwakeEntry> EntriesSince(DateTime since);

 private:
  std::vector<AwakeEntry> read() const;

  std::mutex mutex_;
  const std::filesystem::path file_;
  LogCallback log_;
};

}  // namespace dw
