/*
 * Checks the byte layout of the power policy structures and their round trip through fromBytes.
 * Also checks the six default user schemes, and how idleSleepOf picks the idle action and time-out
 * for the current power source.
 */
#include <gtest/gtest.h>

#include "platform/PowerPolicy.h"

namespace dw {
namespace {

// Reads a little-endian 32-bit value. The top byte is cast before the shift, so a set high bit, as
// in 0x80000001, does not land in the sign bit of a promoted int.
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

TEST(PowerPolicy, LaysFieldsOutAtThePlatformsOffsets) {
  PowerPolicy policy;
  policy.user.Revision = 1;
  policy.user.IdleDc = {PowerActionHibernate, 0x80000001, 7};
  policy.user.IdleSensitivityDc = 50;
  policy.user.MaxSleepDc = PowerSystemSleeping3;
  policy.user.VideoTimeoutAc = 1200;
  policy.user.SpindownTimeoutDc = 600;
  policy.user.ForcedThrottleDc = 100;
  policy.mach.Revision = 1;
  policy.mach.DozeS4TimeoutDc = 3600;
  policy.mach.MinThrottleDc = 9;
  policy.mach.OverThrottledDc = {PowerActionShutdownOff, 2, 3};
  const auto bytes = policy.toBytes();
  // toBytes puts the 80-byte user part first and the 64-byte machine part right after it.
  const std::span<const std::uint8_t> user(bytes.data(), 80);
  const std::span<const std::uint8_t> mach(bytes.data() + 80, 64);

  EXPECT_EQ(u32At(user, 0), 1u);
  EXPECT_EQ(u32At(user, 16), PowerActionHibernate);
  EXPECT_EQ(u32At(user, 20), 0x80000001u);
  EXPECT_EQ(u32At(user, 24), 7u);
  // This is a single byte at offset 37, not a 32-bit field.
  EXPECT_EQ(user[37], 50);
  EXPECT_EQ(u32At(user, 44), PowerSystemSleeping3);
  EXPECT_EQ(u32At(user, 56), 1200u);
  EXPECT_EQ(u32At(user, 68), 600u);
  EXPECT_EQ(user[77], 100);
  EXPECT_EQ(u32At(mach, 0), 1u);
  EXPECT_EQ(u32At(mach, 32), 3600u);
  EXPECT_EQ(mach[37], 9);
  EXPECT_EQ(u32At(mach, 52), PowerActionShutdownOff);
  EXPECT_EQ(u32At(mach, 60), 3u);

  // Decoding the whole buffer, and each part on its own, must give back every value set above.
  EXPECT_EQ(PowerPolicy::fromBytes(bytes), policy);
  EXPECT_EQ(UserPowerPolicy::fromBytes(user), policy.user);
  EXPECT_EQ(MachinePowerPolicy::fromBytes(mach), policy.mach);
}

TEST(PowerPolicy, RefusesShortBuffers) {
  // The buffer is one byte short of each part (79 < 80, and 63 < 64), so none of them decodes.
  const std::vector<std::uint8_t> bytes(79, 0);
  EXPECT_EQ(UserPowerPolicy::fromBytes(bytes), std::nullopt);
  EXPECT_EQ(MachinePowerPolicy::fromBytes(std::span(bytes).first(63)), std::nullopt);
  EXPECT_EQ(PowerPolicy::fromBytes(bytes), std::nullopt);
}

TEST(PowerPolicy, DefaultSchemesAreTheSixOfAFreshProfile) {
  const auto& schemes = defaultUserPowerSchemes();
  ASSERT_EQ(schemes.size(), 6u);
  EXPECT_EQ(schemes[0].name, "Home/Office Desk");
  EXPECT_EQ(schemes[5].name, "Max Battery");
  EXPECT_EQ(schemes[5].policy.IdleDc.Flags, 5u);
  EXPECT_EQ(schemes[5].policy.VideoTimeoutDc, 60u);
  EXPECT_EQ(schemes[3].policy.SpindownTimeoutDc, 1800u);
  for (const auto& scheme : schemes) {
    SCOPED_TRACE(scheme.name);
    EXPECT_EQ(scheme.policy.Revision, 1u);
    EXPECT_EQ(scheme.policy.IdleAc.Action, PowerActionSleep);
    EXPECT_EQ(scheme.policy.IdleDc.Action, PowerActionSleep);
    EXPECT_EQ(scheme.policy.MaxSleepAc, PowerSystemSleeping3);
    EXPECT_FALSE(scheme.description.empty());
  }
}

TEST(PowerPolicy, IdleSleepFollowsThePowerSourceInUse) {
  UserPowerPolicy policy;
  policy.IdleAc = {PowerActionSleep, 0, 0};
  policy.IdleDc = {PowerActionHibernate, 0, 0};
  policy.IdleTimeoutAc = 1800;
  policy.IdleTimeoutDc = 600;
  UserPowerPolicy never = policy;
  never.IdleTimeoutAc = 0;
  UserPowerPolicy shutsDown = policy;
  shutsDown.IdleAc.Action = PowerActionShutdownOff;
  struct Case {
    const char* name;
    // The cases hold references to the three policies above, which live longer than the loop.
    const UserPowerPolicy& policy;
    bool onBattery;
    std::optional<IdleSleep> expected;
  };
  // idleSleepOf reads the AC fields on mains and the DC fields on battery. A zero time-out, or an
  // action that is neither sleep nor hibernate, gives nothing. The flag is true for hibernate and
  // false for sleep.
  const Case cases[] = {
      {"standby on mains", policy, false, IdleSleep{1800, false}},
      {"hibernate on battery", policy, true, IdleSleep{600, true}},
      {"no time-out on mains", never, false, std::nullopt},
      {"battery unaffected by the mains time-out", never, true, IdleSleep{600, true}},
      {"an action that is no sleep", shutsDown, false, std::nullopt},
  };
  for (const auto& [name, policyOf, onBattery, expected] : cases) {
    EXPECT_EQ(idleSleepOf(policyOf, onBattery), expected) << name;
  }
}

}  // namespace
}  // namespace dw
