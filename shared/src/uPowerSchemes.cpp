/*
 * Holds power schemes, each a power policy plus its own settings and a task list, which it saves
 * to and loads from INI sections and describes as text lines. Every setter goes through change,
 * which sets modified_ only when the value differs; loading clears the flag again at the end.
 * TPowerSchemes owns the schemes, finds them by name, index, ID, or name and description, and
 * hooks each added scheme's activation notice to refresh the active index. Standby and hibernate
 * times are turned into matching sleep states, idle action and time-outs through four fixed cases.
 */
#include "shared/uPowerSchemes.h"

#include <algorithm>
#include <string>

#include "shared/IniFile.h"

namespace dw {

namespace {

// Flag -> numeric bit, in the order of PowerActionFlag.
constexpr std::array<std::uint32_t, 7> kFlagValues = {
    0x80000000U,  // Critical
    0x40000000U,  // DisableWakes
    0x10000000U,  // LightestFirst
    0x20000000U,  // LockConsole
    0x00000004U,  // OverrideApps
    0x00000001U,  // QueryAllowed
    0x00000002U,  // UIAllowed
};

// Flags are kept as bits of one byte by their position in PowerActionFlag, apart from the values
// in kFlagValues; flag 2 becomes bit 0x04.
std::uint8_t bitOf(PowerActionFlag flag) {
  return static_cast<std::uint8_t>(1U << static_cast<unsigned>(flag));
}

// Unsigned settings travel in the INI form as signed 32-bit numbers.
std::int32_t asSigned(std::uint32_t value) {
  // A round trip keeps every bit: 4294967295 is written as -1 and read back as 4294967295.
  return static_cast<std::int32_t>(value);
}
std::uint32_t asUnsigned(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
}

// Returns nullptr for a byte outside the four known kinds, which Describe prints as Unknown with
// the number.
const char* taskTypeName(std::uint8_t type) {
  switch (static_cast<TaskKind>(type)) {
    case TaskKind::Shutdown:
      return "Shutdown";
    case TaskKind::Hibernate:
      return "Hibernate";
    case TaskKind::Suspend:
      return "Suspend";
    case TaskKind::WakeEvent:
      return "Wake event";
  }
  return nullptr;
}

}  // namespace

PowerActionFlags::PowerActionFlags(std::initializer_list<PowerActionFlag> flags) {
  for (const auto flag : flags) {
    insert(flag);
  }
}

bool PowerActionFlags::contains(PowerActionFlag flag) const {
  return (bits_ & bitOf(flag)) != 0;
}

void PowerActionFlags::insert(PowerActionFlag flag) {
  bits_ |= bitOf(flag);
}

void PowerActionFlags::erase(PowerActionFlag flag) {
  bits_ = static_cast<std::uint8_t>(bits_ & ~bitOf(flag));
}

// Bits of value outside kFlagValues are dropped, so a value passed back through
// powerActionFlagsToValue can differ from the original.
PowerActionFlags powerActionFlagsFromValue(std::uint32_t value) {
  PowerActionFlags flags;
  for (std::size_t i = 0; i < kFlagValues.size(); ++i) {
    if ((value & kFlagValues[i]) != 0) {
      flags.insert(static_cast<PowerActionFlag>(i));
    }
  }
  return flags;
}

std::uint32_t powerActionFlagsToValue(PowerActionFlags flags) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kFlagValues.size(); ++i) {
    if (flags.contains(static_cast<PowerActionFlag>(i))) {
      value |= kFlagValues[i];
    }
  }
  return value;
}

TPowerScheme::TPowerScheme() : TPowerScheme(std::make_unique<TSchemeTasks>()) {}

TPowerScheme::TPowerScheme(std::unique_ptr<TSchemeTasks> tasks) : tasks_(std::move(tasks)) {}

// Every setter comes through here, so modified_ turns true only on a real change; setting a field
// to its current value leaves the flag alone.
template <typename T>
void TPowerScheme::change(T& field, const T& value) {
  if (!(field == value)) {
    field = value;
    modified_ = true;
  }
}

// Indents each line by five spaces; with no callback set, nothing is logged.
void TPowerScheme::log(const std::string& line) const {
  if (log_) {
    log_("     " + line);
  }
}

void TPowerScheme::SetIndex(std::uint32_t value) {
  change(index_, value);
}

void TPowerScheme::SetDescription(std::string_view value) {
  change(description_, std::string(value));
}

