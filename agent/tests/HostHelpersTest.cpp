/*
 * Tests the helpers that set up the agent on a host. GetServiceState maps the service manager's
 * answer to a number. AddFirewallException uses the firewall object and falls back to two registry
 * lists when the object reports the call as not implemented. GrantAgentAccess sets a folder's
 * access list, and Install9x copies and registers the program on the old family. Each test drives
 * a helper through gmock mocks or the in-memory fakes and judges it only by the calls, copies,
 * launches and registry writes those record.
 */
#include <gtest/gtest.h>

#include "HostHelpers.h"
#include "Install9x.h"
#include "PlatformFakes.h"
#include "PlatformMocks.h"
#include "ServiceHelpers.h"
#include "TestSupport.h"

namespace dw {
namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// The table pins the mapping: 0 with no manager, 1 when the service is not registered, 2 for any
// other query error or a stopped, paused or stopping service, 3 for running and 4 for starting.
TEST(ServiceHelpers, MapsTheManagersAnswerToTheAgentsStates) {
  struct Case {
    const char* name;
    bool available;
    Result<ServiceState> answer;
    int state;
  };
  // With no manager the query answer does not matter: even Running gives 0, so availability
  // decides before the state is read.
  const Case cases[] = {
      {"no manager", false, ServiceState::Running, 0},
      {"not registered", true, sysError(errc::ServiceDoesNotExist), 1},
      {"query failed", true, sysError(errc::AccessDenied), 2},
      {"stopped", true, ServiceState::Stopped, 2},
      {"paused", true, ServiceState::Paused, 2},
      {"stopping", true, ServiceState::StopPending, 2},
      {"running", true, ServiceState::Running, 3},
      {"starting", true, ServiceState::StartPending, 4},
  };
  for (const auto& [name, available, answer, state] : cases) {
    SCOPED_TRACE(name);
    FakeServiceControl control;
    control.available = available;
    // The answer is set up only for the name "dwAgent", so the helper must query exactly the name
    // it is given.
    ON_CALL(control.manager, queryState(std::string_view("dwAgent"))).WillByDefault(Return(answer));
    EXPECT_EQ(GetServiceState(control, "dwAgent"), state);
  }
}

// kText is the exact value the fallback is expected to store in each authorized-application list,
// under the program path as value name; kDomainList and kStandardList are those two keys.
class FirewallTest : public ::testing::Test {
 protected:
  static constexpr const char* kProgram = R"(C:\WINDOWS\dwAgent.exe)";
  static constexpr const char* kText =
      R"(C:\WINDOWS\dwAgent.exe:*:Enabled:Tollerwick Dozewell Agent)";
  static constexpr const char* kDomainList =
      R"(\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy\DomainProfile\AuthorizedApplications\List)";
  static constexpr const char* kStandardList =
      R"(\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy\StandardProfile\AuthorizedApplications\List)";

  // The family number is passed straight through: the tests expect no firewall work for families 2
  // to 5, and the firewall path for 7 and 10.
  bool add(int family) {
    return AddFirewallException(firewall_, registry_, family, kProgram,
                                "Tollerwick Dozewell Agent");
  }

