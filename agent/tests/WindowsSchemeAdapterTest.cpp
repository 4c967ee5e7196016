/*
 * Tests WindowsSchemeAdapter, which reads and writes Windows power schemes through a power-profile
 * service and the registry, and tests NextSchemeIndex. The fixture connects the adapter to a
 * FakePowerProfile whose store holds numbered schemes, a fake registry, a logged-on-user fake
 * whose SID tests set, and a sink that collects each debug line. The family defaults to XP. The
 * tests cover the records RefreshSchemes builds, creation at the next free index with the active
 * scheme's policy, one retry after a revision mismatch, widening the admin policy, and the
 * registry layout of a scheme's user and machine parts.
 */
#include <gtest/gtest.h>

#include "PlatformFakes.h"
#include "WindowsSchemeAdapter.h"
#include "shared/WindowsFamily.h"

namespace dw {
namespace {

using fakes::FakeLoggedOnUser;
using fakes::FakePowerProfile;
using fakes::FakeRegistry;
using fakes::FakeThread;
using fakes::LogLines;
using fakes::NoIdentity;

constexpr std::string_view kSid = "S-1-5-21-100-200-300-1001";

// Makes a policy that differs per scheme: the video timeout is the given seconds and the machine
// doze value is one more, so equality checks can tell schemes apart.
PowerPolicy policyWithVideo(std::uint32_t seconds) {
  PowerPolicy policy;
  policy.user.Revision = 1;
  policy.user.VideoTimeoutAc = seconds;
  policy.mach.Revision = 1;
  policy.mach.DozeS4TimeoutAc = seconds + 1;
  return policy;
}

class AdapterTest : public ::testing::Test {
 protected:
  explicit AdapterTest(int family = kWinXP)
      : adapter(profile, registry, identity, user, family, log.sink()) {}

  void addScheme(std::uint32_t index, const std::string& name) {
    // Index i gets a video timeout of i*60. For example, index 4 gets 240 seconds, which the
    // Office check expects.
    profile.store().schemes[index] = {index, name, name + " text", policyWithVideo(index * 60)};
  }