void TPowerScheme::SetName(std::string_view value) {
  change(name_, std::string(value));
}

void TPowerScheme::SetPolicy(const PowerPolicy& policy) {
  change(policy_, policy);
}

void TPowerScheme::SetID(std::int32_t value) {
  change(id_, value);
}

void TPowerScheme::SetRevision(std::int32_t value) {
  change(revision_, value);
}

void TPowerScheme::SetSetWPS(bool value) {
  change(setWPS_, value);
}

void TPowerScheme::SetAutoSuspend(bool value) {
  change(autoSuspend_, value);
}

void TPowerScheme::SetOnceOnly(bool value) {
  change(onceOnly_, value);
}

void TPowerScheme::SetOverrideAfter(std::int32_t minutes) {
  change(overrideAfter_, minutes);
}

void TPowerScheme::SetUserIdle(std::int32_t minutes) {
  change(userIdle_, minutes);
}

void TPowerScheme::SetAutoShutdown(bool value) {
  change(autoShutdown_, value);
}

void TPowerScheme::SetAutoHibernate(bool value) {
  change(autoHibernate_, value);
}

// Keeps at most one automatic action, with hibernate beating suspend and suspend beating shutdown;
// with all three set, only hibernate stays. These writes bypass change and leave modified_ as it
// was.
void TPowerScheme::keepOneAutoAction() {
  if (autoSuspend_ && autoShutdown_) {
    autoShutdown_ = false;
  }
  if (autoHibernate_ && (autoSuspend_ || autoShutdown_)) {
    autoSuspend_ = false;
    autoShutdown_ = false;
  }
}

void TPowerScheme::SetVideoTimeoutAC(std::uint32_t seconds) {
  change(policy_.user.VideoTimeoutAc, seconds);
}

void TPowerScheme::SetVideoTimeoutDC(std::uint32_t seconds) {
  change(policy_.user.VideoTimeoutDc, seconds);
}

void TPowerScheme::SetSpinDownTimeoutAC(std::uint32_t seconds) {
  change(policy_.user.SpindownTimeoutAc, seconds);
}

void TPowerScheme::SetSpinDownTimeoutDC(std::uint32_t seconds) {
  change(policy_.user.SpindownTimeoutDc, seconds);
}

std::int32_t TPowerScheme::IdleActionAC() const {
  return asSigned(policy_.user.IdleAc.Action);
}

void TPowerScheme::SetIdleActionAC(std::int32_t action) {
  change(policy_.user.IdleAc.Action, asUnsigned(action));
}

std::int32_t TPowerScheme::IdleActionDC() const {
  return asSigned(policy_.user.IdleDc.Action);
}

void TPowerScheme::SetIdleActionDC(std::int32_t action) {
  change(policy_.user.IdleDc.Action, asUnsigned(action));
}

PowerActionFlags TPowerScheme::IdleActionFlagsAC() const {
  return powerActionFlagsFromValue(policy_.user.IdleAc.Flags);
}

void TPowerScheme::SetIdleActionFlagsAC(PowerActionFlags flags) {
  change(policy_.user.IdleAc.Flags, powerActionFlagsToValue(flags));
}

PowerActionFlags TPowerScheme::IdleActionFlagsDC() const {
  return powerActionFlagsFromValue(policy_.user.IdleDc.Flags);
}

void TPowerScheme::SetIdleActionFlagsDC(PowerActionFlags flags) {
  change(policy_.user.IdleDc.Flags, powerActionFlagsToValue(flags));
}

// One idle time-out is written to both the user idle time-out and the machine doze time-out,
// keeping the two equal.
void TPowerScheme::SetIdleTimeoutAC(std::uint32_t seconds) {
  change(policy_.user.IdleTimeoutAc, seconds);
  change(policy_.mach.DozeTimeoutAc, seconds);
}

void TPowerScheme::SetIdleTimeoutDC(std::uint32_t seconds) {
  change(policy_.user.IdleTimeoutDc, seconds);
  change(policy_.mach.DozeTimeoutDc, seconds);
}

void TPowerScheme::SetHibernateTimeoutAC(std::uint32_t seconds) {
  change(policy_.mach.DozeS4TimeoutAc, seconds);
}

void TPowerScheme::SetHibernateTimeoutDC(std::uint32_t seconds) {
  change(policy_.mach.DozeS4TimeoutDc, seconds);
}

