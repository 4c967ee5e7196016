// The scheme configuration, the session look-ups and the logon sensor on a simulated PC: the
// registry bytes the simulated power profile keeps are read back and compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <asio/io_context.hpp>
#include <filesystem>
#include <memory>

#include "SchemeConfiguration.h"
#include "SchemeServices.h"
#include "SimAreas.h"
#include "TestSupport.h"
#include "shared/IniFile.h"
#include "shared/WindowsFamily.h"
#include "sim/MachineSetup.h"
#include "sim/PowerManager.h"
#include "sim/RegistryPaths.h"
#include "uIdler.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
constexpr int kToday = 2;
constexpr std::uint32_t kVideo = 1234;
constexpr std::uint32_t kIdle = 600;
constexpr std::uint32_t kHibernate = 3600;

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

// A week with today's scheme setting a few values; the rest come from the active scheme.
std::vector<std::string> weekFor(const std::string& name) {
  const auto day = std::to_string(kToday);
  IniFile ini;
  ini.writeString(day, "Name", name);
  ini.writeString(day, "Desc", name + " for the office");
  ini.writeInteger(day, "VideoTimeoutAC", kVideo);
  ini.writeInteger(day, "IdleTimeoutAC", kIdle);
  ini.writeInteger(day, "IdleActionAC", PowerActionSleep);
  ini.writeInteger(day, "HibernateTimeoutAC", kHibernate);
  return ini.lines();
}

// What the week's settings make of a policy they are read over.
PowerPolicy withWeekSettings(PowerPolicy policy) {
  policy.user.VideoTimeoutAc = kVideo;
  policy.user.IdleTimeoutAc = kIdle;
  policy.mach.DozeTimeoutAc = kIdle;
  policy.user.IdleAc.Action = PowerActionSleep;
  policy.mach.DozeS4TimeoutAc = kHibernate;
  return policy;
}

class SchemesOnSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A case may start the PC afresh.
    fs::remove_all(root_);
    log_.clear();
    sim::MachineConfig config;
    config.name = "PC";
    config.ip = "127.0.9.9";
    auto machine = sim::Machine::create(root_, config);
    ASSERT_TRUE(machine) << errorText(machine.error());
    machine_ = std::make_unique<sim::Machine>(machine.value());
    // Only a running machine starts programs, the session copy among them.
    ASSERT_TRUE(sim::PowerManager(*machine_).powerOn().empty());
    ASSERT_TRUE(sim::addUser(*machine_, "alice", true));
    ASSERT_TRUE(sim::addUser(*machine_, "bob", false));
    host_ = std::make_unique<SimAreas>(*machine_);
    if (const auto users = host_->platform().identity.processes();
        !users && users.error().code == errc::CallNotImplemented) {
      GTEST_SKIP() << "the simulated PC has no processes and users yet";
    }
    services_ = std::make_unique<SchemeServices>(
        host_->platform(), kWinXP, root_ / "dwAgent.sch", "C:\\WINDOWS\\dwAgent.exe",
        [] { return kToday; }, [this](const std::string& line) { log_.push_back(line); });
    machinePolicy0_ = machinePart(0);
  }
  void TearDown() override {
    services_.reset();
    host_.reset();
  }

  std::string sidOf(const std::string& user) {
    auto config = machine_->config();
    return config.value().findUser(user)->sid;
  }
  // Another view of the machine's registry, as a second program sees it.
  Registry& registry() {
    if (!reader_) {
      reader_ = std::make_unique<SimAreas>(*machine_);
    }
    return reader_->registry();
  }
  std::optional<RegValue> value(RegRoot root, const std::string& key, std::string_view name) {
    auto read = registry().readValue(root, key, name);
    return read ? std::optional(read.value()) : std::nullopt;
  }
  std::string userSchemeKey(const std::string& sid, std::uint32_t index) {
    return sid + "\\" + std::string(sim::regpath::kUserPowerPolicies) + "\\" +
           std::to_string(index);
  }
  MachinePowerPolicy machinePart(std::uint32_t index) {
    const auto policies =
        value(RegRoot::LocalMachine,
              std::string(sim::regpath::kMachinePowerPolicies) + "\\" + std::to_string(index),
              "Policies");
    const auto policy = policies ? MachinePowerPolicy::fromBytes(policies->binary) : std::nullopt;
    return policy.value_or(MachinePowerPolicy{});
  }
  bool logged(std::string_view line) const { return std::ranges::find(log_, line) != log_.end(); }

  TempDir folder_{"schemes-sim"};
  fs::path root_ = folder_.path() / "PC";
  std::unique_ptr<sim::Machine> machine_;
  std::unique_ptr<SimAreas> host_;
  std::unique_ptr<SimAreas> reader_;
  // Declared before the services: their logon sensor's timer must not outlive its loop.
  asio::io_context io_;
  std::unique_ptr<SchemeServices> services_;
  std::vector<std::string> log_;
  MachinePowerPolicy machinePolicy0_;
};

