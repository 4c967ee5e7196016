#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dw {

// The system's power policy records, with the field names of the platform's documentation. Their
// stored form (registry "Policies" values, the policy buffers of the power profile calls) is the
// platform's little-endian byte layout, produced and read by toBytes()/fromBytes().

// POWER_ACTION values.
enum PowerAction : std::uint32_t {
  PowerActionNone = 0,
  PowerActionReserved = 1,
  PowerActionSleep = 2,
  PowerActionHibernate = 3,
  PowerActionShutdown = 4,
  PowerActionShutdownReset = 5,
  PowerActionShutdownOff = 6,
  PowerActionWarmEject = 7,
};

// SYSTEM_POWER_STATE values.
enum SystemPowerState : std::uint32_t {
  PowerSystemUnspecified = 0,
  PowerSystemWorking = 1,
  PowerSystemSleeping1 = 2,
  PowerSystemSleeping2 = 3,
  PowerSystemSleeping3 = 4,
  PowerSystemHibernate = 5,
  PowerSystemShutdown = 6,
  PowerSystemMaximum = 7,
};

struct PowerActionPolicy {
  std::uint32_t Action = 0;
  std::uint32_t Flags = 0;
  std::uint32_t EventCode = 0;

  bool operator==(const PowerActionPolicy&) const = default;
};

// USER_POWER_POLICY, 80 bytes stored.
struct UserPowerPolicy {
  static constexpr std::size_t kSize = 80;

  std::uint32_t Revision = 0;
  PowerActionPolicy IdleAc;
  PowerActionPolicy IdleDc;
  std::uint32_t IdleTimeoutAc = 0;
  std::uint32_t IdleTimeoutDc = 0;
  std::uint8_t IdleSensitivityAc = 0;
  std::uint8_t IdleSensitivityDc = 0;
  std::uint8_t ThrottlePolicyAc = 0;
  std::uint8_t ThrottlePolicyDc = 0;
  std::uint32_t MaxSleepAc = 0;
  std::uint32_t MaxSleepDc = 0;
  std::array<std::uint32_t, 2> Reserved{};
  std::uint32_t VideoTimeoutAc = 0;
  std::uint32_t VideoTimeoutDc = 0;
  std::uint32_t SpindownTimeoutAc = 0;
  std::uint32_t SpindownTimeoutDc = 0;
  std::uint8_t OptimizeForPowerAc = 0;
  std::uint8_t OptimizeForPowerDc = 0;
  std::uint8_t FanThrottleToleranceAc = 0;
  std::uint8_t FanThrottleToleranceDc = 0;
  std::uint8_t ForcedThrottleAc = 0;
  std::uint8_t ForcedThrottleDc = 0;

  std::array<std::uint8_t, kSize> toBytes() const;
  // Empty when the bytes are fewer than kSize; extra bytes are ignored.
  static std::optional<UserPowerPolicy> fromBytes(std::span<const std::uint8_t> bytes);

  bool operator==(const UserPowerPolicy&) const = default;
};

// MACHINE_POWER_POLICY, 64 bytes stored.
struct MachinePowerPolicy {
  static constexpr std::size_t kSize = 64;

  std::uint32_t Revision = 0;
  std::uint32_t MinSleepAc = 0;
  std::uint32_t MinSleepDc = 0;
  std::uint32_t ReducedLatencySleepAc = 0;
  std::uint32_t ReducedLatencySleepDc = 0;
  std::uint32_t DozeTimeoutAc = 0;
  std::uint32_t DozeTimeoutDc = 0;
  std::uint32_t DozeS4TimeoutAc = 0;
  std::uint32_t DozeS4TimeoutDc = 0;
  std::uint8_t MinThrottleAc = 0;
  std::uint8_t MinThrottleDc = 0;
  std::array<std::uint8_t, 2> pad1{};
  PowerActionPolicy OverThrottledAc;
  PowerActionPolicy OverThrottledDc;

  std::array<std::uint8_t, kSize> toBytes() const;
  static std::optional<MachinePowerPolicy> fromBytes(std::span<const std::uint8_t> bytes);

  bool operator==(const MachinePowerPolicy&) const = default;
};

// POWER_POLICY: the user part followed by the machine part, 144 bytes stored.
struct PowerPolicy {
  static constexpr std::size_t kSize = UserPowerPolicy::kSize + MachinePowerPolicy::kSize;

  UserPowerPolicy user;
  MachinePowerPolicy mach;

  std::array<std::uint8_t, kSize> toBytes() const;
  static std::optional<PowerPolicy> fromBytes(std::span<const std::uint8_t> bytes);

  bool operator==(const PowerPolicy&) const = default;
};

// ADMINISTRATOR_POWER_POLICY, 24 bytes stored.
struct AdministratorPowerPolicy {
  static constexpr std::size_t kSize = 24;

  std::uint32_t MinSleep = 0;
  std::uint32_t MaxSleep = 0;
  std::uint32_t MinVideoTimeout = 0;
  std::uint32_t MaxVideoTimeout = 0;
  std::uint32_t MinSpindownTimeout = 0;
  std::uint32_t MaxSpindownTimeout = 0;

  std::array<std::uint8_t, kSize> toBytes() const;
  static std::optional<AdministratorPowerPolicy> fromBytes(std::span<const std::uint8_t> bytes);

  bool operator==(const AdministratorPowerPolicy&) const = default;
};

// Where the system takes itself once its user has been idle long enough: standby or hibernation
// after the idle time-out of the power source in use.
struct IdleSleep {
  std::uint32_t seconds = 0;
  bool hibernate = false;

  bool operator==(const IdleSleep&) const = default;
};

// The idle sleep a user policy sets on mains or on battery; nothing when it never sleeps by itself
// (no time-out, or an idle action other than sleep or hibernate).
std::optional<IdleSleep> idleSleepOf(const UserPowerPolicy& policy, bool onBattery);

// One of the power schemes a fresh user profile carries: indexes 0 to 5 in order.
struct DefaultPowerScheme {
  std::string name;
  std::string description;
  UserPowerPolicy policy;
};

// The six default user power schemes (index = position).
const std::vector<DefaultPowerScheme>& defaultUserPowerSchemes();

}  // namespace dw