void TPowerScheme::NotifyActivated() {
  if (activationNotice_) {
    activationNotice_(*this);
  }
}

void TPowerScheme::CopyFrom(const TPowerScheme& other) {
  // Copying a scheme onto itself does nothing.
  if (&other == this) {
    return;
  }
  // Goes through the setters, so this scheme is marked modified only where it differed from other.
  SetID(other.id_);
  SetRevision(other.revision_);
  SetIndex(other.index_);
  SetDescription(other.description_);
  SetName(other.name_);
  SetPolicy(other.policy_);
  SetSetWPS(other.setWPS_);
  SetAutoSuspend(other.autoSuspend_);
  SetOnceOnly(other.onceOnly_);
  SetOverrideAfter(other.overrideAfter_);
  SetUserIdle(other.userIdle_);
  SetAutoShutdown(other.autoShutdown_);
  SetAutoHibernate(other.autoHibernate_);
  keepOneAutoAction();
  tasks_->CopyFrom(other.tasks_.get());
}

void TPowerScheme::SaveToIniSection(IniFile& ini, std::string_view section) const {
  // The section is erased first, so keys from an earlier save do not linger; tasks go into a
  // separate section named after this one plus " Tasks".
  ini.eraseSection(section);
  ini.writeInteger(section, "ID", id_);
  ini.writeString(section, "Name", name_);
  ini.writeString(section, "Desc", description_);
  ini.writeInteger(section, "Index", asSigned(index_));
  ini.writeInteger(section, "VideoTimeoutAC", asSigned(VideoTimeoutAC()));
  ini.writeInteger(section, "VideoTimeoutDC", asSigned(VideoTimeoutDC()));
  ini.writeInteger(section, "SpinDownTimeoutAC", asSigned(SpinDownTimeoutAC()));
  ini.writeInteger(section, "SpinDownTimeoutDC", asSigned(SpinDownTimeoutDC()));
  ini.writeInteger(section, "IdleActionAC", IdleActionAC());
  ini.writeInteger(section, "IdleActionDC", IdleActionDC());
  ini.writeInteger(section, "IdleTimeoutAC", asSigned(IdleTimeoutAC()));
  ini.writeInteger(section, "IdleTimeoutDC", asSigned(IdleTimeoutDC()));
  ini.writeInteger(section, "HibernateTimeoutAC", asSigned(HibernateTimeoutAC()));
  ini.writeInteger(section, "HibernateTimeoutDC", asSigned(HibernateTimeoutDC()));
  ini.writeInteger(section, "Revision", revision_);
  ini.writeInteger(section, "IdleActionFlagsAC",
                   asSigned(powerActionFlagsToValue(IdleActionFlagsAC())));
  ini.writeInteger(section, "IdleActionFlagsDC",
                   asSigned(powerActionFlagsToValue(IdleActionFlagsDC())));
  ini.writeBool(section, "SetWPS", setWPS_);
  tasks_->SaveToIni(ini, std::string(section) + " Tasks");
}