  FakeThread thread;
  FakePowerProfile profile{thread};
  FakeRegistry registry;
  NoIdentity identity;
  FakeLoggedOnUser user;
  LogLines log;
  WindowsSchemeAdapter adapter;
};

TEST_F(AdapterTest, RefreshFillsRecordsAndActiveIndexAndNoticeRereadsIt) {
  addScheme(0, "Home");
  addScheme(4, "Office");
  profile.store().active = 4;
  TPowerSchemes schemes;
  // The list holds only the two store entries and takes the active index from the store.
  adapter.RefreshSchemes(schemes);
  ASSERT_EQ(schemes.Count(), 2);
  const auto* office = schemes.FindByName("Office");
  ASSERT_NE(office, nullptr);
  EXPECT_EQ(office->Index(), 4u);
  EXPECT_EQ(office->Description(), "Office text");
  EXPECT_EQ(office->Policy(), policyWithVideo(240));
  EXPECT_FALSE(office->Modified());
  EXPECT_EQ(schemes.ActiveIndex(), 4u);

  // Activation also updates the list's active index without another refresh.
  ASSERT_TRUE(adapter.MakeSchemeActive(*schemes.FindByName("Home")));
  EXPECT_EQ(schemes.ActiveIndex(), 0u);
  EXPECT_TRUE(log.has("     Scheme Activated OK"));
}

TEST_F(AdapterTest, FailedActivationKeepsTheErrorText) {
  TPowerScheme missing;
  missing.SetIndex(9);
  missing.SetName("Gone");
  EXPECT_FALSE(adapter.MakeSchemeActive(missing));
  // Index 9 is not in the store, so the fake fails with invalid parameter and the adapter keeps
  // that error's text.
  EXPECT_EQ(adapter.LastErrorText(), errorText(sysError(errc::InvalidParameter)));
  EXPECT_TRUE(log.has("     Failed activating scheme: 9 Error is: " + adapter.LastErrorText()));
}

TEST(NextSchemeIndex, IsOneAboveTheHighestOrZero) {
  const struct {
    std::vector<std::uint32_t> indexes;
    std::uint32_t next;
  } cases[] = {{{}, 0}, {{0, 1, 2, 3, 4, 5}, 6}, {{3, 0}, 4}, {{7}, 8}};
  // The next index is the highest plus one whatever the order: {3, 0} gives 4 and an empty list
  // gives 0, so gaps below the highest are not reused.
  for (const auto& [indexes, next] : cases) {
    TPowerSchemes schemes;
    for (const auto index : indexes) {
      auto scheme = schemes.NewScheme();
      scheme->SetIndex(index);
      schemes.Add(std::move(scheme));
    }
    EXPECT_EQ(NextSchemeIndex(schemes), next) << indexes.size();
  }
}

TEST_F(AdapterTest, CreateUsesNextIndexAndActiveSettings) {
  for (std::uint32_t i = 0; i < 6; ++i) {
    addScheme(i, "S" + std::to_string(i));
  }
  profile.store().active = 2;
  TPowerSchemes schemes;
  adapter.RefreshSchemes(schemes);
  // Six schemes take indexes 0 to 5, so the new one goes to 6 and copies the policy of active
  // scheme 2, video 120 seconds.
  ASSERT_TRUE(adapter.CreateWindowsScheme(schemes, "Ours", "Our text"));
  const auto& created = profile.store().schemes.at(6);
  EXPECT_EQ(created.name, "Ours");
  EXPECT_EQ(created.description, "Our text");
  EXPECT_EQ(created.policy, policyWithVideo(120));
  ASSERT_NE(schemes.FindByName("Ours"), nullptr);
  EXPECT_TRUE(log.has("PowerSchemes: Creating using index: 6"));
  EXPECT_TRUE(log.has("PowerSchemes: Scheme Created Successfully"));
}

TEST_F(AdapterTest, CreateRefusedWhenUserMayNotWriteAndFailedWriteStillJoinsTheList) {
  TPowerSchemes schemes;
  profile.store().canWrite = false;
  // Refused before anything is added to the list or written.
  EXPECT_FALSE(adapter.CreateWindowsScheme(schemes, "Ours", ""));
  EXPECT_TRUE(log.has("PowerSchemes: Not permitted to write power schemes - cannot create"));
  EXPECT_EQ(schemes.Count(), 0);

  profile.store().canWrite = true;
  // Two mismatches fail both the write and its retry, yet the scheme is still added to the list.
  profile.revisionMismatches = 2;
  EXPECT_FALSE(adapter.CreateWindowsScheme(schemes, "Ours", ""));
  EXPECT_EQ(schemes.Count(), 1);
  EXPECT_TRUE(log.has("PowerSchemes: Failed in CreateAsNewWindowsPowerScheme"));
}

TEST(AdapterFamilies, FamiliesWithoutSchemesCannotCreate) {
  // Neither family has power schemes, so creation stops before any write to the profile.
  for (const int family : {kWin95, kWinNT4}) {
    FakeThread thread;
    FakePowerProfile profile(thread);
    FakeRegistry registry;
    NoIdentity identity;
    FakeLoggedOnUser user;
    LogLines log;
    WindowsSchemeAdapter adapter(profile, registry, identity, user, family, log.sink());
    TPowerSchemes schemes;
    EXPECT_FALSE(adapter.CreateWindowsScheme(schemes, "Ours", ""));
    EXPECT_TRUE(log.has("PowerSchemes: OS does not support Power Schemes - Cannot create"));
    EXPECT_TRUE(profile.writeLog.empty());
  }
}

TEST_F(AdapterTest, RevisionMismatchResetsUserAndDefaultPoliciesOnceThenWritesAgain) {
  user.sid = std::string(kSid);
  const std::string userPolicies = "\\" + std::string(kSid) + std::string(kUserPoliciesKey);
  registry.set(RegRoot::Users, userPolicies + "\\9", "Name", RegValue::string("Stale"));
  // One mismatch: the first write fails, the policies are reset, and the second write succeeds,
  // giving two writes in the log.
  profile.revisionMismatches = 1;
  TPowerScheme scheme;
  scheme.SetIndex(3);
  scheme.SetName("Ours");
  ASSERT_TRUE(adapter.WriteWindowsScheme(scheme));
  EXPECT_EQ(profile.writeLog.size(), 2u);
  EXPECT_TRUE(log.has("     >> Revision Level Error: Attempting to reset Power Policies <<"));
  EXPECT_TRUE(log.has("     2nd Attempt successful"));

  const auto& defaults = defaultUserPowerSchemes();
  // The logged-on user's hive and .DEFAULT are both reset to the same defaults, with
  // CurrentPowerPolicy 0 and one numbered subkey for each default.
  for (const std::string& sid : {std::string(kSid), std::string(".DEFAULT")}) {
    SCOPED_TRACE(sid);
    const std::string cfg = "\\" + sid + std::string(kUserPowerCfgKey);
    EXPECT_EQ(registry.get(RegRoot::Users, cfg, "CurrentPowerPolicy"), RegValue::string("0"));
    const auto subKeys = registry.subKeys(RegRoot::Users, cfg + "\\PowerPolicies");
    ASSERT_TRUE(subKeys);
    EXPECT_EQ(subKeys.value(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      const auto key = cfg + "\\PowerPolicies\\" + std::to_string(i);
      EXPECT_EQ(registry.get(RegRoot::Users, key, "Name"), RegValue::string(defaults[i].name));
      const auto bytes = defaults[i].policy.toBytes();
      EXPECT_EQ(registry.get(RegRoot::Users, key, "Policies"),
                RegValue::binaryValue({bytes.begin(), bytes.end()}));
    }
  }
}

TEST_F(AdapterTest, WriteFailuresAreLoggedWithoutRetry) {
  // With two mismatches the single retry also fails; with access denied there is no retry, so only
  // one write is made.
  profile.revisionMismatches = 2;
  TPowerScheme scheme;
  EXPECT_FALSE(adapter.WriteWindowsScheme(scheme));
  EXPECT_EQ(profile.writeLog.size(), 2u);
  EXPECT_TRUE(log.has("     2nd Attempt WritePwrSchemeW Failed with error: " +
                      errorText(sysError(errc::RevisionMismatch))));

  profile.store().canWrite = false;
  profile.writeLog.clear();
  EXPECT_FALSE(adapter.WriteWindowsScheme(scheme));
  EXPECT_EQ(profile.writeLog.size(), 1u);
  EXPECT_TRUE(log.has("     WritePwrSchemeW Failed with error: " +
                      errorText(sysError(errc::AccessDenied))));
}

// The admin policy the adapter aims for; the widening test ends with the fake's policy equal to
// it.
constexpr AdministratorPowerPolicy kWanted{2, 5, 0, 999999999, 0, 999999999};

TEST_F(AdapterTest, AdminPolicyAlreadyWantedIsNotWritten) {
  profile.admin = kWanted;
  TPowerScheme scheme;
  EXPECT_TRUE(adapter.AdjustAdminPolicy(scheme));
  // The policy already matches, so nothing is written, yet the current values are still logged.
  EXPECT_EQ(profile.adminWrites, 0);
  const std::string record = "     ";
  EXPECT_TRUE(log.has(record + "           Min Sleep: Sleep1"));
  EXPECT_TRUE(log.has(record + "           Max Sleep: Hibernate"));
  EXPECT_TRUE(log.has(record + "       Video Timeout Range: 0 - 999999999"));
}

TEST_F(AdapterTest, AdminPolicyIsWidenedAndFailuresNamed) {
  const struct {
    std::optional<std::uint32_t> error;
    std::string line;
  } cases[] = {
      {errc::StatusAccessDenied,
       "     Failed to set the Admin Power Policy.  Access Denied. ErrorCode is: -1073741790"},
      {errc::StatusBufferTooSmall,
       "     Failed to set the Admin Power Policy.  Buffer is too small. ErrorCode is: "
       "-1073741789"},
      {std::nullopt, "     Successfully set the Admin Power Policy"},
  };
  // Each case starts from a narrower policy. A failure is logged with its code, the policy is read
  // again either way, and AdjustAdminPolicy still returns true.
  for (const auto& [error, line] : cases) {
    SCOPED_TRACE(line);
    profile.admin = AdministratorPowerPolicy{1, 4, 60, 600, 60, 600};
    profile.adminWriteError = error;
    log.lines.clear();
    TPowerScheme scheme;
    EXPECT_TRUE(adapter.AdjustAdminPolicy(scheme));
    EXPECT_TRUE(log.has(line));
    EXPECT_TRUE(log.has("     Reading the Admin Power Policy Again"));
  }
  // After the last case, whose write succeeds, the stored policy equals kWanted.
  EXPECT_EQ(profile.admin, kWanted);
}

TEST_F(AdapterTest, WriteToRegistryForLoggedOnUserNeedsTheSid) {
  std::string error;
  // For the logged-on user with no SID set, nothing reaches the registry and the error names the
  // missing SID.
  EXPECT_FALSE(adapter.WriteSchemeToRegistry(2, "N", "D", true, PowerPolicy{}, error));
  EXPECT_EQ(error, "Can't get the User SID");
  EXPECT_EQ(registry.writes, 0);
}

TEST_F(AdapterTest, WriteToRegistryLaysOutUserAndMachineParts) {
  user.sid = std::string(kSid);
  const auto policy = policyWithVideo(900);
  for (const bool forUser : {true, false}) {
    SCOPED_TRACE(forUser);
    std::string error;
    ASSERT_TRUE(adapter.WriteSchemeToRegistry(7, "Ours", "Our text", forUser, policy, error));
    // The user part goes under the SID in Users when forUser is set and under the current user
    // otherwise. The machine part always goes under LocalMachine at the same index.
    const RegRoot root = forUser ? RegRoot::Users : RegRoot::CurrentUser;
    const std::string key = (forUser ? "\\" + std::string(kSid) : std::string()) +
                            std::string(kUserPoliciesKey) + "\\7";
    EXPECT_EQ(registry.get(root, key, "Name"), RegValue::string("Ours"));
    EXPECT_EQ(registry.get(root, key, "Description"), RegValue::string("Our text"));
    const auto user80 = policy.user.toBytes();
    EXPECT_EQ(registry.get(root, key, "Policies"),
              RegValue::binaryValue({user80.begin(), user80.end()}));
  }
  const auto mach64 = policy.mach.toBytes();
  EXPECT_EQ(
      registry.get(RegRoot::LocalMachine, std::string(kMachinePoliciesKey) + "\\7", "Policies"),
      RegValue::binaryValue({mach64.begin(), mach64.end()}));
}

TEST_F(AdapterTest, WriteToRegistryReportsAMachineKeyThatCannotBeOpened) {
  // Stored in folded form, matching how the fake registry compares keys, so creating machine key 1
  // fails.
  registry.failCreate.insert(fakes::folded(std::string(kMachinePoliciesKey) + "\\1"));
  std::string error;
  EXPECT_FALSE(adapter.WriteSchemeToRegistry(1, "N", "D", false, PowerPolicy{}, error));
  EXPECT_EQ(error, "Error opening machine policy key");
}

}  // namespace
}  // namespace dw
