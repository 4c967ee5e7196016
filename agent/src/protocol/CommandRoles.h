#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dw {

// The work behind the commands, by area; the command handlers only shape the replies.

// A Windows power scheme as listed to the client: name and description.
using SchemeName = std::pair<std::string, std::string>;

class SchemeCommands {
 public:
  virtual ~SchemeCommands() = default;
  // Today's scheme from the weekly scheme file: name and description, "None" for a blank value.
  virtual SchemeName activeSchemeInfo() = 0;
  // Stores the weekly scheme file and applies the correct scheme.
  virtual void configureScheme(const std::vector<std::string>& weekFile) = 0;
  // "OK", "Not found" or "Error Activating: " and the error text.
  virtual std::string activateScheme() = 0;
  // The PC's power schemes as the service sees them, or as the logged-on user does.
  virtual std::vector<SchemeName> schemeNames(bool loggedOnUser) = 0;
  // The settings lines of the scheme of exactly that name; none when there is none.
  virtual std::optional<std::vector<std::string>> schemeSettings(std::string_view name) = 0;
};

struct SuspendStateInfo {
  std::uint32_t executionState = 0;
  bool canSuspend = false;
};

class PowerCommands {
 public:
  virtual ~PowerCommands() = default;
  virtual SuspendStateInfo suspendState() = 0;
  // The first adapter's MAC address text; none without an adapter.
  virtual std::optional<std::string> macAddress() = 0;
  virtual void powerOff() = 0;
  virtual void hibernate() = 0;
  // The action records after the given time in their stream form; none when there are none.
  virtual std::optional<std::string> events(std::string_view since) = 0;
  virtual void clearEvents() = 0;
  // Sends the magic packets for the MAC text on the PC's own subnets, for a PC the console cannot
  // reach with a broadcast of its own: "OK", or the reason nothing (or not all) was sent.
  virtual std::string wake(std::string_view macText) = 0;
};

class JobCommands {
 public:
  virtual ~JobCommands() = default;
  // "OK", "FAIL: " and the worker's message, or "BUSY".
  virtual std::string defrag() = 0;
  // Stores the jobs file and reloads the jobs.
  virtual void configureJobs(const std::vector<std::string>& jobsFile) = 0;
};

// The service host's own operations that the no-command handler reaches.
class HostCommands {
 public:
  virtual ~HostCommands() = default;
  virtual void beep() = 0;
  // Debug logging on, settings saved; the log file's path, or none when it cannot be set up.
  virtual std::optional<std::string> logOn() = 0;
  // Debug logging off; false when the settings could not be saved.
  virtual bool logOff() = 0;
  virtual std::string version() = 0;
  // Marks the service for deletion, stops it and ends the process.
  virtual void uninstall() = 0;
  // A client connected or left: while one is connected the service refuses stop and pause.
  virtual void clientConnected() = 0;
  virtual void clientDisconnected() = 0;
};

}  // namespace dw
