#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Error.h"

namespace dw::sim {

struct SpawnRequest {
  std::filesystem::path image;    // the program file on this host
  std::vector<std::string> args;  // the argument vector, program name first
  // Set on top of ours; an empty value removes the variable.
  std::vector<std::pair<std::string, std::string>> environment;
  std::filesystem::path output;  // standard output and error appended here; empty: inherited
};

struct Spawned {
  pid_t pid = -1;
  int error = 0;  // errno of the failed start; 0 when the program runs
};

// Starts the program with no shell in between, detached from the caller (it is not our child
// and outlives us) and leading a process group of its own, so that the machine it belongs to
// can freeze, thaw or end it and what it starts in turn. No descriptor of ours leaks into it.
[[nodiscard]] Spawned spawnDetached(const SpawnRequest& request);

// The system error for a failed start (an errno of Spawned).
[[nodiscard]] SysError spawnError(int error, const std::string& program);

// The kernel's start time of a running process, which tells it from a later one that reuses its
// id; nullopt once it has ended (an unreaped zombie counts as ended).
[[nodiscard]] std::optional<std::uint64_t> processStartTime(pid_t pid);

// The state letter of a process ('R', 'S', 'T' when stopped...); 0 once it has ended.
[[nodiscard]] char processState(pid_t pid);

// Blocks until the process has ended or the time is up; true when it has ended.
bool waitForExit(pid_t pid, int timeoutMs);

}  // namespace dw::sim
