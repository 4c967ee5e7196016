#pragma once

#include <filesystem>
#include <memory>

#include "CommandRoles.h"

// The power pieces the benchmark drives, kept out of the server's translation unit.
namespace dw::bench {

// Writes an action log of this many completed records; gives its size in bytes.
std::uintmax_t WriteActionLog(const std::filesystem::path& file, int records);

// The power commands over that log, on a stand-in machine.
std::unique_ptr<PowerCommands> MakeEventsCommands(const std::filesystem::path& folder);

// CPU microseconds per task-timer tick with a day of this many tasks, none of them due.
double TaskTickMicroseconds(const std::filesystem::path& folder, int tasks, int ticks);

}  // namespace dw::bench
