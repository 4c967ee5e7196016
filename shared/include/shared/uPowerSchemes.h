#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PowerPolicy.h"
#include "shared/DateTime.h"
#include "shared/LogCallback.h"
#include "shared/uSchemeTasks.h"

namespace dw {

class IniFile;

// The named flags of an idle action. Only these survive a conversion from the numeric form
// (bits 0xF0000007); every other bit is dropped.
enum class PowerActionFlag : std::uint8_t {
  Critical,
  DisableWakes,
  LightestFirst,
  LockConsole,
  OverrideApps,
  QueryAllowed,
  UIAllowed,
};

class PowerActionFlags {
 public:
  PowerActionFlags() = default;
  PowerActionFlags(std::initializer_list<PowerActionFlag> flags);

  [[nodiscard]] bool contains(PowerActionFlag flag) const;
  void insert(PowerActionFlag flag);
  void erase(PowerActionFlag flag);
  [[nodiscard]] bool empty() const { return bits_ == 0; }

  friend bool operator==(PowerActionFlags, PowerActionFlags) = default;

 private:
  std::uint8_t bits_ = 0;
};

[[nodiscard]] PowerActionFlags powerActionFlagsFromValue(std::uint32_t value);
[[nodiscard]] std::uint32_t powerActionFlagsToValue(PowerActionFlags flags);

// Where a scheme read from a file takes the settings the file leaves out: the policy of the
// Windows power scheme active now for the calling identity.
class ActivePolicySource {
 public:
  virtual ~ActivePolicySource() = default;
  // None when the active scheme cannot be read.
  [[nodiscard]] virtual std::optional<PowerPolicy> readActivePolicy() = 0;
};

// Gives a time of day in the system's long time format.
using TimeFormatter = std::function<std::string(DateTime time)>;

// A named set of Windows power settings, whether they are to be written into Windows (SetWPS),
// the console-only automatic-action settings and the scheme's power tasks. Every setter that
// changes a value sets Modified.
class TPowerScheme {
 public:
  // Called with the record after its Windows scheme has been made active.
  using ActivationNotice = std::function<void(TPowerScheme& scheme)>;

  TPowerScheme();
  virtual ~TPowerScheme() = default;
  TPowerScheme(const TPowerScheme&) = delete;
  TPowerScheme& operator=(const TPowerScheme&) = delete;

  [[nodiscard]] std::uint32_t Index() const { return index_; }
  void SetIndex(std::uint32_t value);
  [[nodiscard]] const std::string& Description() const { return description_; }
  void SetDescription(std::string_view value);
  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string_view value);
  [[nodiscard]] const PowerPolicy& Policy() const { return policy_; }
  void SetPolicy(const PowerPolicy& policy);
  [[nodiscard]] std::int32_t ID() const { return id_; }
  void SetID(std::int32_t value);
  [[nodiscard]] std::int32_t Revision() const { return revision_; }
  void SetRevision(std::int32_t value);
  [[nodiscard]] bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  [[nodiscard]] bool SetWPS() const { return setWPS_; }
  void SetSetWPS(bool value);

  // Console-only settings: never in the INI form, never used by the agent.
  [[nodiscard]] bool AutoSuspend() const { return autoSuspend_; }
  void SetAutoSuspend(bool value);
  [[nodiscard]] bool OnceOnly() const { return onceOnly_; }
  void SetOnceOnly(bool value);
  [[nodiscard]] std::int32_t OverrideAfter() const { return overrideAfter_; }
  void SetOverrideAfter(std::int32_t minutes);
  [[nodiscard]] std::int32_t UserIdle() const { return userIdle_; }
  void SetUserIdle(std::int32_t minutes);
  [[nodiscard]] bool AutoShutdown() const { return autoShutdown_; }
  void SetAutoShutdown(bool value);
  [[nodiscard]] bool AutoHibernate() const { return autoHibernate_; }
  void SetAutoHibernate(bool value);
  // Leaves at most one automatic action on: hibernate wins over suspend, suspend over shutdown.
  void keepOneAutoAction();

