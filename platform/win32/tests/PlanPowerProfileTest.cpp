// The power plans of Windows Vista and later behind the agent's scheme operations. Wine's power
// library keeps no plans (its plan functions fail or succeed without effect), so the mapping is
// tested against a recorded table: Windows 10's three built-in plans with the values powercfg
// lists for them on a laptop of a fresh installation, answering every call as Windows does and
// recording it. The last test asks the real powrprof.dll of the PC the tests run on (Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "win32/PowerPlans.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// GUIDs of the three built-in plans, used both by the fake table and by the expectations.
constexpr GUID kBalanced = {
    0x381b4222, 0xf694, 0x41f0, {0x96, 0x85, 0xff, 0x5b, 0xb2, 0x60, 0xdf, 0x2e}};
constexpr GUID kHighPerformance = {
    0x8c5e7fda, 0xe8bf, 0x4a96, {0x9a, 0x85, 0xa6, 0xe2, 0x3a, 0x8c, 0x63, 0x5c}};
constexpr GUID kPowerSaver = {
    0xa1841308, 0x3541, 0x4fab, {0xbc, 0x81, 0xf7, 0x15, 0x56, 0xf2, 0x0b, 0x4a}};

// Gives a GUID's braced text as UTF-8, and the fake sorts plans by this text. 40 characters hold
// the 38 of a braced GUID plus its null.
std::string guidText(const GUID& guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return narrow(text);
}

// The settings the agent maps, by name, for the table and the expectations.
enum Setting { Video, Disk, Standby, Hibernate };

// Any setting GUID that is none of the first three is taken as Hibernate, so an unknown setting
// reads and writes the Hibernate slot.
Setting settingOf(const GUID& setting) {
  if (IsEqualGUID(setting, planSetting::kVideoIdle)) {
    return Video;
  }
  if (IsEqualGUID(setting, planSetting::kDiskIdle)) {
    return Disk;
  }
  return IsEqualGUID(setting, planSetting::kStandbyIdle) ? Standby : Hibernate;
}

struct Plan {
  GUID guid;
  std::wstring name;
  std::wstring description;
  std::map<std::pair<Setting, bool>, DWORD> values;  // (setting, on mains)
};

// ac and dc list display, disk, sleep and hibernate times in the order of Setting, so ac[s] is the
// mains value of setting s and dc[s] its battery value.
Plan plan(const GUID& guid, std::wstring name, std::wstring description, std::array<DWORD, 4> ac,
          std::array<DWORD, 4> dc) {
  Plan made{guid, std::move(name), std::move(description), {}};
  for (int s = Video; s <= Hibernate; ++s) {
    made.values[{static_cast<Setting>(s), true}] = ac[s];
    made.values[{static_cast<Setting>(s), false}] = dc[s];
  }
  return made;
}

// Windows 10's built-in plans (display, disk, sleep and hibernate idle times in seconds, mains
// then battery), Balanced active, enumerated as Windows does: in the order of the plans' keys,
// which is their GUIDs' text order, so that a new plan may come before older ones.
class Windows10Plans {
 public:
  Windows10Plans() {
    plans_ = {
        plan(kBalanced, L"Balanced",
             L"Automatically balances performance with energy consumption on capable hardware.",
             {600, 1200, 1800, 10800}, {300, 600, 900, 10800}),
        plan(kHighPerformance, L"High performance", L"Favors performance, but may use more energy.",
             {900, 1200, 0, 10800}, {600, 1200, 3600, 10800}),
        plan(kPowerSaver, L"Power saver",
             L"Saves energy by reducing your computer's performance "
             L"where possible.",
             {300, 1200, 900, 10800}, {120, 600, 600, 10800}),
    };
  }

  // Makes the named call answer the code from now on.
  void fail(const std::string& call, DWORD code) { failures_[call] = code; }
  // From now on mayCreate answers ERROR_ACCESS_DENIED instead of success.
  void denyCreating() { mayCreate_ = ERROR_ACCESS_DENIED; }

  // Gives the recorded calls in order. Only name, description and value writes, activation and
  // duplication are recorded; reads, enumeration and getActive are not.
  const std::vector<std::string>& calls() const { return calls_; }
  const Plan* find(const std::wstring& name) const {
    const auto found =
        std::find_if(plans_.begin(), plans_.end(), [&](const Plan& p) { return p.name == name; });
    return found == plans_.end() ? nullptr : &*found;
  }
  const GUID& active() const { return active_; }

