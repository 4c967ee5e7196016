#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "sim/ProcessTable.h"
#include "sim/ServiceDatabase.h"

namespace dw::sim {

enum class PowerState { Off, On, Suspended, Hibernated, ShuttingDown };

[[nodiscard]] std::string_view powerStateName(PowerState state);
[[nodiscard]] std::optional<PowerState> parsePowerState(std::string_view name);

// What a simulated machine holds while it runs, under <root>/run: its power state, its
// processes with their control channels, and its service database.
class MachineRuntime {
 public:
  explicit MachineRuntime(std::filesystem::path root);

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] const std::filesystem::path& runFolder() const { return run_; }
  [[nodiscard]] const ProcessTable& processes() const { return processes_; }
  [[nodiscard]] ServiceDatabase& services() { return services_; }
  [[nodiscard]] const ServiceDatabase& services() const { return services_; }

  // A machine that has never been powered on is off.
  [[nodiscard]] PowerState powerState() const;
  void setPowerState(PowerState state) const;
  // Only a running machine answers on the network and to its service manager.
  [[nodiscard]] bool isOn() const { return powerState() == PowerState::On; }

  // Delivers a power broadcast (powerEvent codes) or a session change (sessionEvent codes) to
  // every program of the machine that has a control channel, the caller's own included, and
  // waits for each in turn: the event has been handled when this returns, unless a program
  // does not answer in time.
  void broadcastPowerEvent(std::uint32_t eventCode) const;
  void broadcastSessionChange(std::uint32_t eventCode) const;
  // Sends a service control ("stop", "pause", "continue", "shutdown", "interrogate") to the
  // service framework of a process; gives the state it reports. ServiceRequestTimeout when the
  // process does not answer in time.
  Result<ServiceState> sendServiceControl(pid_t pid, std::string_view control) const;

  // The lock that orders power transitions of the machine between processes.
  [[nodiscard]] std::filesystem::path powerLockFile() const { return run_ / "power.lock"; }

 private:
  void broadcast(const std::string& request) const;

  std::filesystem::path root_;
  std::filesystem::path run_;
  ProcessTable processes_;
  ServiceDatabase services_;
};

}  // namespace dw::sim