  NiceMock<MockFirewall> firewall_;
  fakes::FakeRegistry registry_;
};

// Families 2 to 5 report success while touching neither the firewall object nor the registry.
TEST_F(FirewallTest, NoFirewallBeforeXp) {
  EXPECT_CALL(firewall_, addAuthorizedApplication(_)).Times(0);
  for (const int family : {2, 3, 4, 5}) {
    EXPECT_TRUE(add(family));
  }
  EXPECT_EQ(registry_.writes, 0);
  EXPECT_FALSE(registry_.keyExists(RegRoot::LocalMachine, kDomainList));
}

// When the object accepts the application with scope 0, IP version 2 and enabled set, the registry
// lists are never written.
TEST_F(FirewallTest, UsesTheFirewallObjectWhenThereIsOne) {
  EXPECT_CALL(firewall_, addAuthorizedApplication(_))
      .WillOnce([](const AuthorizedApplication& app) {
        EXPECT_EQ(app.imagePath, kProgram);
        EXPECT_EQ(app.name, "Tollerwick Dozewell Agent");
        EXPECT_EQ(app.scope, 0u);
        EXPECT_EQ(app.ipVersion, 2u);
        EXPECT_TRUE(app.enabled);
        return Result<void>();
      });
  EXPECT_TRUE(add(7));
  EXPECT_EQ(registry_.writes, 0);
  EXPECT_FALSE(registry_.keyExists(RegRoot::LocalMachine, kDomainList));
}

// The domain list already holds the exact value, so the first add writes only the standard list
// (one write). A second add finds both values in place and writes nothing more.
TEST_F(FirewallTest, FallsBackToBothRegistryListsAndLeavesAnExactValueAlone) {
  ON_CALL(firewall_, addAuthorizedApplication(_))
      .WillByDefault(Return(Result<void>(sysError(errc::CallNotImplemented))));
  registry_.set(RegRoot::LocalMachine, kDomainList, kProgram, RegValue::string(kText));
  // Seeding counted as a write, so the counter is cleared to measure only the helper.
  registry_.writes = 0;
  EXPECT_TRUE(add(7));
  EXPECT_EQ(registry_.writes, 1);
  EXPECT_EQ(registry_.get(RegRoot::LocalMachine, kStandardList, kProgram), RegValue::string(kText));
  EXPECT_TRUE(add(10));
  EXPECT_EQ(registry_.writes, 1);
}

// Either list that cannot be written makes the exception fail, not only the last one.
TEST_F(FirewallTest, FailsWhenEitherRegistryListCannotBeWritten) {
  ON_CALL(firewall_, addAuthorizedApplication(_))
      .WillByDefault(Return(Result<void>(sysError(errc::CallNotImplemented))));
  for (const auto* refused : {kDomainList, kStandardList}) {
    SCOPED_TRACE(refused);
    // failCreate holds folded paths compared against the path as given, so the leading backslash
    // must stay and only the case is lowered.
    registry_.failCreate = {toLower(refused)};
    EXPECT_FALSE(add(7));
  }
}

// With family 7 the helper sets one access list on the folder, holding entries for Users,
// Administrators and the current user in that order. With family 3 it sets no list at all and
// still reports success.
TEST(GrantAgentAccess, GivesUsersReadAndTheServiceFullAccess) {
  NiceMock<MockFiles> files;
  NiceMock<MockIdentity> identity;
  // Looking up account names fails, so the entries shown come from fixed group names and from
  // currentUserName.
  ON_CALL(identity, accountName(_)).WillByDefault(Return(Result<std::string>(sysError(1332))));
  ON_CALL(identity, currentUserName()).WillByDefault(Return("SYSTEM"));
  const TempDir temp("grant");
  const auto folder = temp.path();
  AccessList granted;
  EXPECT_CALL(files, setAccessList(std::string_view(folder.string()), _))
      .WillOnce([&granted](std::string_view, const AccessList& list) {
        granted = list;
        return Result<void>();
      });
  EXPECT_TRUE(GrantAgentAccess(files, identity, 7, folder.string()));
  EXPECT_TRUE(granted.present);
  EXPECT_EQ(granted.entries, (std::vector<AccessEntry>{{"Users", 0xA0000000, 7, true},
                                                       {"Administrators", kGenericAll, 7, true},
                                                       {"SYSTEM", kGenericAll, 7, true}}));

  EXPECT_CALL(files, setAccessList(_, _)).Times(0);
  EXPECT_TRUE(GrantAgentAccess(files, identity, 3, folder.string()));
}

// Fixture: a temporary root with a source folder (the program and two companion files) and a
// WINDOWS folder reported as the windows directory. copyFile only records "file -> destination
// folder", and each launch only records its arguments.
class Install9xTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ / "source");
    std::filesystem::create_directories(root_ / "WINDOWS");
    for (const auto* name : {"dwAgent.exe", "dwAgent.INI", "dwAgent.CFG"}) {
      writeFile(root_ / "source" / name, name);
    }
    ON_CALL(files_, windowsDirectory()).WillByDefault(Return((root_ / "WINDOWS").string()));
    // Every file reports the same version unless a test overrides it, so the installed and source
    // programs compare equal by default.
    ON_CALL(files_, fileVersion(_)).WillByDefault(Return(FileVersion{5, 3, 2, 0}));
    ON_CALL(files_, nativePath(_)).WillByDefault([](std::string_view path) {
      return Result<std::string>(std::string(path));
    });
    ON_CALL(files_, copyFile(_, _, _)).WillByDefault([this](auto from, auto to, bool) {
      copies_.push_back(std::filesystem::path(from).filename().string() + " -> " +
                        std::filesystem::path(to).parent_path().filename().string());
      return Result<void>();
    });
    // Running "/install" moves the recorded service state from not registered to stopped. Every
    // start then fails, so no process ever runs and runs_ is the only trace of a launch.
    ON_CALL(launcher_, start(_)).WillByDefault([this](const ProcessStart& start) {
      runs_.push_back(start.arguments);
      if (start.arguments == "/install") {
        state_ = ServiceState::Stopped;
      }
      return Result<std::unique_ptr<Process>>(sysError(errc::FileNotFound));
    });
    ON_CALL(control_.manager, queryState(_)).WillByDefault([this](std::string_view) {
      return state_;
    });
  }
  void install(int family) {
    Install9x(files_, control_, launcher_, family, (root_ / "source" / "dwAgent.exe").string());
  }

  TempDir temp_{"install9x"};
  std::filesystem::path root_ = temp_.path();
  NiceMock<MockFiles> files_;
  FakeServiceControl control_;
  NiceMock<MockLauncher> launcher_;
  // queryState reads this field on each call, so changes made by a test or by the launcher are
  // seen at once.
  Result<ServiceState> state_ = sysError(errc::ServiceDoesNotExist);
  std::vector<std::string> copies_;
  std::vector<std::string> runs_;
};