  PowerPlanFunctions functions() {
    PowerPlanFunctions f;
    // The plans are sorted by GUID text on every call, so a copy that sorts first moves each
    // built-in plan one index later.
    f.enumerate = [this](ULONG index, GUID& guid) -> DWORD {
      if (auto code = answer("PowerEnumerate")) {
        return *code;
      }
      auto sorted = plans_;
      std::sort(sorted.begin(), sorted.end(),
                [](const Plan& a, const Plan& b) { return guidText(a.guid) < guidText(b.guid); });
      // An index past the end answers ERROR_NO_MORE_ITEMS, which ends the enumeration.
      if (index >= sorted.size()) {
        return ERROR_NO_MORE_ITEMS;
      }
      guid = sorted[index].guid;
      return ERROR_SUCCESS;
    };
    f.getActive = [this](GUID& guid) -> DWORD {
      guid = active_;
      // The active GUID is written out even when a failure code is answered.
      return answer("PowerGetActiveScheme").value_or(ERROR_SUCCESS);
    };
    f.setActive = [this](const GUID& guid) -> DWORD {
      // Each recorded call is recorded before any failure is answered, so a failing call still
      // counts in calls().
      record("PowerSetActiveScheme " + guidText(guid));
      if (auto code = answer("PowerSetActiveScheme")) {
        return *code;
      }
      active_ = guid;
      return ERROR_SUCCESS;
    };
    f.readName = [this](const GUID& guid, std::wstring& name) {
      return onPlan(guid, "PowerReadFriendlyName", [&](Plan& p) { name = p.name; });
    };
    f.readDescription = [this](const GUID& guid, std::wstring& text) {
      return onPlan(guid, "PowerReadDescription", [&](Plan& p) { text = p.description; });
    };
    f.writeName = [this](const GUID& guid, const std::wstring& name) {
      record("PowerWriteFriendlyName " + guidText(guid) + " " + narrow(name));
      return onPlan(guid, "PowerWriteFriendlyName", [&](Plan& p) { p.name = name; });
    };
    f.writeDescription = [this](const GUID& guid, const std::wstring& text) {
      record("PowerWriteDescription " + guidText(guid));
      return onPlan(guid, "PowerWriteDescription", [&](Plan& p) { p.description = text; });
    };
    f.readValue = [this](const GUID& guid, const GUID&, const GUID& setting, bool ac,
                         DWORD& value) {
      // at() throws for a pair that is missing; every plan made by plan(), or copied from one,
      // holds all eight pairs.
      return onPlan(guid, ac ? "PowerReadACValueIndex" : "PowerReadDCValueIndex", [&](Plan& p) {
        value = p.values.at({settingOf(setting), ac});
      });
    };
    f.writeValue = [this](const GUID& guid, const GUID&, const GUID& setting, bool ac,
                          DWORD value) {
      const char* call = ac ? "PowerWriteACValueIndex" : "PowerWriteDCValueIndex";
      // Recorded as the call name followed by the Setting number and the value; for example,
      // PowerWriteACValueIndex 2=1800 is a 30-minute sleep time on mains.
      record(std::string(call) + " " + std::to_string(settingOf(setting)) + "=" +
             std::to_string(value));
      return onPlan(guid, call, [&](Plan& p) { p.values[{settingOf(setting), ac}] = value; });
    };
    f.duplicate = [this](const GUID& source, GUID& copy) {
      record("PowerDuplicateScheme " + guidText(source));
      return onPlan(source, "PowerDuplicateScheme", [&](Plan& p) {
        // Sorts before the built-in plans, as any new plan may.
        copy = {0x0000d0e1, 0x0001, 0x0002, {0, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(++created_)}};
        // The copy takes the source's name, description and values, so anything the writer does
        // not rewrite stays as in the source.
        auto duplicate = p;
        duplicate.guid = copy;
        plans_.push_back(duplicate);
      });
    };
    f.mayCreate = [this] { return mayCreate_; };
    return f;
  }

 private:
  std::optional<DWORD> answer(const std::string& call) {
    const auto failure = failures_.find(call);
    // With no entry the call behaves normally; a stored code is answered every time from then on.
    return failure == failures_.end() ? std::nullopt : std::optional(failure->second);
  }
  void record(std::string call) { calls_.push_back(std::move(call)); }

