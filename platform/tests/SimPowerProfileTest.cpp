/*
 * Exercises the simulated machine's PowerProfile against its registry. It covers the default
 * schemes of a fresh machine, schemes written by hand and then read by the profile, and the
 * reverse. It also covers the revision check, which identities may write schemes or the
 * administrator policy, and capabilities taken from the machine config. Tests switch identity with
 * actAs and return to the process's own identity with revertThread, and TearDown reverts so no
 * impersonation outlives its test. A scheme's user half lies under each user's hive and its
 * machine half under LocalMachine, both keyed by the scheme index.
 */
#include "SimMachineFixture.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {
namespace {

// Path below a user's SID in the Users root. Each scheme is a numbered subkey holding Name,
// Description and Policies.
const std::string kUserPolicies = "Control Panel\\PowerCfg\\PowerPolicies";
// Path under LocalMachine whose numbered subkeys hold only the machine half of a policy, as
// Policies bytes.
const std::string kMachinePolicies =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\PowerPolicies";

// Starts from default scheme 1 and changes fields in both the user and machine halves, so
// comparing after a round trip checks both halves.
PowerPolicy samplePolicy() {
  PowerPolicy policy;
  policy.user = defaultUserPowerSchemes()[1].policy;
  policy.user.VideoTimeoutAc = 600;
  policy.user.IdleDc = {PowerActionHibernate, 0x10000001, 0};
  policy.mach.Revision = 1;
  policy.mach.MinSleepAc = PowerSystemSleeping1;
  policy.mach.DozeS4TimeoutAc = 1800;
  return policy;
}

// Copies the span from toBytes into a vector, so it can be handed to binaryValue or compared with
// a read value's binary data.
std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

class SimPowerProfileTest : public test::SimMachineTest {
 protected:
  PowerProfile& profile() { return host().powerProfile(); }
  Registry& reg() { return host().registry(); }

  // Acts as the user on this thread for the rest of the test.
  void actAs(const std::string& sid) { impersonateOnThread(machine(), sid); }
  // Runs after every test, so an assertion failing part-way through an impersonation does not
  // leave this thread acting as a user.
  void TearDown() override { revertThread(machine()); }
};

TEST_F(SimPowerProfileTest, AFreshMachineHasTheSixDefaultSchemes) {
  const auto schemes = profile().enumSchemes();
  ASSERT_TRUE(schemes.ok());
  const auto& defaults = defaultUserPowerSchemes();
  ASSERT_EQ(schemes.value().size(), defaults.size());
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    SCOPED_TRACE(defaults[i].name);
    // Schemes come back in index order, starting at 0.
    EXPECT_EQ(schemes.value()[i].index, i);
    EXPECT_EQ(schemes.value()[i].name, defaults[i].name);
    EXPECT_EQ(schemes.value()[i].description, defaults[i].description);
    EXPECT_EQ(schemes.value()[i].policy.user, defaults[i].policy);
    EXPECT_EQ(schemes.value()[i].policy.mach.Revision, 1u);
  }
  EXPECT_EQ(profile().activeScheme().value(), 0u);
  // Alice has her own hive, and she sees as many default schemes as the process identity does.
  actAs(aliceSid_);
  EXPECT_EQ(profile().enumSchemes().value().size(), defaults.size());
}

TEST_F(SimPowerProfileTest, SchemesWrittenIntoTheRegistryAreReadByTheProfile) {
  const PowerPolicy policy = samplePolicy();
  // The key path may start with a backslash; later tests give it without one.
  const std::string userKey = "\\" + aliceSid_ + "\\" + kUserPolicies + "\\7";
  const std::string machineKey = "\\" + kMachinePolicies + "\\7";
  ASSERT_TRUE(reg().createKey(RegRoot::Users, userKey).ok());
  ASSERT_TRUE(reg().writeValue(RegRoot::Users, userKey, "Name", RegValue::string("Dozewell")).ok());
  ASSERT_TRUE(
      reg().writeValue(RegRoot::Users, userKey, "Description", RegValue::string("Nights")).ok());
  ASSERT_TRUE(reg()
                  .writeValue(RegRoot::Users, userKey, "Policies",
                              RegValue::binaryValue(bytesOf(policy.user.toBytes())))
                  .ok());
  ASSERT_TRUE(reg().createKey(RegRoot::LocalMachine, machineKey).ok());
  ASSERT_TRUE(reg()
                  .writeValue(RegRoot::LocalMachine, machineKey, "Policies",
                              RegValue::binaryValue(bytesOf(policy.mach.toBytes())))
                  .ok());

  // Without impersonation the profile reads the process identity's schemes. Index 7 does not exist
  // there, so alice's hand-written key is not seen.
  EXPECT_EQ(profile().readScheme(7).error().code, errc::FileNotFound)
      << "the system account's own schemes are untouched";
  actAs(aliceSid_);
  EXPECT_EQ(profile().readScheme(7).value(), policy);
  const auto schemes = profile().enumSchemes().value();
  // The six defaults plus scheme 7, which enumerates last.
  ASSERT_EQ(schemes.size(), 7u);
  EXPECT_EQ(schemes.back().index, 7u);
  EXPECT_EQ(schemes.back().name, "Dozewell");
  EXPECT_EQ(schemes.back().description, "Nights");
  EXPECT_EQ(schemes.back().policy, policy);
}