// For families 0, 5, 6, 7 and 10 Install9x neither copies nor launches anything.
TEST_F(Install9xTest, DoesNothingOnTheNtFamily) {
  for (const int family : {0, 5, 6, 7, 10}) {
    install(family);
  }
  EXPECT_TRUE(copies_.empty());
  EXPECT_TRUE(runs_.empty());
}

// An installed program of equal version is left in place: only the companions are copied, then
// "/install" and "/start" run in that order.
TEST_F(Install9xTest, EqualVersionCopiesOnlyTheCompanionsThenRegistersAndStarts) {
  writeFile(root_ / "WINDOWS" / "dwAgent.exe", "installed");
  install(3);
  EXPECT_EQ(copies_,
            (std::vector<std::string>{"dwAgent.INI -> WINDOWS", "dwAgent.CFG -> WINDOWS"}));
  EXPECT_EQ(runs_, (std::vector<std::string>{"/install", "/start"}));
}

TEST_F(Install9xTest, NewerVersionStopsTheRunningServiceAndReplacesTheProgram) {
  writeFile(root_ / "WINDOWS" / "dwAgent.exe", "installed");
  ON_CALL(files_, fileVersion(std::string_view((root_ / "WINDOWS" / "dwAgent.exe").string())))
      .WillByDefault(Return(FileVersion{5, 3, 1, 9}));
  state_ = ServiceState::Running;
  EXPECT_CALL(control_.manager, stopService(std::string_view("dwAgent")))
      .WillOnce(Return(ServiceState::StopPending));
  install(2);
  EXPECT_EQ(copies_.back(), "dwAgent.exe -> WINDOWS");
  EXPECT_TRUE(runs_.empty());
}

}  // namespace
}  // namespace dw