TEST_F(SchemesOnSimTest, ConfigSchemeInstallsForTheMachineAndTheLoggedOnUser) {
  const auto& defaults = defaultUserPowerSchemes();
  const struct {
    const char* user;  // logged on, or nobody
    bool existing;     // the machine already has a scheme of that name at index 3
  } cases[] = {{"", false}, {"alice", false}, {"bob", false}, {"alice", true}, {"bob", true}};
  for (const auto& [user, existing] : cases) {
    SCOPED_TRACE(std::string(user) + (existing ? " existing" : " new"));
    TearDown();
    SetUp();
    const std::string name = existing ? defaults[3].name : "Office Day";
    if (*user != '\0') {
      ASSERT_TRUE(sim::logonUser(*machine_, user));
    }
    services_->Schemes().configureScheme(weekFor(name));

    // The machine's view (the service account): our scheme at its index, made active.
    const std::uint32_t index = existing ? 3 : 6;
    const std::string system = std::string(sim::kSystemSid);
    const auto expected =
        withWeekSettings(PowerPolicy{.user = defaults[0].policy, .mach = machinePolicy0_});
    EXPECT_EQ(value(RegRoot::Users, userSchemeKey(system, index), "Name"), RegValue::string(name));
    EXPECT_EQ(value(RegRoot::Users, userSchemeKey(system, index), "Policies"),
              RegValue::binaryValue(bytesOf(expected.user.toBytes())));
    EXPECT_EQ(value(RegRoot::Users, system + "\\" + std::string(sim::regpath::kUserPowerCfg),
                    "CurrentPowerPolicy"),
              RegValue::string(std::to_string(index)));

    if (*user == '\0') {
      EXPECT_EQ(machinePart(index), expected.mach);
      EXPECT_TRUE(logged("Impersonation failed.  No user logged on"));
      continue;
    }
    // The user's active slot (scheme 0) now holds our scheme; its old content moved to ours. The
    // machine parts belong to the indexes, which every identity shares: ours keeps its own, so
    // that the machine's active scheme (ours, at that index) keeps the week's settings.
    const auto sid = sidOf(user);
    EXPECT_EQ(machinePart(0), expected.mach);
    EXPECT_EQ(machinePart(index), expected.mach);
    EXPECT_EQ(value(RegRoot::Users, userSchemeKey(sid, 0), "Name"), RegValue::string(name));
    EXPECT_EQ(value(RegRoot::Users, userSchemeKey(sid, 0), "Policies"),
              RegValue::binaryValue(bytesOf(expected.user.toBytes())));
    EXPECT_EQ(value(RegRoot::Users, userSchemeKey(sid, index), "Name"),
              RegValue::string(defaults[0].name));
    EXPECT_EQ(value(RegRoot::Users, sid + "\\" + std::string(sim::regpath::kUserPowerCfg),
                    "CurrentPowerPolicy"),
              RegValue::string("0"));
    EXPECT_EQ(logged("Force Installing scheme"), std::string(user) == "bob");
  }
}