TEST_F(SimPowerProfileTest, SchemesWrittenByTheProfileLieInTheRegistryLayout) {
  const PowerPolicy policy = samplePolicy();
  actAs(aliceSid_);
  ASSERT_TRUE(profile().writeScheme(2, "Presentation", "Slides", policy).ok());
  ASSERT_TRUE(profile().setActiveScheme(2).ok());
  // Reverting makes the checks below read alice's keys through the Users root by explicit SID. The
  // last of them reads the process's own active scheme.
  revertThread(machine());

  const std::string userKey = aliceSid_ + "\\" + kUserPolicies + "\\2";
  EXPECT_EQ(reg().readValue(RegRoot::Users, userKey, "Policies").value().binary,
            bytesOf(policy.user.toBytes()));
  EXPECT_EQ(reg().readValue(RegRoot::Users, userKey, "Description").value().text, "Slides");
  EXPECT_EQ(
      reg().readValue(RegRoot::LocalMachine, kMachinePolicies + "\\2", "Policies").value().binary,
      bytesOf(policy.mach.toBytes()));
  // The active scheme is stored per user as the decimal text of its index.
  EXPECT_EQ(
      reg()
          .readValue(RegRoot::Users, aliceSid_ + "\\Control Panel\\PowerCfg", "CurrentPowerPolicy")
          .value()
          .text,
      "2");
  EXPECT_EQ(profile().activeScheme().value(), 0u) << "the system account's choice stays";
  // Activating an index that has no scheme key fails with FileNotFound.
  EXPECT_EQ(profile().setActiveScheme(99).error().code, errc::FileNotFound);
}

TEST_F(SimPowerProfileTest, PoliciesOfAnOlderRevisionRefuseWritesUntilReset) {
  UserPowerPolicy old = defaultUserPowerSchemes()[0].policy;
  // A stored user policy with Revision 0 makes alice's writes fail until that key is gone.
  old.Revision = 0;
  const std::string oldKey = aliceSid_ + "\\" + kUserPolicies + "\\3";
  ASSERT_TRUE(reg()
                  .writeValue(RegRoot::Users, oldKey, "Policies",
                              RegValue::binaryValue(bytesOf(old.toBytes())))
                  .ok());
  actAs(aliceSid_);
  // Scheme 6 is a new index, yet the write is refused because another stored scheme of hers, index
  // 3, carries the older revision.
  EXPECT_EQ(profile().writeScheme(6, "New", "", samplePolicy()).error().code,
            errc::RevisionMismatch);
  revertThread(machine());
  // The process identity's schemes are all current, so the same write succeeds for it.
  EXPECT_TRUE(profile().writeScheme(6, "New", "", samplePolicy()).ok())
      << "other identities' schemes are current";

  ASSERT_TRUE(reg().deleteKey(RegRoot::Users, oldKey).ok());
  actAs(aliceSid_);
  EXPECT_TRUE(profile().writeScheme(6, "New", "", samplePolicy()).ok());
}

TEST_F(SimPowerProfileTest, OnlyPermittedIdentitiesWriteSchemes) {
  struct Case {
    std::string sid;
    bool permitted;
  };
  // S-1-5-18 is the identity the process has without impersonation. Alice's user entry in the
  // fixture allows scheme writes, and bob's does not.
  const Case cases[] = {{"S-1-5-18", true}, {aliceSid_, true}, {bobSid_, false}};
  for (const auto& [sid, permitted] : cases) {
    SCOPED_TRACE(sid);
    actAs(sid);
    EXPECT_EQ(profile().canUserWriteSchemes(), permitted);
    const auto written = profile().writeScheme(0, "Mine", "", samplePolicy());
    EXPECT_EQ(written.ok(), permitted);
    if (!permitted) {
      EXPECT_EQ(written.error().code, errc::AccessDenied);
    }
  }
}

TEST_F(SimPowerProfileTest, TheAdministratorPolicyIsTheSystemAccountsToChange) {
  // Only the process's own identity may set this policy. Alice gets StatusAccessDenied. The values
  // 5, 2, 0, 0, 0, 0 are rejected as an invalid parameter, while wanted, starting 2, 5, is
  // accepted.
  const AdministratorPowerPolicy wanted{2, 5, 0, 999999999, 0, 999999999};
  EXPECT_NE(profile().administratorPolicy().value(), wanted);

  actAs(aliceSid_);
  EXPECT_EQ(profile().setAdministratorPolicy(wanted).error().code, errc::StatusAccessDenied);
  revertThread(machine());
  EXPECT_EQ(profile().setAdministratorPolicy({5, 2, 0, 0, 0, 0}).error().code,
            errc::StatusInvalidParameter);
  ASSERT_TRUE(profile().setAdministratorPolicy(wanted).ok());
  // The policy persists: a separately opened host of the same machine reads it back.
  EXPECT_EQ(otherProgram()->powerProfile().administratorPolicy().value(), wanted);
}

TEST_F(SimPowerProfileTest, CapabilitiesComeFromTheMachine) {
  // The config is changed after the host was built, and capabilities still reflect it.
  ASSERT_TRUE(machine()
                  .updateConfig([](MachineConfig& c) {
                    c.power.systemS1 = false;
                    c.power.systemS3 = true;
                    c.power.systemS4 = false;
                  })
                  .ok());
  const auto caps = profile().capabilities().value();
  EXPECT_FALSE(caps.systemS1);
  EXPECT_TRUE(caps.systemS3);
  EXPECT_FALSE(caps.systemS4);
}

}  // namespace
}  // namespace dw::sim
