/*
 * Turns the system's power broadcast codes into log lines and task-engine calls, and serves the
 * console's power commands through the collaborators given to the constructor. Each command logs
 * its steps, reads the machine through the power info role, acts through the machine power role or
 * the engine, and reads or deletes the action log. The engine is shared with the task timer, so
 * actions taken here land in the same action log and session state the engine keeps. The commands
 * keep no state of their own between calls.
 */
#include "PowerEvents.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "SessionFile.h"
#include "shared/WakePackets.h"

namespace dw {
namespace {

constexpr const char* kDashLine = "-----------------------";

struct Broadcast {
  std::uint32_t code;
  const char* logLine;
};

// Only these nine codes are logged by name; the switch in PowerBroadcast also reacts to 4
// (suspending) and to 6, 7 and 18 (the three resumes), while the other codes are only logged.
constexpr std::array<Broadcast, 9> kBroadcasts{{
    {0, "--  Broadcast message:  Request for permission to suspend. --"},
    {2, "--  Broadcast message:  Suspension request denied. --"},
    {4, "--  Broadcast message:  System is suspending operation. --"},
    {6, "--  Broadcast message:  Operation resuming after critical suspension. --"},
    {7, "--  Broadcast message:  Operation resuming after suspension. --"},
    {9, "--  Broadcast message: Battery power is low. --"},
    {10, "--  Broadcast message:  Power status has changed. --"},
    {11, "--  Broadcast message:  OEM-defined event occurred. --"},
    {18, "--  Broadcast message:  Operation resuming automatically after event. --"},
}};

}  // namespace

// Text that does not parse gives 0, which events treats as every record, so "abc" returns the
// whole log.
DateTime EventsSince(std::string_view text) {
  return dateTimeFromText(text).value_or(0);
}

std::string MacAddressText(const std::array<std::uint8_t, 6>& mac) {
  // Six two-digit groups and five dashes make 17 characters, and with the terminating NUL that is
  // exactly 18, so snprintf never truncates an address.
  std::array<char, 18> text{};
  std::snprintf(text.data(), text.size(), "%2.2x-%2.2x-%2.2x-%2.2x-%2.2x-%2.2x", mac[0], mac[1],
                mac[2], mac[3], mac[4], mac[5]);
  return text.data();
}

PowerEvents::PowerEvents(Collaborators collaborators) : c_(std::move(collaborators)) {}

bool PowerEvents::PowerBroadcast(std::uint32_t eventCode) {
  const auto* known = std::find_if(kBroadcasts.begin(), kBroadcasts.end(),
                                   [&](const Broadcast& b) { return b.code == eventCode; });
  if (known == kBroadcasts.end()) {
    c_.log("-- Unknown WM_POWERBROADCAST Message received: " + std::to_string(eventCode));
    // Unknown codes are granted as well; no broadcast is ever refused.
    return true;
  }
  c_.log(known->logLine);
  switch (eventCode) {
    case 4:
      // The engine decides whether this becomes an automatic-suspend record, which depends on
      // whether the agent asked for the sleep itself.
      c_.engine.SuspendAnnounced();
      break;
    case 6:
    case 7:
    case 18:
      c_.engine.ResumeDetected();
      break;
    default:
      break;
  }
  return true;
}

SuspendStateInfo PowerEvents::suspendState() {
  c_.log("------------------------");
  c_.log("GetSuspendState starting");
  c_.log("Getting the System Execution State");
  SuspendStateInfo reply;
  // When the system cannot be asked, executionState keeps its default and canSuspend is false, and
  // CanSleep is not called because the && short-circuits.
  if (c_.powerStateQueryable) {
    const auto state = c_.info.SystemExecutionState();
    if (state.value) {
      reply.executionState = *state.value;
      c_.log("System Execution State: " + std::to_string(reply.executionState));
    } else {
      c_.log("Error getting System State: " + state.error);
    }
  }
  c_.log("Returning system state: " + std::to_string(reply.executionState));
  reply.canSuspend = c_.powerStateQueryable && c_.info.CanSleep();
  c_.log(std::string("Returning Suspend capability: ") + (reply.canSuspend ? "1" : "0"));
  c_.log("GetSuspendState Completed");
  c_.log("------------------------");
  return reply;
}

std::optional<std::string> PowerEvents::macAddress() {
  c_.log(kDashLine);
  c_.log("Getting the Mac Addresses");
  std::optional<std::string> first;
  for (const auto& mac : c_.info.MacAddresses()) {
    const auto text = MacAddressText(mac);
    c_.log("   " + text);
    // The first adapter listed is the one returned, and the others are only logged; with no
    // adapters the result is nullopt.
    if (!first) {
      first = text;
    }
  }
  c_.log("Mac Address returned");
  c_.log(kDashLine);
  return first;
}

std::string PowerEvents::wake(std::string_view macText) {
  const auto mac = StrictMacFromText(macText);
  if (!mac) {
    // Only the first 64 characters of the refused text are logged, which bounds the log line for
    // long input.
    c_.log("Wake refused: not a MAC address: " + std::string(macText.substr(0, 64)));
    return "FAIL: not a MAC address";
  }
  if (c_.network == nullptr) {
    return "FAIL: no network";
  }
  // Each of the PC's own /24 subnets once, then the limited broadcast, as the console does on its
  // own networks.
  std::vector<std::string> subnets;
  for (const auto& address : c_.network->localAddresses()) {
    const auto subnet = SubnetBroadcastOf(address);
    // Addresses in the same subnet share one broadcast address, so deduplicating sends one wake
    // per subnet rather than one per local address.
    if (std::ranges::find(subnets, subnet) == subnets.end()) {
      subnets.push_back(subnet);
    }
  }
  std::string failed;
  for (const auto& subnet : subnets) {
    if (const auto sent = SendWakeToSubnetOf(*c_.network, subnet, *mac); !sent) {
      // Each failure overwrites the previous one, so the reply names only the last send that
      // failed, but any failure at all makes the reply FAIL.
      failed = subnet + ": " + errorText(sent.error());
    }
  }
  // The limited broadcast goes out even when every subnet send failed.
  if (const auto sent = SendLimitedWakeBroadcast(*c_.network, *mac); !sent) {
    failed = std::string(kWakeBroadcastAddress) + ": " + errorText(sent.error());
  }
  c_.log("Wake sent for " + MacAddressText(*mac) + (failed.empty() ? "" : ", failed to " + failed));
  return failed.empty() ? "OK" : "FAIL: " + failed;
}

void PowerEvents::powerOff() {
  c_.log("PowerOff Command Received");
  // The action is recorded and the marker set before the shutdown call, because the process may
  // not run afterwards; at the next start the marker makes the engine record the wake-up.
  c_.engine.RecordAction(kActionRemoteShutdown);
  c_.engine.SetShutdownMarker();
  c_.power.EnableShutdownPrivilege();
  (void)c_.power.Shutdown();
  c_.log("Shutdown Initiated");
}

void PowerEvents::hibernate() {
  c_.log("Hibernate Command Received");
  // Recording first and then sleeping through SleepAfterRecording keeps the suspend announcement
  // from adding a second, automatic record for the same sleep.
  c_.engine.RecordAction(kActionRemoteHibernate);
  c_.power.EnableShutdownPrivilege();
  (void)c_.engine.SleepAfterRecording(true);
}

std::optional<std::string> PowerEvents::events(std::string_view sinceText) {
  c_.log(kDashLine);
  c_.log("Received Events Command");
  const auto since = EventsSince(sinceText);
  if (since != 0) {
    c_.log("Returning events since: " + SessionDateTimeText(since));
  } else {
    c_.log("Returning all stored events");
  }
  TActionLogReader log;
  if (!c_.actions.Load(log)) {
    c_.log("No Power Actions / Events currently stored");
    return std::nullopt;
  }
  TActionLogStreamWriter selected;
  // Both a log that cannot be loaded and a log with no record newer than since yield nullopt; only
  // the log line differs.
  if (AppendActionsSince(log, since, selected) == 0) {
    c_.log("No Power Actions / Events have occurred since " + SessionDateTimeText(since));
    return std::nullopt;
  }
  c_.log("Returning Power Actions / Events history since last request");
  const auto& bytes = selected.bytes();
  // The selected records are returned as their raw bytes packed into a string, not as readable
  // text.
  return std::string(bytes.begin(), bytes.end());
}

void PowerEvents::clearEvents() {
  c_.log("Request to clear Power Events / Actions history received");
  // A failed delete is only logged, since the command has no reply to carry it.
  if (!c_.actions.DeleteLog()) {
    c_.log("Could not delete the action log: " + c_.actions.path().string());
  }
}

}  // namespace dw