void TPowerScheme::LoadFromIniSection(const IniFile& ini, std::string_view section,
                                      ActivePolicySource& activePolicy) {
  log("=== LoadFromIniSection ===");
  log("Loading the active scheme settings");
  // The live policy is taken as the base, so any key missing from the section keeps the system's
  // current value.
  if (const auto active = activePolicy.readActivePolicy()) {
    policy_ = *active;
  }

  log("Loading settings from section: " + std::string(section));
  // Each read defaults to the current value, which it keeps when the key is absent; unsigned
  // values pass through their signed INI form.
  const auto readUnsigned = [&](const char* key, std::uint32_t current) {
    return asUnsigned(ini.readInteger(section, key, asSigned(current)));
  };
  SetVideoTimeoutAC(readUnsigned("VideoTimeoutAC", VideoTimeoutAC()));
  SetVideoTimeoutDC(readUnsigned("VideoTimeoutDC", VideoTimeoutDC()));
  SetSpinDownTimeoutAC(readUnsigned("SpinDownTimeoutAC", SpinDownTimeoutAC()));
  SetSpinDownTimeoutDC(readUnsigned("SpinDownTimeoutDC", SpinDownTimeoutDC()));
  SetIdleActionAC(ini.readInteger(section, "IdleActionAC", IdleActionAC()));
  SetIdleActionDC(ini.readInteger(section, "IdleActionDC", IdleActionDC()));
  SetIdleTimeoutAC(readUnsigned("IdleTimeoutAC", IdleTimeoutAC()));
  SetIdleTimeoutDC(readUnsigned("IdleTimeoutDC", IdleTimeoutDC()));
  SetHibernateTimeoutAC(readUnsigned("HibernateTimeoutAC", HibernateTimeoutAC()));
  SetHibernateTimeoutDC(readUnsigned("HibernateTimeoutDC", HibernateTimeoutDC()));
  // The active policy may carry bits outside the named flags; the record keeps only those.
  SetIdleActionFlagsAC(
      powerActionFlagsFromValue(readUnsigned("IdleActionFlagsAC", policy_.user.IdleAc.Flags)));
  SetIdleActionFlagsDC(
      powerActionFlagsFromValue(readUnsigned("IdleActionFlagsDC", policy_.user.IdleDc.Flags)));
  SetSetWPS(ini.readBool(section, "SetWPS", setWPS_));

  // Tasks are cleared even when no task section exists, so such a scheme ends up with none.
  tasks_->Clear();
  const auto tasksSection = std::string(section) + " Tasks";
  if (ini.sectionExists(tasksSection)) {
    log("Loading tasks from section: " + tasksSection);
    tasks_->LoadFromIni(ini, tasksSection);
  }

  keepOneAutoAction();
  // The setters above marked their changes, but a freshly loaded scheme counts as unmodified.
  modified_ = false;
  log("=== LoadFromIniSection ===");
}

void TPowerScheme::LoadDayFromWeek(const std::vector<std::string>& lines, int day,
                                   ActivePolicySource& activePolicy) {
  // The lines form one INI text with a section per day, "1" to "7" as WeekSchemesIni writes them.
  // Name, description and index come from the day's section, and the rest comes through
  // LoadFromIniSection.
  const auto ini = IniFile::fromLines(lines);
  const auto section = std::to_string(day);
  SetName(ini.readString(section, "Name", name_));
  SetDescription(ini.readString(section, "Desc", description_));
  SetIndex(asUnsigned(ini.readInteger(section, "Index", asSigned(index_))));
  LoadFromIniSection(ini, section, activePolicy);
}

void TPowerScheme::Describe(std::vector<std::string>& lines, const TimeFormatter& longTime) const {
  const auto number = [](auto value) { return std::to_string(value); };
  const auto flags = [](PowerActionFlags f) { return std::to_string(powerActionFlagsToValue(f)); };
  lines.push_back("Scheme Name: " + name_);
  lines.push_back("Description: " + description_);
  lines.push_back(std::string("Set Windows Power Scheme settings: ") + (setWPS_ ? "Yes" : "No"));
  lines.push_back("Video Timeout AC: " + number(VideoTimeoutAC()));
  lines.push_back("Video Timeout DC: " + number(VideoTimeoutDC()));
  lines.push_back("Spindown Timeout AC: " + number(SpinDownTimeoutAC()));
  lines.push_back("Spindown Timeout DC: " + number(SpinDownTimeoutDC()));
  lines.push_back("Idle Action AC: " + number(IdleActionAC()));
  lines.push_back("Idle Action DC: " + number(IdleActionDC()));
  lines.push_back("Idle Timeout AC: " + number(IdleTimeoutAC()));
  lines.push_back("Idle Timeout DC: " + number(IdleTimeoutDC()));
  lines.push_back("Hibernate Timeout AC: " + number(HibernateTimeoutAC()));
  lines.push_back("Hibernate Timeout DC: " + number(HibernateTimeoutDC()));
  lines.push_back("Idle Action Flags AC: " + flags(IdleActionFlagsAC()));
  lines.push_back("Idle Action Flags DC: " + flags(IdleActionFlagsDC()));
  // With no tasks, a single line says so and nothing else follows.
  if (tasks_->Count() == 0) {
    lines.emplace_back("No tasks stored");
    return;
  }
  for (int i = 0; i < tasks_->Count(); ++i) {
    const auto& task = *tasks_->Item(i);
    const auto prefix = "Task " + std::to_string(i);
    const char* typeName = taskTypeName(task.TaskType());
    lines.push_back(prefix + " TaskID: " + number(task.TaskID()));
    lines.push_back(prefix + " SchemeID: " + number(task.SchemeID()));
    lines.push_back(prefix + " Task Type: " +
                    (typeName != nullptr ? std::string(typeName)
                                         : "Unknown (" + number(int{task.TaskType()}) + ")"));
    // Uses the caller's long time format when one is given, else timeText.
    lines.push_back(prefix +
                    " Time: " + (longTime ? longTime(task.Time()) : timeText(task.Time())));
    lines.push_back(prefix + " Time Offset: " + number(task.Offset()));
    lines.push_back(prefix + " Task Info: " + task.TaskInfo());
    lines.push_back(prefix + " Idle: " + number(task.Idle()));
    lines.push_back(prefix + " Repeat: " + (task.Repeat() ? "Yes" : "No"));
  }
}

