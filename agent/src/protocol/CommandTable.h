#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

// What a command reads from the client after its command line.
struct CommandInput {
  int lines = 0;           // single lines, read first
  bool lineBlock = false;  // then a counted line block
};

struct CommandSpec {
  std::string_view word;
  std::string_view item;  // the handler item's name, for the log
  CommandInput input;
};

// The server's handlers in matching order, which is also the order "Supports" reports.
inline constexpr std::array<CommandSpec, 17> kCommandTable{{
    {"BYE", "BYECommand", {}},
    {"GETACTIVESCHEME", "GetCurrentSchemeInfo", {}},
    {"CONFIGSCHEME", "ConfigureScheme", {.lines = 2, .lineBlock = true}},
    {"ACTIVATESCHEME", "ActivateScheme", {.lines = 1}},
    {"GetSchemeNames", "GetSchemeNames", {}},
    {"GetSchemeSettings", "GetSchemeSettings", {.lines = 1}},
    {"Supports", "Supports", {}},
    {"GetLoggedOnSchemeNames", "GetLoggedOnSchemeNames", {}},
    {"SUSPENDSTATE", "SuspendState", {}},
    {"GETMAC", "GetMac", {}},
    {"POWEROFF", "PowerOff", {}},
    {"EVENTS", "Events", {.lines = 1}},
    {"DEFRAG", "Defrag", {}},
    {"CLEAR EVENTS", "ClearEvents", {}},
    {"CONFIGJOBS", "ConfigureJobs", {.lineBlock = true}},
    {"HIBERNATE", "Hibernate", {}},
    // "WAKE <MAC>": the agent as the console's relay to a subnet its broadcasts do not reach.
    {"WAKE", "Wake", {}},
}};

// Positions in kCommandTable, for the handlers' switch.
enum class Command : std::size_t {
  Bye,
  GetActiveScheme,
  ConfigScheme,
  ActivateScheme,
  GetSchemeNames,
  GetSchemeSettings,
  Supports,
  GetLoggedOnSchemeNames,
  SuspendState,
  GetMac,
  PowerOff,
  Events,
  Defrag,
  ClearEvents,
  ConfigJobs,
  Hibernate,
  Wake,
};

// The first command whose word equals the line, or begins it followed by one blank, ignoring
// letter case; none when no command matches.
[[nodiscard]] std::optional<Command> MatchCommand(std::string_view line);

// The no-command handler's view of a line: a-z upper-cased, every byte outside 32..92 dropped,
// blanks trimmed from both ends.
[[nodiscard]] std::string CleanCommandLine(std::string_view line);

}  // namespace dw
