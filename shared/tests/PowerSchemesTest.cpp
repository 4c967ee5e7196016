/*
 * Checks the power-scheme record: how it maps Windows power policy fields, the seven action flags
 * it keeps, its copy rules, the standby and hibernate adjustment, and its INI form.
 * FakeActivePolicy supplies the active Windows policy that loading starts from and counts how
 * often it is asked. Loading reads a day's section and its "N Tasks" section from a week's lines
 * on top of that policy. Saving writes the same keys back, and Describe renders the record for the
 * log. The last tests cover the list of records: lookup, removal, log forwarding and rereading the
 * active index after activation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shared/IniFile.h"
#include "shared/uPowerSchemes.h"

namespace dw {
namespace {

using F = PowerActionFlag;

// Returns whatever policy holds, with nullopt standing for an unreadable active scheme, and counts
// every call in reads.
class FakeActivePolicy : public ActivePolicySource {
 public:
  std::optional<PowerPolicy> readActivePolicy() override {
    ++reads;
    return policy;
  }

  std::optional<PowerPolicy> policy;
  int reads = 0;
};

// An active Windows scheme whose every setting differs from a new record's.
PowerPolicy activePolicy() {
  // Value-initialised, so every field not set below is zero.
  PowerPolicy policy{};
  policy.user.Revision = 1;
  policy.user.IdleAc = {2, 0x00000001, 0};
  // 0x08000002 carries one bit outside the named seven; the loading tests expect only 0x00000002
  // to survive.
  policy.user.IdleDc = {3, 0x08000002, 0};
  policy.user.IdleTimeoutAc = 1200;
  policy.user.IdleTimeoutDc = 300;
  policy.user.MaxSleepAc = 4;
  policy.user.VideoTimeoutAc = 900;
  policy.user.VideoTimeoutDc = 120;
  policy.user.SpindownTimeoutAc = 1800;
  policy.user.SpindownTimeoutDc = 600;
  policy.user.ForcedThrottleAc = 100;
  policy.mach.MinSleepAc = 2;
  policy.mach.DozeTimeoutAc = 1200;
  policy.mach.DozeTimeoutDc = 300;
  policy.mach.DozeS4TimeoutAc = 3600;
  policy.mach.DozeS4TimeoutDc = 60;
  return policy;
}

// Appends a task whose SchemeID is the scheme's ID at the time of the call, with idle always 15.
void addTask(TPowerScheme& scheme, std::int32_t id, std::uint8_t type, std::int32_t offset,
             const char* info, bool repeat) {
  auto& task = scheme.Tasks().AddTask();
  task.SetTaskID(id);
  task.SetSchemeID(scheme.ID());
  task.SetTaskType(type);
  task.SetOffset(offset);
  task.SetIdle(15);
  task.SetTaskInfo(info);
  task.SetRepeat(repeat);
}

// The kept bits form the mask 0xF0000007: Critical 0x80000000, DisableWakes 0x40000000,
// LockConsole 0x20000000, LightestFirst 0x10000000, QueryAllowed 0x1, UIAllowed 0x2 and
// OverrideApps 0x4. Converting back gives the input masked, so 0x0800F0F2 keeps only 0x2 and
// 0x00000008 keeps nothing.
TEST(PowerActionFlags, KeepOnlyTheSevenNamedBits) {
  struct Case {
    std::uint32_t value;
    PowerActionFlags flags;
  };
  const Case cases[] = {
      {0x00000000, {}},
      {0x80000004, {F::Critical, F::OverrideApps}},
      {0x00000008, {}},
      {0xFFFFFFFF,
       {F::Critical, F::DisableWakes, F::LightestFirst, F::LockConsole, F::OverrideApps,
        F::QueryAllowed, F::UIAllowed}},
      {0x40000000, {F::DisableWakes}},
      {0x10000000, {F::LightestFirst}},
      {0x20000000, {F::LockConsole}},
      {0x00000001, {F::QueryAllowed}},
      {0x0800F0F2, {F::UIAllowed}},
  };
  for (const auto& [value, flags] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(powerActionFlagsFromValue(value), flags);
    EXPECT_EQ(powerActionFlagsToValue(flags), value & 0xF0000007U);
  }
  PowerActionFlags flags{F::Critical};
  flags.erase(F::Critical);
  EXPECT_TRUE(flags.empty());
}

// Setters mark the record modified only when the value changes, which is why the first three calls
// leave it unmodified. The AC idle timeout is also copied into the machine doze timeout, and the
// DC one likewise.
TEST(PowerScheme, SettersMarkModifiedAndIdleTimeoutSetsTheDozeTimeout) {
  TPowerScheme scheme;
  scheme.SetIdleTimeoutAC(0);
  scheme.SetName("");
  scheme.SetSetWPS(true);
  EXPECT_FALSE(scheme.Modified());

  scheme.SetIdleTimeoutAC(600);
  EXPECT_TRUE(scheme.Modified());
  EXPECT_EQ(scheme.Policy().user.IdleTimeoutAc, 600U);
  EXPECT_EQ(scheme.Policy().mach.DozeTimeoutAc, 600U);
  scheme.SetIdleTimeoutDC(120);
  EXPECT_EQ(scheme.Policy().mach.DozeTimeoutDc, 120U);

  scheme.SetModified(false);
  scheme.SetIdleActionFlagsAC({F::Critical, F::OverrideApps});
  EXPECT_TRUE(scheme.Modified());
  // The flag set is stored as its bit value, so Critical plus OverrideApps gives 0x80000004.
  EXPECT_EQ(scheme.Policy().user.IdleAc.Flags, 0x80000004U);

  scheme.SetModified(false);
  // Setting a policy equal to the current one does not count as a change.
  scheme.SetPolicy(scheme.Policy());
  EXPECT_FALSE(scheme.Modified());
  scheme.SetPolicy(activePolicy());
  EXPECT_TRUE(scheme.Modified());
}

// CopyFrom lets hibernate win over suspend and shutdown, and suspend win over shutdown, so the
// copy has at most one automatic action on. A single action, or none, passes through unchanged.
TEST(PowerScheme, KeepsAtMostOneAutomaticAction) {
  struct Case {
    bool suspend, shutdown, hibernate;
    bool wantSuspend, wantShutdown, wantHibernate;
  };
  const Case cases[] = {
      {true, true, false, true, false, false},  {true, false, true, false, false, true},
      {false, true, true, false, false, true},  {true, true, true, false, false, true},
      {false, true, false, false, true, false}, {false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.suspend << c.shutdown << c.hibernate);
    TPowerScheme source;
    source.SetAutoSuspend(c.suspend);
    source.SetAutoShutdown(c.shutdown);
    source.SetAutoHibernate(c.hibernate);
    TPowerScheme copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.AutoSuspend(), c.wantSuspend);
    EXPECT_EQ(copy.AutoShutdown(), c.wantShutdown);
    EXPECT_EQ(copy.AutoHibernate(), c.wantHibernate);
  }
}

// CopyFrom takes every value and copies the tasks with their own modified flags, while marking the
// record itself modified. Copying a source the record already equals leaves it unmodified.
TEST(PowerScheme, CopyFromTakesEveryValueAndTheTasks) {
  TPowerScheme source;
  source.SetID(12);
  source.SetRevision(4);
  source.SetIndex(7);
  source.SetName("Night");
  source.SetDescription("Lights out");
  source.SetPolicy(activePolicy());
  source.SetSetWPS(false);
  source.SetOnceOnly(false);
  source.SetOverrideAfter(1200);
  source.SetUserIdle(30);
  addTask(source, 3, 1, 1320, "late", true);
  // Cleared so the check on the copy shows the task's flag was carried over rather than set.
  source.Tasks().Item(0)->SetModified(false);

  TPowerScheme copy;
  copy.CopyFrom(source);
  EXPECT_TRUE(copy.Modified());
  EXPECT_EQ(copy.ID(), 12);
  EXPECT_EQ(copy.Revision(), 4);
  EXPECT_EQ(copy.Index(), 7U);
  EXPECT_EQ(copy.Name(), "Night");
  EXPECT_EQ(copy.Description(), "Lights out");
  EXPECT_EQ(copy.Policy(), activePolicy());
  EXPECT_FALSE(copy.SetWPS());
  EXPECT_FALSE(copy.OnceOnly());
  EXPECT_EQ(copy.OverrideAfter(), 1200);
  EXPECT_EQ(copy.UserIdle(), 30);
  ASSERT_EQ(copy.Tasks().Count(), 1);
  EXPECT_EQ(copy.Tasks().Item(0)->Offset(), 1320);
  EXPECT_FALSE(copy.Tasks().Item(0)->Modified());

  TPowerScheme same;
  same.CopyFrom(source);
  same.SetModified(false);
  same.CopyFrom(source);
  EXPECT_FALSE(same.Modified());
}

// Columns: standby and hibernate seconds in, then the expected lightest and deepest sleep states,
// idle action, idle timeout and stored hibernate timeout. With both set, a later hibernate is
// stored as its offset after standby (1800 - 600 = 1200), while an earlier one (300) is kept as
// is. With neither set, both sleep states become 1 and the idle settings are zero.
TEST(PowerScheme, StandbyAndHibernateAdjustment) {
  struct Case {
    std::uint32_t standby, hibernate;
    std::uint32_t lightest, deepest;
    std::int32_t action;
    std::uint32_t idle, hibernateTimeout;
    const char* logLine;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 0, 0, 0, "No Hibernate and No Standby Time set"},
      {600, 0, 2, 4, 2, 600, 0, "No Hibernate Time Specified - Setting Idle action to Standby"},
      {600, 1800, 2, 5, 2, 600, 1200,
       "Both Standby and Hibernate Time Specified - Adjusting the offsets"},
      {600, 300, 2, 5, 2, 600, 300,
       "Both Standby and Hibernate Time Specified - Adjusting the offsets"},
      {0, 900, 2, 5, 3, 900, 0, "No Standby Time Specified - Setting Idle action to Hibernate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.standby << "/" << c.hibernate);
    std::vector<std::string> logged;
    TPowerScheme scheme;
    scheme.SetPolicy(activePolicy());
    // Log lines are captured so the framing around each case's message can be compared.
    scheme.SetLogCallback([&](const std::string& line) { logged.push_back(line); });

    scheme.SetStandbyHibernateAC(c.standby, c.hibernate);
    const auto& policy = scheme.Policy();
    EXPECT_EQ(policy.mach.MinSleepAc, c.lightest);
    EXPECT_EQ(policy.user.MaxSleepAc, c.deepest);
    EXPECT_EQ(scheme.IdleActionAC(), c.action);
    EXPECT_EQ(policy.user.IdleTimeoutAc, c.idle);
    EXPECT_EQ(policy.mach.DozeTimeoutAc, c.idle);
    EXPECT_EQ(scheme.HibernateTimeoutAC(), c.hibernateTimeout);
    // The AC adjustment logs a three-line block: a banner, the case's message and a rule of 68
    // equals signs, each indented by five spaces.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "     =============== Adjusting AC settings to match CPL structure "
                          "===================",
                          std::string("     ") + c.logLine, "     " + std::string(68, '=')}));

    logged.clear();
    // The DC variant applies the same table to the DC fields but logs nothing.
    scheme.SetStandbyHibernateDC(c.standby, c.hibernate);
    EXPECT_EQ(policy.mach.MinSleepDc, c.lightest);
    EXPECT_EQ(policy.user.MaxSleepDc, c.deepest);
    EXPECT_EQ(scheme.IdleActionDC(), c.action);
    EXPECT_EQ(policy.user.IdleTimeoutDc, c.idle);
    EXPECT_EQ(policy.mach.DozeTimeoutDc, c.idle);
    EXPECT_EQ(scheme.HibernateTimeoutDC(), c.hibernateTimeout);
    EXPECT_TRUE(logged.empty());
  }
}

// Saving replaces the whole section, so the stale key disappears. 32-bit values are written as
// signed numbers: a DC video timeout of 0xFFFFFFFF becomes -1, and the AC flags 0x80000004 become
// -2147483644. The DC flags come out as 2, the named bit of 0x08000002. Tasks go to a separate "N
// Tasks" section with keys prefixed "Task i".
TEST(PowerScheme, WritesTheIniSection) {
  TPowerScheme scheme;
  scheme.SetID(5);
  scheme.SetName("Office");
  scheme.SetDescription("Weekday = work");
  scheme.SetIndex(3);
  scheme.SetPolicy(activePolicy());
  scheme.SetVideoTimeoutDC(0xFFFFFFFF);
  scheme.SetRevision(2);
  scheme.SetIdleActionFlagsAC({F::Critical, F::OverrideApps});
  addTask(scheme, 9, 0, 1200, "", false);

  IniFile ini;
  ini.writeString("3", "Stale", "x");
  scheme.SaveToIniSection(ini, "3");
  EXPECT_EQ(ini.lines(), (std::vector<std::string>{
                             "[3]",
                             "ID=5",
                             "Name=Office",
                             "Desc=Weekday = work",
                             "Index=3",
                             "VideoTimeoutAC=900",
                             "VideoTimeoutDC=-1",
                             "SpinDownTimeoutAC=1800",
                             "SpinDownTimeoutDC=600",
                             "IdleActionAC=2",
                             "IdleActionDC=3",
                             "IdleTimeoutAC=1200",
                             "IdleTimeoutDC=300",
                             "HibernateTimeoutAC=3600",
                             "HibernateTimeoutDC=60",
                             "Revision=2",
                             "IdleActionFlagsAC=-2147483644",
                             "IdleActionFlagsDC=2",
                             "SetWPS=1",
                             "",
                             "[3 Tasks]",
                             "Task 0 TaskID=9",
                             "Task 0 SchemeID=5",
                             "Task 0 TaskType=0",
                             "Task 0 Offset=1200",
                             "Task 0 Idle=15",
                             "Task 0 TaskInfo=",
                             "Task 0 Repeat=0",
                             "",
                         }));

  // Written again without tasks, the old tasks section goes.
  scheme.Tasks().Clear();
  scheme.SaveToIniSection(ini, "3");
  // Only the main section remains; the tasks section from the first save is gone.
  EXPECT_EQ(ini.sectionNames(), std::vector<std::string>{"3"});
}

// Each test starts with activePolicy() as the active scheme and keeps every log line from the
// record in logged_.
class LoadingScheme : public ::testing::Test {
 protected:
  void SetUp() override {
    active_.policy = activePolicy();
    scheme_.SetLogCallback([this](const std::string& line) { logged_.push_back(line); });
  }

  FakeActivePolicy active_;
  TPowerScheme scheme_;
  std::vector<std::string> logged_;
};

// Day 2 reads section "2" for values and "2 Tasks" for tasks, and a tasks section without Task
// keys adds no task. A load alone does not mark the record modified. The log shows the order:
// active scheme, then section, then tasks.
TEST_F(LoadingScheme, SectionWithOnlyANameKeepsTheActiveSettings) {
  const auto ini = IniFile::fromText("[2]\nName=Lunch\n[2 Tasks]\nUnrelated=1\n");
  scheme_.LoadDayFromWeek(ini.lines(), 2, active_);
  EXPECT_EQ(scheme_.Name(), "Lunch");
  // Flags outside the named seven are dropped even when they come from Windows.
  auto expected = activePolicy();
  expected.user.IdleDc.Flags = 0x00000002;
  EXPECT_EQ(scheme_.Policy(), expected);
  EXPECT_TRUE(scheme_.SetWPS());
  EXPECT_EQ(scheme_.Tasks().Count(), 0);
  EXPECT_FALSE(scheme_.Modified());
  EXPECT_EQ(logged_, (std::vector<std::string>{
                         "     === LoadFromIniSection ===",
                         "     Loading the active scheme settings",
                         "     Loading settings from section: 2",
                         "     Loading tasks from section: 2 Tasks",
                         "     === LoadFromIniSection ===",
                     }));
}

// The section name matches regardless of case, so "x" finds [X]. ID, Revision and Name are not
// taken from a section load and stay -1, 0 and empty. The unparseable SpinDownTimeoutAC=abc keeps
// the active 1800, and -1 reads back as 0xFFFFFFFF. Flags 8 contain no named bit, so the DC set is
// empty.
TEST_F(LoadingScheme, SectionValuesOverrideTheActiveScheme) {
  const auto ini = IniFile::fromText(
      "[X]\n"
      "ID=44\nRevision=9\nName=Ignored by a section load\n"
      "VideoTimeoutAC=60\nVideoTimeoutDC=-1\nSpinDownTimeoutAC=abc\n"
      "IdleActionAC=0\nIdleTimeoutAC=600\nHibernateTimeoutDC=7200\n"
      "IdleActionFlagsAC=-2147483644\nIdleActionFlagsDC=8\nSetWPS=0\n");
  scheme_.LoadFromIniSection(ini, "x", active_);
  EXPECT_EQ(scheme_.ID(), -1);
  EXPECT_EQ(scheme_.Revision(), 0);
  EXPECT_EQ(scheme_.Name(), "");
  EXPECT_EQ(scheme_.VideoTimeoutAC(), 60U);
  EXPECT_EQ(scheme_.VideoTimeoutDC(), 0xFFFFFFFFU);
  EXPECT_EQ(scheme_.SpinDownTimeoutAC(), 1800U);
  EXPECT_EQ(scheme_.IdleActionAC(), 0);
  EXPECT_EQ(scheme_.Policy().user.IdleTimeoutAc, 600U);
  EXPECT_EQ(scheme_.Policy().mach.DozeTimeoutAc, 600U);
  EXPECT_EQ(scheme_.HibernateTimeoutDC(), 7200U);
  EXPECT_EQ(scheme_.IdleActionFlagsAC(), (PowerActionFlags{F::Critical, F::OverrideApps}));
  EXPECT_TRUE(scheme_.IdleActionFlagsDC().empty());
  EXPECT_FALSE(scheme_.SetWPS());
  EXPECT_FALSE(scheme_.Modified());
}

// When the active scheme cannot be read, the policy the record already had stays as the base.
// First that is the all-zero default; then it is activePolicy(), set by hand, whose
// SpindownTimeoutAc of 1800 survives. The two loads made two reads.
TEST_F(LoadingScheme, UnreadableActiveSchemeKeepsThePolicyItHad) {
  active_.policy.reset();
  const auto ini = IniFile::fromText("[1]\nName=Day\nVideoTimeoutAC=60\n");
  scheme_.LoadDayFromWeek(ini.lines(), 1, active_);
  PowerPolicy expected{};
  expected.user.VideoTimeoutAc = 60;
  EXPECT_EQ(scheme_.Policy(), expected);

  scheme_.SetPolicy(activePolicy());
  scheme_.LoadDayFromWeek(ini.lines(), 1, active_);
  EXPECT_EQ(scheme_.Policy().user.SpindownTimeoutAc, 1800U);
  EXPECT_EQ(active_.reads, 2);
}

// Days without a section, including 0, 7 and out-of-range values, load an empty name instead of
// failing.
TEST_F(LoadingScheme, MissingDayGivesAnEmptyName) {
  const auto ini = IniFile::fromText("[1]\nName=Monday\n");
  for (const int day : {0, 2, 7, 8, -1}) {
    SCOPED_TRACE(day);
    TPowerScheme scheme;
    scheme.LoadDayFromWeek(ini.lines(), day, active_);
    EXPECT_EQ(scheme.Name(), "");
  }
  // A week sent without any scheme is stored as one empty line.
  TPowerScheme none;
  none.LoadDayFromWeek({""}, 1, active_);
  EXPECT_EQ(none.Name(), "");
  EXPECT_EQ(none.Tasks().Count(), 0);
}

TEST(WeeklySchemeFile, ArbitraryTextNeverBreaksTheDayLookup) {
  // Pieces of real week files shuffled into nonsense, with a fixed seed so failures repeat.
  const std::vector<std::string> pieces = {"[",
                                           "]",
                                           "=",
                                           ";",
                                           "\n",
                                           "\r\n",
                                           " ",
                                           "1",
                                           "3 Tasks",
                                           "Name",
                                           "Task 0 TaskID",
                                           "Task 1 Offset",
                                           "Task 0 TaskType",
                                           "-2147483648",
                                           "4294967296",
                                           "0x",
                                           "IdleTimeoutAC",
                                           "IdleActionFlagsDC",
                                           "SetWPS",
                                           "\xff",
                                           std::string(1, '\0')};
  std::mt19937 random(20261213);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  FakeActivePolicy active;
  active.policy = activePolicy();
  // Runs 300 rounds of 60 random pieces, each looked up for all seven days. The only requirement
  // is that loading copes and Describe still produces lines.
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
      text += pieces[pick(random)];
    }
    SCOPED_TRACE(text);
    const auto lines = IniFile::fromText(text).lines();
    for (int day = 1; day <= 7; ++day) {
      TPowerScheme scheme;
      scheme.LoadDayFromWeek(lines, day, active);
      std::vector<std::string> description;
      scheme.Describe(description);
      EXPECT_FALSE(description.empty());
    }
  }
}

// Days are numbered 1 to 7 and map to week[day - 1]. Null days get no section, and only records
// with tasks get an "N Tasks" section, which is why day 3 has none.
TEST(WeeklySchemeFile, RoundTripsEveryDay) {
  TPowerScheme office;
  office.SetID(1);
  office.SetName("Office");
  office.SetDescription("Weekdays");
  office.SetIndex(6);
  office.SetPolicy(activePolicy());
  office.SetStandbyHibernateAC(600, 1800);
  addTask(office, 10, 1, 1200, "evening", true);
  addTask(office, 11, 0, 1435, "", false);
  TPowerScheme weekend;
  weekend.SetID(2);
  weekend.SetName("Weekend");
  weekend.SetSetWPS(false);

  const std::array<const TPowerScheme*, 7> week = {&office, nullptr, &weekend, nullptr,
                                                   nullptr, nullptr, &office};
  const auto ini = WeekSchemesIni(week);
  EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"1", "1 Tasks", "3", "7", "7 Tasks"}));

  // What the agent receives is the text, line by line.
  const auto lines = IniFile::fromText(ini.text()).lines();
  FakeActivePolicy active;
  active.policy = PowerPolicy{};
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    TPowerScheme loaded;
    loaded.LoadDayFromWeek(lines, day, active);
    const auto* expected = week[static_cast<std::size_t>(day - 1)];
    if (expected == nullptr) {
      EXPECT_EQ(loaded.Name(), "");
      continue;
    }
    EXPECT_EQ(loaded.Name(), expected->Name());
    EXPECT_EQ(loaded.Description(), expected->Description());
    EXPECT_EQ(loaded.Index(), expected->Index());
    EXPECT_EQ(loaded.SetWPS(), expected->SetWPS());
    // The INI form carries these settings and the agent writes them back in the same form.
    IniFile original;
    IniFile again;
    expected->SaveToIniSection(original, "d");
    // A day load does not restore ID or Revision, so they are copied over before the saved texts
    // are compared.
    loaded.SetID(expected->ID());
    loaded.SetRevision(expected->Revision());
    loaded.SaveToIniSection(again, "d");
    EXPECT_EQ(again.text(), original.text());
  }

  // A week of seven null entries produces an empty INI.
  EXPECT_TRUE(WeekSchemesIni({}).empty());
}

// Describe appends to the given lines rather than replacing them. Unsigned values print as such,
// so 0xFFFFFFFF shows as 4294967295 and Critical alone as 2147483648. With no tasks, the output
// ends with "No tasks stored".
TEST(PowerScheme, DescribesItselfForTheLog) {
  TPowerScheme scheme;
  scheme.SetName("Office");
  scheme.SetDescription("Weekdays");
  scheme.SetSetWPS(false);
  scheme.SetPolicy(activePolicy());
  scheme.SetIdleActionAC(-1);
  scheme.SetVideoTimeoutDC(0xFFFFFFFF);
  scheme.SetIdleActionFlagsAC({F::Critical});
  std::vector<std::string> lines{"before"};
  scheme.Describe(lines);
  EXPECT_THAT(lines,
              testing::ElementsAre("before", "Scheme Name: Office", "Description: Weekdays",
                                   "Set Windows Power Scheme settings: No", "Video Timeout AC: 900",
                                   "Video Timeout DC: 4294967295", "Spindown Timeout AC: 1800",
                                   "Spindown Timeout DC: 600", "Idle Action AC: -1",
                                   "Idle Action DC: 3", "Idle Timeout AC: 1200",
                                   "Idle Timeout DC: 300", "Hibernate Timeout AC: 3600",
                                   "Hibernate Timeout DC: 60", "Idle Action Flags AC: 2147483648",
                                   "Idle Action Flags DC: 2", "No tasks stored"));

  addTask(scheme, 4, 3, 615, "wake", true);
  addTask(scheme, -1, 9, 0, "", false);
  lines.clear();
  // The optional formatter receives each task's time; an offset of 615 minutes shows as 10:15:00.
  // Type 3 is a wake event, and an unknown type prints with its number.
  scheme.Describe(lines, [](DateTime time) { return "<" + timeText(time) + ">"; });
  // 15 scheme lines plus eight per task for two tasks; the "No tasks stored" line is not written
  // once tasks exist.
  ASSERT_EQ(lines.size(), 15U + 16U);
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 15, lines.end()),
              testing::ElementsAre("Task 0 TaskID: 4", "Task 0 SchemeID: -1",
                                   "Task 0 Task Type: Wake event", "Task 0 Time: <10:15:00>",
                                   "Task 0 Time Offset: 615", "Task 0 Task Info: wake",
                                   "Task 0 Idle: 15", "Task 0 Repeat: Yes", "Task 1 TaskID: -1",
                                   "Task 1 SchemeID: -1", "Task 1 Task Type: Unknown (9)",
                                   "Task 1 Time: <00:00:00>", "Task 1 Time Offset: 0",
                                   "Task 1 Task Info: ", "Task 1 Idle: 15", "Task 1 Repeat: No"));
  lines.clear();
  scheme.Describe(lines);
  // Without a formatter the time is printed bare. Index 18 is the fourth line of task 0, after the
  // 15 scheme lines.
  EXPECT_EQ(lines[18], "Task 0 Time: 10:15:00");
}

// NewScheme makes a record that logs to the list's sink but is not added, so Count stays 0 until
// Add. AddCopy adds a separate object. Lookups return the first match and compare names
// case-sensitively. Item outside 0..Count-1 gives nullptr.
TEST(PowerSchemes, FindsAddsAndRemovesRecords) {
  std::vector<std::string> logged;
  TPowerSchemes schemes;
  schemes.SetLogCallback([&](const std::string& line) { logged.push_back(line); });
  const auto make = [&](std::uint32_t index, const char* name, const char* desc, std::int32_t id) {
    auto scheme = schemes.NewScheme();
    scheme->SetIndex(index);
    scheme->SetName(name);
    scheme->SetDescription(desc);
    scheme->SetID(id);
    return scheme;
  };
  auto pending = make(0, "Home", "first", 10);
  EXPECT_EQ(schemes.Count(), 0);
  schemes.Add(std::move(pending));
  schemes.Add(make(1, "Office", "a", 11));
  schemes.Add(make(2, "Office", "b", 12));
  auto& copy = schemes.AddCopy(*schemes.Item(0));
  EXPECT_EQ(copy.Name(), "Home");
  EXPECT_NE(&copy, schemes.Item(0));
  ASSERT_EQ(schemes.Count(), 4);

  EXPECT_EQ(schemes.FindByName("Office"), schemes.Item(1));
  EXPECT_EQ(schemes.FindByName("office"), nullptr);
  EXPECT_EQ(schemes.FindByIndex(2), schemes.Item(2));
  EXPECT_EQ(schemes.FindByIndex(9), nullptr);
  EXPECT_EQ(schemes.FindByNameAndDescription("Office", "b"), schemes.Item(2));
  EXPECT_EQ(schemes.FindByNameAndDescription("Office", "c"), nullptr);
  EXPECT_EQ(schemes.FindByID(11), schemes.Item(1));
  EXPECT_EQ(schemes.Item(4), nullptr);
  EXPECT_EQ(schemes.Item(-1), nullptr);

  EXPECT_TRUE(schemes.RemoveByNameAndDescription("Office", "a"));
  EXPECT_FALSE(schemes.RemoveByNameAndDescription("Office", "a"));
  EXPECT_TRUE(schemes.RemoveByID(10));  // the first of the two with ID 10
  EXPECT_FALSE(schemes.RemoveByID(99));
  ASSERT_EQ(schemes.Count(), 2);
  EXPECT_EQ(schemes.Item(0)->ID(), 12);
  // Removing other records leaves the reference to the copy pointing at the same object, now at
  // index 1.
  EXPECT_EQ(schemes.Item(1), &copy);

  // Records made by the list log to its sink with the record's own prefix.
  schemes.Item(0)->SetStandbyHibernateDC(0, 0);
  schemes.log("done");
  copy.SetStandbyHibernateAC(0, 0);
  // The DC adjustment above logs nothing, so the list's own line comes first, prefixed
  // "PowerSchemes: ". The copy's AC adjustment then logs its three-line block, whose middle line
  // is index 2.
  EXPECT_EQ(logged.front(), "PowerSchemes: done");
  EXPECT_EQ(logged.at(2), "     No Hibernate and No Standby Time set");

  schemes.Clear();
  EXPECT_EQ(schemes.Count(), 0);
}

// ActiveIndex stays unknown until a record reports activation, which makes the list call its
// reader. Once the reader returns nullopt, a further activation leaves 3 in place. A record that
// belongs to no list can be notified too.
TEST(PowerSchemes, RereadsTheActiveIndexAfterActivation) {
  TPowerSchemes schemes;
  std::optional<std::uint32_t> windowsActive = 3;
  schemes.SetActiveIndexReader([&] { return windowsActive; });
  auto& added = schemes.Add(std::make_unique<TPowerScheme>());
  EXPECT_EQ(schemes.ActiveIndex(), std::nullopt);
  added.NotifyActivated();
  EXPECT_EQ(schemes.ActiveIndex(), 3U);
  windowsActive.reset();
  schemes.NewScheme()->NotifyActivated();
  EXPECT_EQ(schemes.ActiveIndex(), 3U);

  TPowerScheme alone;
  alone.NotifyActivated();
}

}  // namespace
}  // namespace dw