  // Windows answers ERROR_FILE_NOT_FOUND for a plan it does not have.
  template <class Change>
  DWORD onPlan(const GUID& guid, const std::string& call, Change change) {
    if (auto code = answer(call)) {
      return *code;
    }
    const auto found = std::find_if(plans_.begin(), plans_.end(),
                                    [&](const Plan& p) { return IsEqualGUID(p.guid, guid); });
    if (found == plans_.end()) {
      return ERROR_FILE_NOT_FOUND;
    }
    change(*found);
    return ERROR_SUCCESS;
  }

  std::vector<Plan> plans_;
  GUID active_ = kBalanced;
  DWORD mayCreate_ = ERROR_SUCCESS;
  std::map<std::string, DWORD> failures_;
  std::vector<std::string> calls_;
  int created_ = 0;
};

class PlanPowerProfileTest : public ::testing::Test {
 protected:
  PowerProfile& profile() { return *profile_; }
  // Looks a scheme up by name in a fresh enumeration, because indices shift when plans are added;
  // a name that is not found fails the test and gives 0.
  std::uint32_t indexOf(const std::string& name) {
    const auto schemes = profile().enumSchemes();
    EXPECT_TRUE(schemes.ok()) << errorText(schemes.error());
    for (const auto& entry : schemes.valueOr({})) {
      if (entry.name == name) {
        return entry.index;
      }
    }
    ADD_FAILURE() << name << " is not enumerated";
    return 0;
  }

  Windows10Plans windows_;
  // Declared after windows_, so the fake already exists when its functions are bound; the lambdas
  // reach the fake through its this pointer.
  std::unique_ptr<PowerProfile> profile_ = makePlanPowerProfile(windows_.functions());
};

// A scheme's settings as the scheme editor makes them for standby and hibernate times.
PowerPolicy policyWith(std::uint32_t video, std::uint32_t disk, std::uint32_t action,
                       std::uint32_t idle, std::uint32_t hibernateAfter) {
  PowerPolicy policy;
  policy.user.Revision = 1;
  policy.mach.Revision = 1;
  policy.user.VideoTimeoutAc = video;
  // Battery display and disk times are half the mains ones; for example, a video time of 600 gives
  // 300 on battery.
  policy.user.VideoTimeoutDc = video / 2;
  policy.user.SpindownTimeoutAc = disk;
  policy.user.SpindownTimeoutDc = disk / 2;
  policy.user.IdleAc.Action = action;
  policy.user.IdleDc.Action = action;
  // The idle time goes into both the user's idle timeout and the machine's doze timeout, and
  // DozeS4 is the further time until hibernation.
  policy.user.IdleTimeoutAc = policy.mach.DozeTimeoutAc = idle;
  policy.user.IdleTimeoutDc = policy.mach.DozeTimeoutDc = idle;
  policy.mach.DozeS4TimeoutAc = policy.mach.DozeS4TimeoutDc = hibernateAfter;
  const bool sleeps = action != PowerActionNone;
  // MaxSleep becomes hibernate when the action hibernates or a later hibernation is set, sleep
  // state 3 when the PC only sleeps, and working when it never sleeps.
  const bool hibernates = action == PowerActionHibernate || hibernateAfter > 0;
  policy.mach.MinSleepAc = policy.mach.MinSleepDc =
      sleeps ? PowerSystemSleeping1 : PowerSystemWorking;
  policy.user.MaxSleepAc = policy.user.MaxSleepDc = !sleeps      ? PowerSystemWorking
                                                    : hibernates ? PowerSystemHibernate
                                                                 : PowerSystemSleeping3;
  return policy;
}