namespace {

// SYSTEM_POWER_STATE and POWER_ACTION values used by the adjustment.
constexpr std::uint32_t kWorking = 1;
constexpr std::uint32_t kSleeping1 = 2;
constexpr std::uint32_t kSleeping3 = 4;
constexpr std::uint32_t kHibernateState = 5;
constexpr std::int32_t kActionNone = 0;
constexpr std::int32_t kActionSleep = 2;
constexpr std::int32_t kActionHibernate = 3;

struct SleepSettings {
  std::uint32_t lightest;
  std::uint32_t deepest;
  std::int32_t action;
  std::uint32_t idleTimeout;
  std::uint32_t hibernateTimeout;
  const char* logLine;
};

// Both time-outs zero turns sleeping off; only standby idles into standby; only hibernate idles
// straight into hibernate; both set idles into standby first. For example, standby 600 and
// hibernate 1800 give an idle time-out of 600 and a hibernate time-out of 1200.
SleepSettings sleepSettingsFor(std::uint32_t standby, std::uint32_t hibernate) {
  if (standby == 0 && hibernate == 0) {
    return {.lightest = kWorking,
            .deepest = kWorking,
            .action = kActionNone,
            .idleTimeout = 0,
            .hibernateTimeout = 0,
            .logLine = "No Hibernate and No Standby Time set"};
  }
  if (hibernate == 0) {
    return {.lightest = kSleeping1,
            .deepest = kSleeping3,
            .action = kActionSleep,
            .idleTimeout = standby,
            .hibernateTimeout = 0,
            .logLine = "No Hibernate Time Specified - Setting Idle action to Standby"};
  }
  if (standby == 0) {
    return {.lightest = kSleeping1,
            .deepest = kHibernateState,
            .action = kActionHibernate,
            .idleTimeout = hibernate,
            .hibernateTimeout = 0,
            .logLine = "No Standby Time Specified - Setting Idle action to Hibernate"};
  }
  // The hibernate time-out counts from the start of standby.
  return {.lightest = kSleeping1,
          .deepest = kHibernateState,
          .action = kActionSleep,
          .idleTimeout = standby,
          .hibernateTimeout = hibernate > standby ? hibernate - standby : standby - hibernate,
          .logLine = "Both Standby and Hibernate Time Specified - Adjusting the offsets"};
}

}  // namespace

// AC and DC write the same settings into their own fields, and only the AC path logs. The setters
// route the idle time-out into the doze time-out as well.
void TPowerScheme::setStandbyHibernate(std::uint32_t standby, std::uint32_t hibernate, bool mains) {
  const auto settings = sleepSettingsFor(standby, hibernate);
  if (mains) {
    log("=============== Adjusting AC settings to match CPL structure ===================");
    log(settings.logLine);
    change(policy_.mach.MinSleepAc, settings.lightest);
    change(policy_.user.MaxSleepAc, settings.deepest);
    SetIdleActionAC(settings.action);
    SetIdleTimeoutAC(settings.idleTimeout);
    SetHibernateTimeoutAC(settings.hibernateTimeout);
    log(std::string(68, '='));
  } else {
    change(policy_.mach.MinSleepDc, settings.lightest);
    change(policy_.user.MaxSleepDc, settings.deepest);
    SetIdleActionDC(settings.action);
    SetIdleTimeoutDC(settings.idleTimeout);
    SetHibernateTimeoutDC(settings.hibernateTimeout);
  }
}

void TPowerScheme::SetStandbyHibernateAC(std::uint32_t standby, std::uint32_t hibernate) {
  setStandbyHibernate(standby, hibernate, true);
}

void TPowerScheme::SetStandbyHibernateDC(std::uint32_t standby, std::uint32_t hibernate) {
  setStandbyHibernate(standby, hibernate, false);
}

