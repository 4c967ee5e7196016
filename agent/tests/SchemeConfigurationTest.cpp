/*
 * Exercises SchemeConfiguration on fakes: weekly scheme files saved and read back, scheme
 * installation for the machine and the logged-on user, activation, and the name and settings
 * queries. The fixture seeds six default schemes at indexes 0 to 5 in both the machine store (the
 * empty identity) and one user's store. It wires them through a WindowsSchemeAdapter for XP and
 * fixes the day at 3, so the week's section for that day counts as today's. Each test reads its
 * outcome from the fake profile's stores, its write log, the fake registry and the collected log
 * lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "PlatformFakes.h"
#include "SchemeConfiguration.h"
#include "TestSupport.h"
#include "shared/IniFile.h"
#include "shared/WindowsFamily.h"

namespace dw {
namespace {

using namespace fakes;

// This is the day the configuration is told it is: a week section named "3" is today's, while "4"
// is not.
constexpr int kToday = 3;
const std::string kSid = "S-1-5-21-7-8-9-1004";

// Counts resets so tests can see that activation reset the idle timers; the idle time itself is
// always zero.
class RecordingIdle : public UserIdle {
 public:
  std::uint32_t GetUserIdleSeconds() override { return 0; }
  void ResetIdleTimers() override { ++resets; }
  int resets = 0;
};

// A week holding one scheme on the given day.
std::vector<std::string> weekWith(int day, const std::string& name, const std::string& desc) {
  // A video timeout of 1234 and an idle timeout of 600 set this scheme apart from every default,
  // whose video timeouts run from 60 to 360.
  TPowerScheme scheme;
  scheme.SetName(name);
  scheme.SetDescription(desc);
  scheme.SetVideoTimeoutAC(1234);
  scheme.SetIdleTimeoutAC(600);
  IniFile ini;
  // The section is named by the day number, so the week file gets a header such as [3].
  scheme.SaveToIniSection(ini, std::to_string(day));
  return ini.lines();
}

PowerPolicy defaultPolicy(std::uint32_t index) {
  PowerPolicy policy;
  policy.user.Revision = 1;
  // Index 0 gets 60 and index 2 gets 180, so each default can be told apart by its video timeout.
  policy.user.VideoTimeoutAc = 60 * (index + 1);
  policy.mach.Revision = 1;
  return policy;
}

class SchemeConfigurationTest : public ::testing::Test {
 protected:
  SchemeConfigurationTest() {
    // The empty identity is the machine's store and kSid is the user's; both get the same six
    // defaults.
    for (const std::string& identity : {std::string(), kSid}) {
      for (std::uint32_t i = 0; i < 6; ++i) {
        profile.store(identity).schemes[i] = {i, "Default " + std::to_string(i), "",
                                              defaultPolicy(i)};
      }
    }
    // The user's active scheme is index 1, the slot that the swap later fills with the installed
    // scheme.
    profile.store(kSid).active = 1;
  }

  // Looks up a scheme by exact name in one identity's store and returns null when none matches.
  const PowerSchemeEntry* findIn(const std::string& identity, const std::string& name) {
    for (const auto& [index, entry] : profile.store(identity).schemes) {
      if (entry.name == name) {
        return &entry;
      }
    }
    return nullptr;
  }

  TempDir temp{"schemes"};
  const std::filesystem::path folder = temp.path();
  FakeThread thread;
  FakePowerProfile profile{thread};
  FakeRegistry registry;
  NoIdentity identity;
  FakeLoggedOnUser user;
  FakeImpersonations impersonations{thread, user};
  RecordingIdle idle;
  LogLines log;
  WindowsSchemeAdapter windows{profile, registry, identity, user, kWinXP, log.sink()};
  SchemeConfiguration config{
      folder / "dwAgent.sch", [] { return kToday; }, windows, impersonations, idle, log.sink()};
};

TEST_F(SchemeConfigurationTest, AWeekFileThatCannotBeWrittenLogsOneLine) {
  // Removing the folder makes the write fail, and the error must be logged exactly once.
  std::filesystem::remove_all(folder);
  config.SaveWeek(weekWith(kToday, "Ours", "Text"));
  EXPECT_EQ(std::ranges::count(log.lines, "Error writing the weekly scheme file: " +
                                              (folder / "dwAgent.sch").string()),
            1);
}

TEST_F(SchemeConfigurationTest, WeekFileIsStoredAsSentAndReadBack) {
  std::vector<std::string> lines;
  EXPECT_FALSE(config.LoadWeek(lines));
  // A week of one empty line must round-trip as well as a real scheme.
  for (const auto& week : {std::vector<std::string>{""}, weekWith(kToday, "Ours", "Text")}) {
    config.SaveWeek(week);
    ASSERT_TRUE(config.LoadWeek(lines));
    EXPECT_EQ(lines, week);
  }
  std::ifstream file(folder / "dwAgent.sch", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  // On disk the week uses CRLF line ends, with the day's section header first, then ID=-1 and the
  // name.
  EXPECT_TRUE(text.starts_with("[3]\r\nID=-1\r\nName=Ours\r\n"));
}

TEST_F(SchemeConfigurationTest, ActiveSchemeInfoAnswersNoneForMissingOrBlankValues) {
  const struct {
    const char* label;
    std::optional<std::vector<std::string>> week;
    SchemeName reply;
  } cases[] = {
      {"no file", std::nullopt, {"None", "None"}},
      {"one empty line", std::vector<std::string>{""}, {"None", "None"}},
      {"other day only", weekWith(kToday + 1, "Ours", "Text"), {"None", "None"}},
      {"today", weekWith(kToday, "Ours", "Our text"), {"Ours", "Our text"}},
      {"blank description", weekWith(kToday, "Ours", "  "), {"Ours", "None"}},
  };
  for (const auto& [label, week, reply] : cases) {
    SCOPED_TRACE(label);
    // Each case starts with no file, so an earlier case cannot leak into the next.
    std::filesystem::remove(folder / "dwAgent.sch");
    if (week) {
      config.SaveWeek(*week);
    }
    EXPECT_EQ(config.activeSchemeInfo(), reply);
  }
}

TEST_F(SchemeConfigurationTest, ConfigForUserWhoMayWriteInstallsForUserAndMachine) {
  user.sid = kSid;
  config.configureScheme(weekWith(kToday, "Ours", "Our text"));

  // The machine's copy: a new scheme at the next index, made active.
  const auto* machine = findIn("", "Ours");
  ASSERT_NE(machine, nullptr);
  // Indexes 0 to 5 are already taken, so a new scheme lands at 6.
  EXPECT_EQ(machine->index, 6u);
  EXPECT_EQ(machine->policy.user.VideoTimeoutAc, 1234u);
  EXPECT_EQ(machine->policy.user.IdleTimeoutAc, 600u);
  // The idle timeout of 600 feeds both the user part's idle timeout and the machine part's doze
  // timeout.
  EXPECT_EQ(machine->policy.mach.DozeTimeoutAc, 600u);
  EXPECT_EQ(profile.store().active, 6u);

  // The user's copy was created at index 6, then swapped into the user's active slot.
  auto& userStore = profile.store(kSid);
  // The active index does not move; slot 1's former content goes to 6 with its user part intact.
  EXPECT_EQ(userStore.active, 1u);
  EXPECT_EQ(userStore.schemes.at(1).name, "Ours");
  EXPECT_EQ(userStore.schemes.at(1).policy.user.VideoTimeoutAc, 1234u);
  EXPECT_EQ(userStore.schemes.at(6).name, "Default 1");
  EXPECT_EQ(userStore.schemes.at(6).policy.user, defaultPolicy(1).user);
  // The machine part stays with the index, where the machine's own copy of ours shares it.
  EXPECT_EQ(userStore.schemes.at(6).policy.mach, machine->policy.mach);
  EXPECT_TRUE(log.has("User has sufficient privileges to write power schemes"));
  EXPECT_TRUE(log.has("Swapped"));
  EXPECT_TRUE(log.has("Windows Power Scheme Activated"));
  // A user who may write is served entirely through the power functions, never through the
  // registry.
  EXPECT_EQ(registry.writes, 0);
}

TEST_F(SchemeConfigurationTest, ConfigForUserWhoMayNotWriteForcesTheRegistry) {
  user.sid = kSid;
  profile.store(kSid).canWrite = false;
  config.configureScheme(weekWith(kToday, "Ours", "Our text"));
  // Without write permission the scheme goes straight into the user's hive under Users, at the
  // same index 6 the machine copy took.
  const std::string key = "\\" + kSid + std::string(kUserPoliciesKey) + "\\6";
  EXPECT_EQ(registry.get(RegRoot::Users, key, "Name"), RegValue::string("Ours"));
  EXPECT_EQ(registry.get(RegRoot::Users, key, "Description"), RegValue::string("Our text"));
  EXPECT_TRUE(log.has("This user is not permitted to write power schemes.  Reverting.."));
  EXPECT_TRUE(log.has("  Windows Power Scheme Installed ok"));
  // The user's own profile was never written through the power functions.
  for (const auto& write : profile.writeLog) {
    EXPECT_FALSE(write.starts_with(kSid)) << write;
  }
  EXPECT_NE(findIn("", "Ours"), nullptr);
}

TEST_F(SchemeConfigurationTest, ConfigWithNobodyLoggedOnWritesOnlyTheMachineCopy) {
  config.configureScheme(weekWith(kToday, "Ours", "Our text"));
  EXPECT_TRUE(log.has("No user logged on - not writing for the current user"));
  EXPECT_TRUE(log.has("Impersonation failed.  No user logged on"));
  // Without a logged-on user the user's store gets nothing, while the machine copy is still
  // installed and activated.
  EXPECT_EQ(findIn(kSid, "Ours"), nullptr);
  ASSERT_NE(findIn("", "Ours"), nullptr);
  EXPECT_EQ(profile.store().active, 6u);
}

TEST_F(SchemeConfigurationTest, ConfigOfAnExistingNameKeepsItsIndex) {
  profile.store().schemes[2].name = "Ours";
  config.configureScheme(weekWith(kToday, "Ours", "New text"));
  // Matching by name updates scheme 2 in place rather than adding a seventh scheme, and it
  // activates index 2.
  EXPECT_EQ(profile.store().schemes.size(), 6u);
  EXPECT_EQ(profile.store().schemes.at(2).description, "New text");
  EXPECT_EQ(profile.store().schemes.at(2).policy.user.VideoTimeoutAc, 1234u);
  EXPECT_EQ(profile.store().active, 2u);
  EXPECT_TRUE(log.has("  A Scheme of that name already exists - adjusting settings"));
}

TEST_F(SchemeConfigurationTest, ConfigWithoutTodaysSchemeStoresTheWeekOnly) {
  const auto week = weekWith(kToday + 1, "Ours", "Text");
  config.configureScheme(week);
  std::vector<std::string> stored;
  ASSERT_TRUE(config.LoadWeek(stored));
  EXPECT_EQ(stored, week);
  EXPECT_TRUE(log.has("No Scheme settings for today"));
  // A week without today's section is only stored, and the power profile is never written.
  EXPECT_TRUE(profile.writeLog.empty());
}

TEST_F(SchemeConfigurationTest, SwapOfTheActiveSchemeItselfWritesItUnchanged) {
  user.sid = kSid;
  const auto before = profile.store(kSid).schemes;
  // Swapping with the scheme that is already active writes it back unchanged and logs both as
  // index 1.
  config.SwapActiveSchemeForUser("Default 1");
  EXPECT_EQ(profile.store(kSid).schemes.at(1).policy, before.at(1).policy);
  EXPECT_EQ(profile.store(kSid).schemes.at(1).name, "Default 1");
  EXPECT_TRUE(log.has("Active Scheme is: Default 1 (1)"));
  EXPECT_TRUE(log.has("Our Scheme is: Default 1 (1)"));
}

TEST_F(SchemeConfigurationTest, ActivateRepliesByOutcome) {
  const struct {
    const char* label;
    std::optional<std::vector<std::string>> week;
    std::optional<std::uint32_t> activateError;
    std::string reply;
  } cases[] = {
      {"no week", std::nullopt, std::nullopt, "OK"},
      {"not in Windows", weekWith(kToday, "Unknown", ""), std::nullopt, "Not found"},
      {"refused", weekWith(kToday, "Default 4", ""), errc::AccessDenied,
       "Error Activating: " + errorText(sysError(errc::AccessDenied))},
      {"activated", weekWith(kToday, "Default 4", ""), std::nullopt, "OK"},
  };
  // The cases share one fixture, so resets accumulate: each activateScheme call resets the idle
  // timers once, whatever its reply.
  int resets = 0;
  for (const auto& [label, week, activateError, reply] : cases) {
    SCOPED_TRACE(label);
    std::filesystem::remove(folder / "dwAgent.sch");
    if (week) {
      config.SaveWeek(*week);
    }
    // Assigning nullopt clears the previous case's error before the next call.
    profile.activateError = activateError;
    EXPECT_EQ(config.activateScheme(), reply);
    EXPECT_EQ(idle.resets, ++resets);
  }
  // What remains active is the final case's activation of Default 4.
  EXPECT_EQ(profile.store().active, 4u);
  // Activation lists the schemes into the log, each as its index followed by its name.
  EXPECT_TRUE(log.has("   3) Default 3"));
}

TEST_F(SchemeConfigurationTest, SchemeNamesAsServiceOrLoggedOnUser) {
  profile.store(kSid).schemes[9] = {9, "Mine", "My text", PowerPolicy{}};
  EXPECT_EQ(config.schemeNames(false).size(), 6u);
  EXPECT_EQ(config.schemeNames(true).size(), 6u);  // nobody to impersonate
  user.sid = kSid;
  const auto names = config.schemeNames(true);
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names.back(), (SchemeName{"Mine", "My text"}));
  // Reading as the user must end with the thread's impersonation undone.
  EXPECT_TRUE(thread.identity.empty());
}

TEST_F(SchemeConfigurationTest, SchemeSettingsMatchTheNameExactly) {
  // Names match case-sensitively, so "default 2" finds nothing.
  EXPECT_FALSE(config.schemeSettings("default 2"));
  const auto lines = config.schemeSettings("Default 2");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 18u);
  EXPECT_EQ((*lines)[0], "ID=-1");
  EXPECT_EQ((*lines)[1], "Name=Default 2");
  EXPECT_EQ((*lines)[3], "Index=2");
  // The default at index 2 has a video timeout of 60 × 3 = 180.
  EXPECT_EQ((*lines)[4], "VideoTimeoutAC=180");
  EXPECT_EQ(lines->back(), "SetWPS=1");
}

}  // namespace
}  // namespace dw