TEST_F(PlanPowerProfileTest, EnumeratesThePlansWithTheirTimesAsSchemeSettings) {
  const auto schemes = profile().enumSchemes();
  ASSERT_TRUE(schemes.ok()) << errorText(schemes.error());
  // Exactly three schemes, because the fake holds only the built-in plans.
  ASSERT_EQ(schemes.value().size(), 3u);
  // Index 0 is Balanced because enumeration follows the order of the plans' GUID texts.
  const auto& balanced = schemes.value()[0];
  EXPECT_EQ(balanced.index, 0u);
  EXPECT_EQ(balanced.name, "Balanced");
  EXPECT_EQ(balanced.description.rfind("Automatically balances", 0), 0u);
  // Hibernate after 3 hours of idleness is 2.5 hours of standby after the 30 minutes.
  EXPECT_EQ(balanced.policy.user.VideoTimeoutAc, 600u);
  EXPECT_EQ(balanced.policy.user.VideoTimeoutDc, 300u);
  EXPECT_EQ(balanced.policy.user.SpindownTimeoutDc, 600u);
  EXPECT_EQ(balanced.policy.user.IdleAc.Action, PowerActionSleep);
  EXPECT_EQ(balanced.policy.user.IdleTimeoutAc, 1800u);
  EXPECT_EQ(balanced.policy.mach.DozeTimeoutAc, 1800u);
  EXPECT_EQ(balanced.policy.mach.DozeS4TimeoutAc, 9000u);
  EXPECT_EQ(balanced.policy.user.IdleTimeoutDc, 900u);
  // On battery, the hibernate time of 10800 minus the sleep time of 900 leaves 9900.
  EXPECT_EQ(balanced.policy.mach.DozeS4TimeoutDc, 9900u);
  EXPECT_EQ(balanced.policy.user.MaxSleepAc, PowerSystemHibernate);
  // High performance never sleeps on mains: it hibernates after three hours.
  const auto& high = schemes.value()[1];
  EXPECT_EQ(high.name, "High performance");
  // High performance's sleep time on mains is 0, so its hibernate time becomes the idle action
  // itself: hibernate after 10800 s, with no further standby time.
  EXPECT_EQ(high.policy.user.IdleAc.Action, PowerActionHibernate);
  EXPECT_EQ(high.policy.user.IdleTimeoutAc, 10800u);
  EXPECT_EQ(high.policy.mach.DozeS4TimeoutAc, 0u);
  // The active plan is reported by its index, which is 0 for Balanced.
  EXPECT_EQ(profile().activeScheme().value(), 0u);
}

TEST_F(PlanPowerProfileTest, ANewSchemeIsACopyOfTheActivePlanThatReadsBackAsWritten) {
  struct Case {
    const char* name;
    PowerPolicy policy;
    std::vector<std::string>
        acValues;  // what the plan gets on mains: display, disk, sleep, hibernate
  };
  // For standby then hibernate, 3600 s of hibernation after 1800 s of sleep become a hibernate
  // setting of 5400 s. Hibernate only puts the idle time into the hibernate slot and 0 into the
  // sleep slot.
  const Case cases[] = {
      {"never sleeps", policyWith(900, 0, PowerActionNone, 0, 0), {"0=900", "1=0", "2=0", "3=0"}},
      {"standby only",
       policyWith(600, 1200, PowerActionSleep, 1800, 0),
       {"0=600", "1=1200", "2=1800", "3=0"}},
      {"standby, then hibernate",
       policyWith(600, 1200, PowerActionSleep, 1800, 3600),
       {"0=600", "1=1200", "2=1800", "3=5400"}},
      {"hibernate only",
       policyWith(300, 600, PowerActionHibernate, 2700, 0),
       {"0=300", "1=600", "2=0", "3=2700"}},
  };
  for (const auto& [name, policy, acValues] : cases) {
    SCOPED_TRACE(name);
    const auto before = windows_.calls().size();
    // An index equal to the number of schemes asks for a new scheme rather than the rewriting of
    // an existing one.
    const auto count = static_cast<std::uint32_t>(profile().enumSchemes().value().size());
    const auto written = profile().writeScheme(count, name, "ours", policy);
    ASSERT_TRUE(written.ok()) << errorText(written.error());

    const std::vector<std::string> calls(windows_.calls().begin() + static_cast<long>(before),
                                         windows_.calls().end());
    ASSERT_EQ(calls.size(), 11u) << "copy, name, description, four times on each source";
    EXPECT_EQ(calls[0], "PowerDuplicateScheme " + guidText(kBalanced));
    for (std::size_t i = 0; i < acValues.size(); ++i) {
      // calls[3] to calls[6] are the mains writes in Setting order, coming after the duplicate,
      // name and description calls.
      EXPECT_EQ(calls[3 + i], "PowerWriteACValueIndex " + acValues[i]);
    }
    EXPECT_TRUE(IsEqualGUID(windows_.active(), kBalanced)) << "a new plan is not made active";

    const auto index = indexOf(name);
    // Reading back gives the same policy, including the halved battery times, so the mapping holds
    // both ways for these cases.
    EXPECT_EQ(profile().readScheme(index).value(), policy);
    ASSERT_TRUE(profile().setActiveScheme(index).ok());
    EXPECT_EQ(profile().activeScheme().value(), index);
    // Balanced is made active again so that the next case copies it too.
    ASSERT_TRUE(profile().setActiveScheme(indexOf("Balanced")).ok());
  }
}

