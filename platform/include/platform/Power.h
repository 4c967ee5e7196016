#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/PowerPolicy.h"

namespace dw {

// A power scheme as the power profile enumerates it.
struct PowerSchemeEntry {
  std::uint32_t index = 0;
  std::string name;
  std::string description;
  PowerPolicy policy;
};

// What the machine's power hardware can do (the parts of the capability record the programs use).
struct PowerCapabilities {
  bool powerButtonPresent = true;
  bool sleepButtonPresent = false;
  bool systemS1 = false;
  bool systemS2 = false;
  bool systemS3 = false;
  bool systemS4 = false;  // hibernation supported
  bool systemS5 = true;   // soft off
  bool hiberFilePresent = false;
  bool wakeOnLan = true;
};

// Execution state flags (what keeps the system and the display from idling).
namespace execution {
inline constexpr std::uint32_t SystemRequired = 0x00000001;
inline constexpr std::uint32_t DisplayRequired = 0x00000002;
inline constexpr std::uint32_t UserPresent = 0x00000004;
inline constexpr std::uint32_t AwayModeRequired = 0x00000040;
inline constexpr std::uint32_t Continuous = 0x80000000;
}  // namespace execution

// A program's standing request that keeps the machine (or its display) from idling to sleep, or
// has it run on in away mode instead of sleeping.
struct PowerRequest {
  std::string program;     // file name of the program; empty when the system does not say who
  std::uint32_t what = 0;  // SystemRequired, DisplayRequired and AwayModeRequired of execution

  bool operator==(const PowerRequest&) const = default;
};

// Power broadcast event codes delivered to programs around sleep and wake.
namespace powerEvent {
inline constexpr std::uint32_t QuerySuspend = 0;
inline constexpr std::uint32_t QuerySuspendFailed = 2;
inline constexpr std::uint32_t Suspend = 4;
inline constexpr std::uint32_t ResumeCritical = 6;
inline constexpr std::uint32_t ResumeSuspend = 7;
inline constexpr std::uint32_t BatteryLow = 9;
inline constexpr std::uint32_t PowerStatusChange = 10;
inline constexpr std::uint32_t OemEvent = 11;
inline constexpr std::uint32_t ResumeAutomatic = 18;
}  // namespace powerEvent

// The power profile: schemes of the calling thread's identity (the user's own hive under
// impersonation), kept by the system in its registry layout.
class PowerProfile {
 public:
  virtual ~PowerProfile() = default;

  virtual Result<std::vector<PowerSchemeEntry>> enumSchemes() = 0;
  virtual Result<std::uint32_t> activeScheme() = 0;
  virtual Result<PowerPolicy> readScheme(std::uint32_t index) = 0;
  // Creates or replaces the scheme. RevisionMismatch when the stored policies are of an older
  // revision; AccessDenied when the identity may not write schemes.
  virtual Result<void> writeScheme(std::uint32_t index, const std::string& name,
                                   const std::string& description, const PowerPolicy& policy) = 0;
  // Makes the scheme active for the calling identity (and applies it to the machine).
  virtual Result<void> setActiveScheme(std::uint32_t index) = 0;
  virtual bool canUserWriteSchemes() = 0;
  virtual Result<PowerCapabilities> capabilities() = 0;
  // The administrator policy (power information level 9); errors carry NTSTATUS codes.
  virtual Result<AdministratorPowerPolicy> administratorPolicy() = 0;
  virtual Result<void> setAdministratorPolicy(const AdministratorPowerPolicy& policy) = 0;
  // The system execution state (power information level 16).
  virtual Result<std::uint32_t> systemExecutionState() = 0;
  // The requests that hold the machine awake now, one per program, in program name order.
  virtual Result<std::vector<PowerRequest>> powerRequests() = 0;
  // Whether the machine runs on its battery now (a scheme's DC settings apply), not on mains.
  virtual Result<bool> runsOnBattery() = 0;
};

struct ShutdownRequest {
  bool reboot = false;
  bool force = true;  // close applications without asking
  std::uint32_t timeoutSeconds = 0;
  std::string message;
};

// Sleep, hibernation and shutdown of the machine, and the calling thread's execution state.
// Each needs the shutdown privilege enabled in the process (PrivilegeNotHeld otherwise), except
// setThreadExecutionState.
class PowerControl {
 public:
  virtual ~PowerControl() = default;

  virtual Result<void> setSuspendState(bool hibernate, bool force, bool disableWakeEvents) = 0;
  virtual Result<void> shutdown(const ShutdownRequest& request) = 0;
  // Gives the previous state.
  virtual Result<std::uint32_t> setThreadExecutionState(std::uint32_t flags) = 0;
};

// Power broadcasts as a desktop program hears them (a service hears them through its handler).
class PowerBroadcasts {
 public:
  virtual ~PowerBroadcasts() = default;

  // Calls onEvent with each broadcast's powerEvent code, on a thread of the platform's own, until
  // stopListening (or the end of this object), which waits for a call under way.
  virtual Result<void> listen(std::function<void(std::uint32_t eventCode)> onEvent) = 0;
  virtual void stopListening() = 0;
};

}  // namespace dw