// Days 1 to 7 become the section names for entries 0 to 6; a null entry writes no section for that
// day.
IniFile WeekSchemesIni(const std::array<const TPowerScheme*, 7>& week) {
  IniFile ini;
  for (std::size_t day = 1; day <= week.size(); ++day) {
    if (const auto* scheme = week[day - 1]) {
      scheme->SaveToIniSection(ini, std::to_string(day));
    }
  }
  return ini;
}

// Out-of-range positions give nullptr instead of failing.
TPowerScheme* TPowerSchemes::Item(int position) const {
  return position >= 0 && position < Count() ? schemes_[static_cast<std::size_t>(position)].get()
                                             : nullptr;
}

namespace {

// Returns the first match in list order, or nullptr.
template <typename Schemes, typename Predicate>
TPowerScheme* findFirst(const Schemes& schemes, Predicate matches) {
  const auto it = std::find_if(schemes.begin(), schemes.end(),
                               [&](const auto& scheme) { return matches(*scheme); });
  return it == schemes.end() ? nullptr : it->get();
}

}  // namespace

TPowerScheme* TPowerSchemes::FindByName(std::string_view name) const {
  return findFirst(schemes_, [&](const TPowerScheme& s) { return s.Name() == name; });
}

TPowerScheme* TPowerSchemes::FindByIndex(std::uint32_t index) const {
  return findFirst(schemes_, [&](const TPowerScheme& s) { return s.Index() == index; });
}

TPowerScheme* TPowerSchemes::FindByNameAndDescription(std::string_view name,
                                                      std::string_view description) const {
  return findFirst(schemes_, [&](const TPowerScheme& s) {
    return s.Name() == name && s.Description() == description;
  });
}

TPowerScheme* TPowerSchemes::FindByID(std::int32_t id) const {
  return findFirst(schemes_, [&](const TPowerScheme& s) { return s.ID() == id; });
}

// The activation notice captures this, so the collection must outlive every scheme it wires up.
std::unique_ptr<TPowerScheme> TPowerSchemes::NewScheme() {
  auto scheme = std::make_unique<TPowerScheme>();
  scheme->SetLogCallback(log_);
  scheme->SetActivationNotice([this](TPowerScheme&) { RefreshActiveIndex(); });
  return scheme;
}

// Re-wires the notice so that a scheme made elsewhere also refreshes this collection's index.
// Schemes are held by pointer, so the returned reference survives later additions.
TPowerScheme& TPowerSchemes::Add(std::unique_ptr<TPowerScheme> scheme) {
  scheme->SetActivationNotice([this](TPowerScheme&) { RefreshActiveIndex(); });
  schemes_.push_back(std::move(scheme));
  return *schemes_.back();
}

// The copy gets this collection's log callback and notice before it takes the other scheme's
// values.
TPowerScheme& TPowerSchemes::AddCopy(const TPowerScheme& scheme) {
  auto copy = NewScheme();
  copy->CopyFrom(scheme);
  return Add(std::move(copy));
}

// Removes only the first match and destroys it, so any pointer to that scheme from the Find
// methods no longer holds.
bool TPowerSchemes::removeFirst(const std::function<bool(const TPowerScheme&)>& matches) {
  const auto it = std::find_if(schemes_.begin(), schemes_.end(),
                               [&](const auto& scheme) { return matches(*scheme); });
  if (it == schemes_.end()) {
    return false;
  }
  schemes_.erase(it);
  return true;
}

bool TPowerSchemes::RemoveByNameAndDescription(std::string_view name,
                                               std::string_view description) {
  return removeFirst(
      [&](const TPowerScheme& s) { return s.Name() == name && s.Description() == description; });
}

bool TPowerSchemes::RemoveByID(std::int32_t id) {
  return removeFirst([&](const TPowerScheme& s) { return s.ID() == id; });
}

void TPowerSchemes::Clear() {
  schemes_.clear();
}

// Keeps the previous index when there is no reader or the reader returns nothing.
void TPowerSchemes::RefreshActiveIndex() {
  if (activeIndexReader_) {
    if (const auto index = activeIndexReader_()) {
      activeIndex_ = index;
    }
  }
}

void TPowerSchemes::log(const std::string& line) const {
  if (log_) {
    log_("PowerSchemes: " + line);
  }
}

}  // namespace dw
