/*
 * Tracks a simulated machine's live power state and talks to its running programs. The state is
 * one key in run/power.ini under the machine root; it is read on every query and rewritten through
 * an atomic file write on every change, so separate processes share it. Broadcasts walk the
 * process table and send a text request over each process's control channel. A service control
 * sends one request to one process and parses its reply.
 */
#include "sim/MachineRuntime.h"

#include <array>

#include "sim/ControlChannel.h"
#include "sim/FileStore.h"
#include "sim/Ini.h"
#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::pair<PowerState, std::string_view>, 5> kStateNames{{
    {PowerState::Off, "off"},
    {PowerState::On, "on"},
    {PowerState::Suspended, "suspended"},
    {PowerState::Hibernated, "hibernated"},
    {PowerState::ShuttingDown, "shutting-down"},
}};

// Handlers answer at once; a program that takes longer is frozen, hung or gone.
constexpr int kEventTimeoutMs = 5000;
// How long a service control waits for a reply before the call reports a timeout.
constexpr int kControlTimeoutMs = 5000;

}  // namespace

// Any value not in the table falls back to "off".
std::string_view powerStateName(PowerState state) {
  for (const auto& [s, name] : kStateNames) {
    if (s == state) {
      return name;
    }
  }
  return "off";
}

// Matches the trimmed text ignoring case, so " ON " gives PowerState::On. Unknown text gives
// nullopt.
std::optional<PowerState> parsePowerState(std::string_view name) {
  for (const auto& [s, text] : kStateNames) {
    if (iequals(text, trim(name))) {
      return s;
    }
  }
  return std::nullopt;
}

// processes_ and services_ are both built from run_. This needs run_ declared before them in the
// class, because members initialize in declaration order.
MachineRuntime::MachineRuntime(fs::path root)
    : root_(std::move(root)), run_(root_ / "run"), processes_(run_), services_(run_) {}

// A missing file, a missing key or an unknown state name all read as Off.
PowerState MachineRuntime::powerState() const {
  const auto text = readWholeFile(run_ / "power.ini");
  if (!text) {
    return PowerState::Off;
  }
  return parsePowerState(IniFile::parse(*text).value("Power", "State")).value_or(PowerState::Off);
}

// Creates run/ first so the write can succeed on a fresh machine. The result of the write is
// discarded.
void MachineRuntime::setPowerState(PowerState state) const {
  fs::create_directories(run_);
  IniFile ini;
  ini.set("Power", "State", powerStateName(state));
  (void)writeFileAtomically(run_ / "power.ini", ini.text());
}

void MachineRuntime::broadcastPowerEvent(std::uint32_t eventCode) const {
  broadcast("power " + std::to_string(eventCode));
}

void MachineRuntime::broadcastSessionChange(std::uint32_t eventCode) const {
  broadcast("session " + std::to_string(eventCode));
}

// Only processes whose channel file exists get the request. Replies and failures are ignored. Each
// send may wait up to kEventTimeoutMs, so N unresponsive processes can delay the broadcast by up
// to N times that.
void MachineRuntime::broadcast(const std::string& request) const {
  for (const auto& process : processes_.list()) {
    const fs::path channel = processes_.channelPath(process.pid);
    if (fs::exists(channel)) {
      (void)sendControlRequest(channel, request, kEventTimeoutMs);
    }
  }
}

// Sends "service <control>" to the process's channel. No reply within kControlTimeoutMs gives
// ServiceRequestTimeout; otherwise the reply is parsed into a service state.
Result<ServiceState> MachineRuntime::sendServiceControl(pid_t pid, std::string_view control) const {
  const auto reply = sendControlRequest(processes_.channelPath(pid),
                                        "service " + std::string(control), kControlTimeoutMs);
  if (!reply) {
    return sysError(errc::ServiceRequestTimeout);
  }
  return parseControlReply(*reply);
}

}  // namespace dw::sim
