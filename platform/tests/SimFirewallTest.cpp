/*
 * Checks that the simulated firewall records an authorized application in the registry list of the
 * profile chosen by the machine's domain. Also checks that it fails when the machine has no
 * firewall.
 */
#include "SimMachineFixture.h"

namespace dw::sim {
namespace {

// The string ends in a backslash so a profile name can be appended.
const std::string kLists =
    "SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\";

class SimFirewallTest : public test::SimMachineTest {
 protected:
  AuthorizedApplication agent() const {
    return AuthorizedApplication{(machine().root() / "C" / "WINDOWS" / "dwAgent.exe").string(),
                                 "Tollerwick Dozewell Agent"};
  }
};

TEST_F(SimFirewallTest, AddsTheApplicationToTheCurrentProfilesList) {
  struct Case {
    const char* domain;
    const char* profile;
  };
  const Case cases[] = {{"WORKGROUP", "StandardProfile"}, {"OFFICE", "DomainProfile"}};
  for (const auto& [domain, profile] : cases) {
    SCOPED_TRACE(domain);
    ASSERT_TRUE(machine().updateConfig([&](MachineConfig& c) { c.domain = domain; }).ok());
    ASSERT_TRUE(host().firewall().addAuthorizedApplication(agent()).ok());
    // The value is named by the Windows form of the host path that agent() gives. It holds the
    // path, *, Enabled and the display name, joined by colons.
    const std::string list = kLists + profile + "\\AuthorizedApplications\\List";
    EXPECT_EQ(host()
                  .registry()
                  .readValue(RegRoot::LocalMachine, list, "C:\\WINDOWS\\dwAgent.exe")
                  .value()
                  .text,
              "C:\\WINDOWS\\dwAgent.exe:*:Enabled:Tollerwick Dozewell Agent");
  }
}

TEST_F(SimFirewallTest, AMachineWithoutTheFirewallHasNoAutomationObject) {
  // Turning the firewall off in the config makes creating the object fail with this code.
  ASSERT_TRUE(machine().updateConfig([](MachineConfig& c) { c.firewall = false; }).ok());
  const auto added = host().firewall().addAuthorizedApplication(agent());
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error().code, 0x80040154u);
}

}  // namespace
}  // namespace dw::sim
