#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace dw::killtest {

// What the kill test found.
struct Figures {
  int kills = 0;
  int restarts = 0;
  int filesChecked = 0;
  int corrupt = 0;
  int recordsKept = 0;
  // Writes the agent confirmed (a stored file, a logging switch, a suspend and wake) between kills.
  int writesDone = 0;
  // Console programs told to stop, and the longest a fresh console took to answer after a kill.
  int stops = 0;
  std::chrono::milliseconds slowestAnswer{0};
  std::map<std::string, int> checkedByFile;
  std::vector<std::string> faults;
};

}  // namespace dw::killtest
