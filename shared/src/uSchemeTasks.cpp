/*
 * Keeps a scheme's list of tasks and stores it in, or reads it from, an INI section. Each task
 * holds IDs, a type, a time of day, info text, an idle value and a repeat flag. Its setters mark
 * it modified only when a value really changes. The time of day is held twice, as a day fraction
 * in time_ and as minutes since midnight in offset_, and SetTime and SetOffset keep the two in
 * step. The list stamps each new task with its scheme ID and records the IDs of deleted tasks. It
 * writes each task under "Task <n> <field>" keys, and reading stops at the first index with no
 * TaskID key.
 */
#include "shared/uSchemeTasks.h"

#include <string>

#include "shared/IniFile.h"

namespace dw {

namespace {

// Assigns and sets the flag only on a real change; it never clears the flag, so a later equal
// write leaves an earlier modification standing.
template <typename T>
void change(T& field, const T& value, bool& modified) {
  if (field != value) {
    field = value;
    modified = true;
  }
}

std::string taskKey(int n, std::string_view field) {
  return "Task " + std::to_string(n) + " " + std::string(field);
}

}  // namespace

void TSchemeTask::SetSchemeID(std::int32_t value) {
  change(schemeID_, value, modified_);
}

void TSchemeTask::SetTaskID(std::int32_t value) {
  change(taskID_, value, modified_);
}

void TSchemeTask::SetTaskType(std::uint8_t value) {
  change(taskType_, value, modified_);
}

void TSchemeTask::SetTime(DateTime value) {
  // An invalid value is treated as 0. Only the time-of-day part is kept, and the offset drops the
  // seconds: 0.75 is 18:00, giving an offset of 1080. A change of date alone leaves the task
  // unmodified.
  const auto calendar = decodeDateTime(value);
  if (!calendar) {
    value = 0;
  }
  const DateTime time = timeOf(value);
  if (time != time_) {
    time_ = time;
    offset_ = calendar ? calendar->hour * 60 + calendar->minute : 0;
    modified_ = true;
  }
}

void TSchemeTask::SetTaskInfo(std::string_view value) {
  if (taskInfo_ != value) {
    taskInfo_ = value;
    modified_ = true;
  }
}

// The offset is minutes since midnight: 1435 becomes hour 23, minute 55. When encodeTime yields no
// value, time_ becomes 0 while offset_ keeps the given number.
void TSchemeTask::SetOffset(std::int32_t value) {
  if (value != offset_) {
    offset_ = value;
    time_ = encodeTime(value / 60, value % 60, 0, 0).value_or(0);
    modified_ = true;
  }
}

void TSchemeTask::SetIdle(std::int32_t value) {
  change(idle_, value, modified_);
}

void TSchemeTask::SetRepeat(bool value) {
  change(repeat_, value, modified_);
}

bool TSchemeTask::IsTaskDue(DateTime now) const {
  const auto calendar = decodeDateTime(now);
  // Only the hour and minute of now are compared, so a task is due for the whole of its minute on
  // every day. Offsets outside 0 to kMinutesPerDay - 1 are never due.
  return calendar && offset_ >= 0 && offset_ < kMinutesPerDay &&
         calendar->hour * 60 + calendar->minute == offset_;
}

std::unique_ptr<TSchemeTask> TSchemeTasks::CreateTask() {
  return std::make_unique<TSchemeTask>();
}

// An index out of range returns false and changes nothing. A task whose ID is -1 leaves no entry
// in deletedIDs_.
bool TSchemeTasks::DeleteTask(int index) {
  const auto* task = Item(index);
  if (task == nullptr) {
    return false;
  }
  if (task->TaskID() != -1) {
    deletedIDs_.push_back(task->TaskID());
  }
  tasks_.erase(tasks_.begin() + index);
  return true;
}

bool TSchemeTasks::LoadTasks(std::int32_t schemeID) {
  schemeID_ = schemeID;
  Clear();
  return true;
}

// The reference stays valid when tasks_ grows, because each task lives on the heap; it lasts until
// the task is erased or the list cleared.
TSchemeTask& TSchemeTasks::AddTask() {
  auto task = CreateTask();
  task->SetSchemeID(schemeID_);
  tasks_.push_back(std::move(task));
  return *tasks_.back();
}

void TSchemeTasks::CopyFrom(const TSchemeTasks* other) {
  if (other == nullptr || other == this) {
    return;
  }
  // The scheme ID stamped by AddTask is then replaced by the source's own. Offset is set after
  // Time, so the source's offset wins if the two disagree. Modified is copied last, because the
  // setters before it mark the new task modified.
  Clear();
  for (const auto& source : other->tasks_) {
    auto& task = AddTask();
    task.SetTaskID(source->TaskID());
    task.SetSchemeID(source->SchemeID());
    task.SetTaskType(source->TaskType());
    task.SetTime(source->Time());
    task.SetOffset(source->Offset());
    task.SetTaskInfo(source->TaskInfo());
    task.SetIdle(source->Idle());
    task.SetRepeat(source->Repeat());
    task.SetModified(source->Modified());
  }
  deletedIDs_ = other->deletedIDs_;
}

void TSchemeTasks::Clear() {
  // deletedIDs_ is left as it is.
  tasks_.clear();
}

TSchemeTask* TSchemeTasks::Item(int index) const {
  return index >= 0 && index < Count() ? tasks_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TSchemeTasks::SaveToIni(IniFile& ini, std::string_view section) const {
  // Erasing first matters because the reader stops at the first missing index. Without it,
  // leftover higher-numbered tasks from an earlier save would load again. Time is not written;
  // Offset alone carries it.
  ini.eraseSection(section);
  for (int n = 0; n < Count(); ++n) {
    const auto& task = *tasks_[static_cast<std::size_t>(n)];
    ini.writeInteger(section, taskKey(n, "TaskID"), task.TaskID());
    ini.writeInteger(section, taskKey(n, "SchemeID"), task.SchemeID());
    ini.writeInteger(section, taskKey(n, "TaskType"), task.TaskType());
    ini.writeInteger(section, taskKey(n, "Offset"), task.Offset());
    ini.writeInteger(section, taskKey(n, "Idle"), task.Idle());
    ini.writeString(section, taskKey(n, "TaskInfo"), task.TaskInfo());
    ini.writeBool(section, taskKey(n, "Repeat"), task.Repeat());
  }
}

void TSchemeTasks::LoadFromIni(const IniFile& ini, std::string_view section) {
  Clear();
  if (!ini.sectionExists(section)) {
    return;
  }
  // Missing keys fall back to TaskID -1, SchemeID -1, TaskType 1, Offset 1435 (23:55), Idle 5,
  // empty info and no repeat. The scheme ID read from the file replaces the list's own.
  for (int n = 0; ini.valueExists(section, taskKey(n, "TaskID")); ++n) {
    auto& task = AddTask();
    task.SetTaskID(ini.readInteger(section, taskKey(n, "TaskID"), -1));
    task.SetSchemeID(ini.readInteger(section, taskKey(n, "SchemeID"), -1));
    task.SetTaskType(
        static_cast<std::uint8_t>(ini.readInteger(section, taskKey(n, "TaskType"), 1)));
    task.SetOffset(ini.readInteger(section, taskKey(n, "Offset"), 1435));
    task.SetIdle(ini.readInteger(section, taskKey(n, "Idle"), 5));
    task.SetTaskInfo(ini.readString(section, taskKey(n, "TaskInfo"), ""));
    task.SetRepeat(ini.readBool(section, taskKey(n, "Repeat"), false));
  }
}

void TSchemeTasks::SetSchemeID(std::int32_t id) {
  schemeID_ = id;
  // Each existing task takes the new ID too, and is marked modified if the ID differs.
  for (const auto& task : tasks_) {
    task->SetSchemeID(id);
  }
}

}  // namespace dw