TEST_F(PlanPowerProfileTest, RewritingTheActivePlanAppliesItAgain) {
  const auto balanced = indexOf("Balanced");
  // Writing to the active plan's index rewrites that plan in place, so the Balanced plan becomes
  // Office.
  ASSERT_TRUE(
      profile()
          .writeScheme(balanced, "Office", "ours", policyWith(600, 1200, PowerActionSleep, 1800, 0))
          .ok());
  EXPECT_EQ(windows_.calls().back(), "PowerSetActiveScheme " + guidText(kBalanced))
      << "Windows applies a changed setting of the active plan only when it is set again";
  ASSERT_NE(windows_.find(L"Office"), nullptr);
  EXPECT_EQ(windows_.find(L"Balanced"), nullptr);
}

TEST_F(PlanPowerProfileTest, AFailingCallIsNamedInTheErrorAndStopsTheWrite) {
  struct Case {
    const char* call;
    DWORD code;
    std::size_t callsAfter;  // recorded calls of the write before it stopped
  };
  // callsAfter counts recorded calls. A failing enumeration stops before any call is recorded, and
  // a failing duplicate is itself recorded as 1. A failing name write follows the duplicate,
  // giving 2. The battery failure comes after the duplicate, name, description and four mains
  // writes, plus the first battery write, giving 8.
  const Case cases[] = {
      {"PowerEnumerate", ERROR_CALL_NOT_IMPLEMENTED, 0},
      {"PowerDuplicateScheme", ERROR_ACCESS_DENIED, 1},
      {"PowerWriteFriendlyName", ERROR_ACCESS_DENIED, 2},
      {"PowerWriteDCValueIndex", ERROR_INVALID_PARAMETER, 8},
  };
  for (const auto& [call, code, callsAfter] : cases) {
    SCOPED_TRACE(call);
    Windows10Plans windows;
    windows.fail(call, code);
    const auto profile = makePlanPowerProfile(windows.functions());
    // Index 3 is one past the three plans, so each case writes a new scheme.
    const auto written =
        profile->writeScheme(3, "Office", "", policyWith(600, 0, PowerActionSleep, 900, 0));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, code);
    // The message must begin with the failing call's name followed by a colon and a space.
    EXPECT_EQ(written.error().message.rfind(std::string(call) + ": ", 0), 0u)
        << written.error().message;
    EXPECT_EQ(windows.calls().size(), callsAfter);
  }
}

TEST_F(PlanPowerProfileTest, AnIdleActionWithoutAPlanSettingIsRefusedBeforeAnyChange) {
  auto policy = policyWith(600, 0, PowerActionSleep, 900, 0);
  // PowerActionShutdownOff on battery makes the write fail with ERROR_NOT_SUPPORTED before any
  // call to the fake is recorded.
  policy.user.IdleDc.Action = PowerActionShutdownOff;
  const auto written = profile().writeScheme(0, "Office", "", policy);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().code, static_cast<std::uint32_t>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(windows_.calls().empty());
}

TEST_F(PlanPowerProfileTest, WhoMayWriteSchemesIsWhoMayCreatePlans) {
  // Only mayCreate's answer changes between the two checks, so the result follows it.
  EXPECT_TRUE(profile().canUserWriteSchemes());
  windows_.denyCreating();
  EXPECT_FALSE(profile().canUserWriteSchemes());
}

// Wine's own power library: whatever it answers is passed on as it is, a failure naming the
// call; nothing is made into success.
TEST(PlanPowerProfileOnThisPc, AnswersOrNamesTheFailingCall) {
  // Uses the real power plan functions of the machine the tests run on, whose answers depend on
  // that machine, so only their form is checked.
  const auto profile = makePlanPowerProfile(loadPowerPlanFunctions());
  const auto schemes = profile->enumSchemes();
  if (!schemes) {
    // A failing enumeration must name a call whose name starts with Power.
    EXPECT_EQ(schemes.error().message.rfind("Power", 0), 0u) << schemes.error().message;
    return;
  }
  for (const auto& scheme : schemes.value()) {
    // When enumeration works, every plan must have a name that is not empty.
    EXPECT_FALSE(scheme.name.empty());
  }
}

}  // namespace
}  // namespace dw::win32