  // Named settings; time-outs in seconds, 0 = never.
  [[nodiscard]] std::uint32_t VideoTimeoutAC() const { return policy_.user.VideoTimeoutAc; }
  void SetVideoTimeoutAC(std::uint32_t seconds);
  [[nodiscard]] std::uint32_t VideoTimeoutDC() const { return policy_.user.VideoTimeoutDc; }
  void SetVideoTimeoutDC(std::uint32_t seconds);
  [[nodiscard]] std::uint32_t SpinDownTimeoutAC() const { return policy_.user.SpindownTimeoutAc; }
  void SetSpinDownTimeoutAC(std::uint32_t seconds);
  [[nodiscard]] std::uint32_t SpinDownTimeoutDC() const { return policy_.user.SpindownTimeoutDc; }
  void SetSpinDownTimeoutDC(std::uint32_t seconds);
  // A power action: 0 none, 2 sleep, 3 hibernate, 4 shutdown ...
  [[nodiscard]] std::int32_t IdleActionAC() const;
  void SetIdleActionAC(std::int32_t action);
  [[nodiscard]] std::int32_t IdleActionDC() const;
  void SetIdleActionDC(std::int32_t action);
  [[nodiscard]] PowerActionFlags IdleActionFlagsAC() const;
  void SetIdleActionFlagsAC(PowerActionFlags flags);
  [[nodiscard]] PowerActionFlags IdleActionFlagsDC() const;
  void SetIdleActionFlagsDC(PowerActionFlags flags);
  // The user idle time-out; setting it sets the machine doze time-out to the same value.
  [[nodiscard]] std::uint32_t IdleTimeoutAC() const { return policy_.user.IdleTimeoutAc; }
  void SetIdleTimeoutAC(std::uint32_t seconds);
  [[nodiscard]] std::uint32_t IdleTimeoutDC() const { return policy_.user.IdleTimeoutDc; }
  void SetIdleTimeoutDC(std::uint32_t seconds);
  // Seconds in standby before the PC hibernates.
  [[nodiscard]] std::uint32_t HibernateTimeoutAC() const { return policy_.mach.DozeS4TimeoutAc; }
  void SetHibernateTimeoutAC(std::uint32_t seconds);
  [[nodiscard]] std::uint32_t HibernateTimeoutDC() const { return policy_.mach.DozeS4TimeoutDc; }
  void SetHibernateTimeoutDC(std::uint32_t seconds);

  [[nodiscard]] TSchemeTasks& Tasks() { return *tasks_; }
  [[nodiscard]] const TSchemeTasks& Tasks() const { return *tasks_; }

  void SetLogCallback(LogCallback callback) { log_ = std::move(callback); }
  void SetActivationNotice(ActivationNotice notice) { activationNotice_ = std::move(notice); }
  // Tells the owner that the record's Windows scheme has just been made active.
  void NotifyActivated();

  // Takes every value of the other record (through the setters, so differences set Modified)
  // and a copy of its tasks; the log callback and activation notice stay.
  void CopyFrom(const TPowerScheme& other);
  // Erases the section and writes the scheme's keys, then its tasks into "<section> Tasks".
  void SaveToIniSection(IniFile& ini, std::string_view section) const;
  // Takes the active Windows policy, then the section's settings and "<section> Tasks" over it.
  void LoadFromIniSection(const IniFile& ini, std::string_view section,
                          ActivePolicySource& activePolicy);
  // Reads the day's (1 = Monday ... 7 = Sunday) scheme from the lines of a weekly scheme file;
  // an empty Name afterwards means no scheme for that day.
  void LoadDayFromWeek(const std::vector<std::string>& lines, int day,
                       ActivePolicySource& activePolicy);
  // Appends the descriptive lines for the debug log.
  void Describe(std::vector<std::string>& lines,
                const TimeFormatter& longTime = TimeFormatter{}) const;

  // The console editor's standby and hibernate times (seconds after the PC became idle, 0 =
  // never) turned into sleep states, idle action and time-outs.
  void SetStandbyHibernateAC(std::uint32_t standby, std::uint32_t hibernate);
  void SetStandbyHibernateDC(std::uint32_t standby, std::uint32_t hibernate);