TEST_F(SchemesOnSimTest, PoliciesOfAnOldRevisionAreResetOnceAndTheWriteRetried) {
  const auto sid = sidOf("alice");
  auto old = defaultUserPowerSchemes()[2].policy;
  old.Revision = 0;
  ASSERT_TRUE(registry().writeValue(RegRoot::Users, userSchemeKey(sid, 2), "Policies",
                                    RegValue::binaryValue(bytesOf(old.toBytes()))));
  ASSERT_TRUE(sim::logonUser(*machine_, "alice"));
  services_->Schemes().configureScheme(weekFor("Office Day"));
  EXPECT_EQ(std::ranges::count(log_,
                               "     >> Revision Level Error: Attempting to reset Power "
                               "Policies <<"),
            1);
  EXPECT_TRUE(logged("     2nd Attempt successful"));
  EXPECT_EQ(value(RegRoot::Users, userSchemeKey(sid, 2), "Policies"),
            RegValue::binaryValue(bytesOf(defaultUserPowerSchemes()[2].policy.toBytes())));
  EXPECT_EQ(value(RegRoot::Users, userSchemeKey(sid, 0), "Name"), RegValue::string("Office Day"));
}

TEST_F(SchemesOnSimTest, ActiveSchemeAndSchemeSettingsReplies) {
  EXPECT_EQ(services_->Schemes().activeSchemeInfo(), (SchemeName{"None", "None"}));
  services_->Schemes().configureScheme(weekFor("Office Day"));
  EXPECT_EQ(services_->Schemes().activeSchemeInfo(),
            (SchemeName{"Office Day", "Office Day for the office"}));
  const auto settings = services_->Schemes().schemeSettings("Office Day");
  ASSERT_TRUE(settings);
  const std::vector<std::string> expected = {"ID=-1", "Name=Office Day",
                                             "Desc=Office Day for the office", "Index=6",
                                             "VideoTimeoutAC=1234"};
  EXPECT_EQ(std::vector<std::string>(settings->begin(), settings->begin() + 5), expected);
  EXPECT_FALSE(services_->Schemes().schemeSettings("office day"));
}

TEST_F(SchemesOnSimTest, LoggedOnUserIsFoundThroughTheShell) {
  EXPECT_FALSE(services_->User().UserLoggedOn());
  ASSERT_TRUE(sim::logonUser(*machine_, "alice"));
  EXPECT_TRUE(services_->User().UserLoggedOn());
  EXPECT_EQ(services_->User().GetLoggedOnUserSid(), sidOf("alice"));
  ASSERT_TRUE(sim::logoffUser(*machine_));
  EXPECT_EQ(services_->User().GetLoggedOnUserSid(), std::nullopt);
}

TEST_F(SchemesOnSimTest, IdleTimeComesFromTheUsersSessionThroughTheSessionCopy) {
  const auto windows = machine_->windowsDirectory();
  ASSERT_TRUE(windows);
  fs::copy_file(DW_AGENT_PROGRAM, windows.value() / "dwAgent.exe");
  ASSERT_TRUE(sim::logonUser(*machine_, "alice"));
  constexpr std::int64_t kAnHour = 3600 * 1000;
  ASSERT_TRUE(machine_->updateConfig(
      [&](sim::MachineConfig& config) { config.session.lastInputMs -= kAnHour; }));

  const auto seconds = services_->Idle().GetUserIdleSeconds();
  // The copy ran in alice's session and left its measurement in her hive.
  const auto handedOver =
      value(RegRoot::Users, sidOf("alice") + "\\" + std::string(kAgentUserKey), kIdleValue);
  ASSERT_TRUE(handedOver);
  EXPECT_EQ(handedOver->dword, seconds);
  EXPECT_GE(seconds, 3600u);

  services_->Idle().ResetIdleTimers();
  EXPECT_LT(services_->Idle().GetUserIdleSeconds(), 3600u);
}

TEST_F(SchemesOnSimTest, LogonIsNoticedAndTheSchemeApplied) {
  services_->Schemes().SaveWeek(weekFor("Office Day"));
  ASSERT_TRUE(sim::logonUser(*machine_, "alice"));
  services_->StartLogonSensor(
      io_, [this] { services_->ApplyCorrectScheme(); }, 10, 10);
  // Checks come every 10 ms; run the loop until one has noticed the user.
  for (int i = 0; i < 100 && !logged("Logon detected"); ++i) {
    io_.run_one_for(std::chrono::seconds(1));
  }
  ASSERT_TRUE(logged("Logon detected"));
  // The sensor's own progress reaches the debug log too.
  EXPECT_TRUE(logged("LOGONSENSOR: Logon status has changed"));
  EXPECT_EQ(value(RegRoot::Users, userSchemeKey(sidOf("alice"), 0), "Name"),
            RegValue::string("Office Day"));
}

}  // namespace
}  // namespace dw
