#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/DateTime.h"

namespace dw {

class IniFile;

// Task types a scheme's task may carry.
enum class TaskKind : std::uint8_t { Shutdown = 0, Hibernate = 1, Suspend = 2, WakeEvent = 3 };

// One power task of a scheme: what to do to the PC at a time of day once the user has been idle.
// Time and Offset are two views of the same time of day and are kept in step by their setters.
// Every setter sets Modified only when the value changes.
class TSchemeTask {
 public:
  static constexpr std::int32_t kMinutesPerDay = 1440;

  TSchemeTask() = default;
  virtual ~TSchemeTask() = default;
  TSchemeTask(const TSchemeTask&) = delete;
  TSchemeTask& operator=(const TSchemeTask&) = delete;

  [[nodiscard]] std::int32_t SchemeID() const { return schemeID_; }
  void SetSchemeID(std::int32_t value);
  [[nodiscard]] std::int32_t TaskID() const { return taskID_; }
  void SetTaskID(std::int32_t value);
  [[nodiscard]] bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  // 0 shutdown, 1 hibernate, 2 suspend, 3 wake event; other numbers are kept as they come.
  [[nodiscard]] std::uint8_t TaskType() const { return taskType_; }
  void SetTaskType(std::uint8_t value);
  // The time of day (fraction of a day). Setting it keeps only the time of day of the value (an
  // invalid value counts as midnight) and sets Offset to its hours * 60 + minutes.
  [[nodiscard]] DateTime Time() const { return time_; }
  void SetTime(DateTime value);
  [[nodiscard]] const std::string& TaskInfo() const { return taskInfo_; }
  void SetTaskInfo(std::string_view value);
  // Minutes after midnight. Setting it sets Time to that hour and minute; an offset outside
  // 0..1439 (only a damaged file holds one) is kept, gives Time midnight and is never due.
  [[nodiscard]] std::int32_t Offset() const { return offset_; }
  void SetOffset(std::int32_t value);
  // Minutes the user must have been idle before the task may run.
  [[nodiscard]] std::int32_t Idle() const { return idle_; }
  void SetIdle(std::int32_t value);
  [[nodiscard]] bool Repeat() const { return repeat_; }
  void SetRepeat(bool value);

  // True when the moment's time of day lies within the task's minute (hh:mm:00 to hh:mm:59,
  // milliseconds ignored), on any date.
  [[nodiscard]] bool IsTaskDue(DateTime now) const;

  // Storage hooks for derived records; nothing to do for a task that lives only in a file.
  virtual bool Save() { return true; }
  virtual bool Delete() { return true; }

 protected:
  std::int32_t schemeID_ = -1;
  std::int32_t taskID_ = -1;
  bool modified_ = false;
  std::uint8_t taskType_ = 0;
  DateTime time_ = 0;
  std::string taskInfo_;
  std::int32_t offset_ = 0;
  std::int32_t idle_ = 0;
  bool repeat_ = false;
};

// The owning list of a scheme's tasks, in insertion order, with the IDs of stored tasks removed
// from it. The virtual operations are the hooks a database-bound list overrides.
class TSchemeTasks {
 public:
  TSchemeTasks() = default;
  virtual ~TSchemeTasks() = default;
  TSchemeTasks(const TSchemeTasks&) = delete;
  TSchemeTasks& operator=(const TSchemeTasks&) = delete;

  // Makes a new, unlisted task object.
  [[nodiscard]] virtual std::unique_ptr<TSchemeTask> CreateTask();
  // Removes and frees the task at the position, remembering its TaskID when it was stored.
  // False when the position is out of range.
  virtual bool DeleteTask(int index);
  // Sets the scheme ID for new tasks and empties the list; a stored list fills it too.
  virtual bool LoadTasks(std::int32_t schemeID);
  virtual bool SaveTasks() { return true; }
  // Carries out the remembered deletions.
  virtual bool DeleteRemovedTasks() { return true; }

  // Creates a task through CreateTask, gives it the list's scheme ID and appends it.
  TSchemeTask& AddTask();
  // Replaces the tasks with copies of the other list's (Modified flags kept) and takes its
  // deleted-ID list; nothing happens without another list.
  void CopyFrom(const TSchemeTasks* other);
  // Frees all tasks; the deleted-ID list stays.
  void Clear();
  [[nodiscard]] int Count() const { return static_cast<int>(tasks_.size()); }
  // The task at the position, or none when out of range.
  [[nodiscard]] TSchemeTask* Item(int index) const;

  // Erases the section and writes the tasks as "Task n <field>" keys; no tasks, no section.
  void SaveToIni(IniFile& ini, std::string_view section) const;
  // Replaces the tasks with those of the section, task 0, 1 ... up to the first missing number;
  // missing or non-numeric values take the task defaults of the file form.
  void LoadFromIni(const IniFile& ini, std::string_view section);

  [[nodiscard]] std::int32_t SchemeID() const { return schemeID_; }
  // Sets the scheme ID for new tasks and of every task in the list.
  void SetSchemeID(std::int32_t id);
  [[nodiscard]] const std::vector<std::int32_t>& DeletedIDs() const { return deletedIDs_; }

 protected:
  std::vector<std::int32_t> deletedIDs_;
  std::int32_t schemeID_ = -1;
  std::vector<std::unique_ptr<TSchemeTask>> tasks_;
};

}  // namespace dw