 protected:
  // For a derived record that keeps its tasks in a derived list.
  explicit TPowerScheme(std::unique_ptr<TSchemeTasks> tasks);

  // Gives the line to the log callback with five blanks in front.
  void log(const std::string& line) const;

  std::uint32_t index_ = 0;
  std::string description_;
  std::string name_;
  PowerPolicy policy_{};
  ActivationNotice activationNotice_;
  std::int32_t id_ = -1;
  std::int32_t revision_ = 0;
  bool modified_ = false;
  LogCallback log_;
  bool autoSuspend_ = false;
  bool onceOnly_ = true;
  std::int32_t overrideAfter_ = 1140;
  std::int32_t userIdle_ = 10;
  bool autoShutdown_ = false;
  bool autoHibernate_ = false;
  std::unique_ptr<TSchemeTasks> tasks_;
  bool setWPS_ = true;

 private:
  template <typename T>
  void change(T& field, const T& value);
  void setStandbyHibernate(std::uint32_t standby, std::uint32_t hibernate, bool mains);
};

// The INI form of a week: section "d" (and "d Tasks") for each day d from 1 (Monday) to 7 that
// has a scheme, in day order. Empty when no day has one.
[[nodiscard]] IniFile WeekSchemesIni(const std::array<const TPowerScheme*, 7>& week);

// The owning list of scheme records, in insertion order, with the index of the active Windows
// scheme. Records it makes or takes tell it when they have been activated, so that it can
// re-read the active index.
class TPowerSchemes {
 public:
  // Gives the index of the active Windows scheme, or none when it cannot be read.
  using ActiveIndexReader = std::function<std::optional<std::uint32_t>()>;

  TPowerSchemes() = default;
  virtual ~TPowerSchemes() = default;
  TPowerSchemes(const TPowerSchemes&) = delete;
  TPowerSchemes& operator=(const TPowerSchemes&) = delete;

  [[nodiscard]] int Count() const { return static_cast<int>(schemes_.size()); }
  // None when out of range.
  [[nodiscard]] TPowerScheme* Item(int position) const;
  // The first record whose name equals the text exactly (letter case counts).
  [[nodiscard]] TPowerScheme* FindByName(std::string_view name) const;
  [[nodiscard]] TPowerScheme* FindByIndex(std::uint32_t index) const;
  [[nodiscard]] TPowerScheme* FindByNameAndDescription(std::string_view name,
                                                       std::string_view description) const;
  [[nodiscard]] TPowerScheme* FindByID(std::int32_t id) const;

  // A new empty record that belongs to this list (its log and activation notice) but is not in
  // it yet.
  [[nodiscard]] virtual std::unique_ptr<TPowerScheme> NewScheme();
  // Appends the record and gives it this list's activation notice.
  TPowerScheme& Add(std::unique_ptr<TPowerScheme> scheme);
  // Appends a copy of the record.
  TPowerScheme& AddCopy(const TPowerScheme& scheme);
  // False when no record matches.
  bool RemoveByNameAndDescription(std::string_view name, std::string_view description);
  bool RemoveByID(std::int32_t id);
  void Clear();

  [[nodiscard]] std::optional<std::uint32_t> ActiveIndex() const { return activeIndex_; }
  void SetActiveIndex(std::optional<std::uint32_t> index) { activeIndex_ = index; }
  void SetActiveIndexReader(ActiveIndexReader reader) { activeIndexReader_ = std::move(reader); }
  // Asks the reader again; a failed read keeps the last index.
  void RefreshActiveIndex();

  // Lines reach the callback prefixed with "PowerSchemes: ".
  void SetLogCallback(LogCallback callback) { log_ = std::move(callback); }
  void log(const std::string& line) const;

 protected:
  std::vector<std::unique_ptr<TPowerScheme>> schemes_;
  std::optional<std::uint32_t> activeIndex_;
  ActiveIndexReader activeIndexReader_;
  LogCallback log_;

 private:
  bool removeFirst(const std::function<bool(const TPowerScheme&)>& matches);
};

}  // namespace dw
