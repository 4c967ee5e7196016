/*
 * Tests scheduled scheme tasks. TSchemeTask holds an ID, scheme, type, a minute-of-day offset kept
 * in step with a time of day, idle, info and a repeat flag. It marks itself Modified when a setter
 * changes a value, and reports whether a given moment falls within its minute. TSchemeTasks owns a
 * list of these under one scheme ID and remembers the IDs of deleted stored tasks. It can copy
 * another list, and saves or loads its tasks as numbered keys of one INI section.
 */
#include <gtest/gtest.h>

#include <limits>

#include "shared/IniFile.h"
#include "shared/uSchemeTasks.h"

namespace dw {
namespace {

// Builds a DateTime from calendar fields; value() assumes the fields form a valid date.
DateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  return encodeDateTime({year, month, day, hour, minute, second, ms}).value();
}

TEST(SchemeTask, KeepsTimeAndOffsetInStep) {
  TSchemeTask task;
  EXPECT_FALSE(task.Modified());
  // 615 minutes is 10:15, so setting the offset also sets Time to that time of day on the
  // 1899-12-30 zero date.
  task.SetOffset(615);
  EXPECT_TRUE(task.Modified());
  EXPECT_EQ(decodeDateTime(task.Time()), (CalendarDateTime{1899, 12, 30, 10, 15, 0, 0}));

  task.SetModified(false);
  // Offset stays 615 because 10:15:40 is still within minute 615. The date is dropped, while the
  // seconds stay in Time.
  task.SetTime(at(2026, 12, 13, 10, 15, 40));
  EXPECT_TRUE(task.Modified());
  EXPECT_EQ(task.Offset(), 615);
  // Only the time of day is kept, seconds included.
  EXPECT_EQ(decodeDateTime(task.Time()), (CalendarDateTime{1899, 12, 30, 10, 15, 40, 0}));

  // A NaN time resets both Time and Offset to zero rather than being stored.
  task.SetTime(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(task.Time(), 0.0);
  EXPECT_EQ(task.Offset(), 0);

  // 2000 lies past the last minute of a day (1439), so Time stays 0. The task is due neither at
  // 9:20, where 2000 − 1440 = 560 would wrap to, nor at midnight.
  task.SetOffset(2000);
  EXPECT_EQ(task.Offset(), 2000);
  EXPECT_EQ(task.Time(), 0.0);
  EXPECT_FALSE(task.IsTaskDue(at(2026, 12, 14, 9, 20, 0)));
  EXPECT_FALSE(task.IsTaskDue(at(2026, 12, 14, 0, 0, 0)));
}

TEST(SchemeTask, SettersMarkOnlyChanges) {
  // These setters write the values a new task already has, so none of them may mark it Modified.
  TSchemeTask task;
  task.SetSchemeID(-1);
  task.SetTaskID(-1);
  task.SetTaskType(0);
  task.SetTime(0);
  task.SetOffset(0);
  task.SetTaskInfo("");
  task.SetIdle(0);
  task.SetRepeat(false);
  EXPECT_FALSE(task.Modified());

  using Setter = void (*)(TSchemeTask&);
  const Setter changes[] = {
      [](TSchemeTask& t) { t.SetSchemeID(4); }, [](TSchemeTask& t) { t.SetTaskID(9); },
      [](TSchemeTask& t) { t.SetTaskType(2); }, [](TSchemeTask& t) { t.SetTime(0.5); },
      [](TSchemeTask& t) { t.SetOffset(1); },   [](TSchemeTask& t) { t.SetTaskInfo("x"); },
      [](TSchemeTask& t) { t.SetIdle(5); },     [](TSchemeTask& t) { t.SetRepeat(true); },
  };
  // Each lambda changes one field on a fresh task, so every setter is checked on its own for
  // marking the change.
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    TSchemeTask changed;
    changes[i](changed);
    EXPECT_TRUE(changed.Modified());
  }
}

TEST(SchemeTask, IsDueWithinItsMinuteOnAnyDate) {
  TSchemeTask task;
  // 1200 minutes is 20:00, so the task is due from 20:00:00.000 to 20:00:59.999 on any date, and
  // never for a NaN moment.
  task.SetOffset(1200);
  struct Case {
    DateTime now;
    bool due;
  };
  const Case cases[] = {
      {at(2026, 12, 13, 20, 0, 0), true},
      {at(2026, 12, 13, 20, 0, 59, 999), true},
      {at(2026, 12, 13, 19, 59, 59, 999), false},
      {at(2026, 12, 13, 20, 1, 0), false},
      {at(2026, 12, 13, 8, 0, 0), false},
      // Month, year and week boundaries, a leap day and a date before 1899-12-30.
      {at(2026, 1, 31, 20, 0, 30), true},
      {at(2026, 12, 31, 20, 0, 30), true},
      {at(2024, 2, 29, 20, 0, 30), true},
      {at(2026, 12, 14, 20, 0, 30), true},
      {at(1899, 12, 29, 20, 0, 30), true},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& [now, due] : cases) {
    SCOPED_TRACE(now);
    EXPECT_EQ(task.IsTaskDue(now), due);
  }

  // A default task has offset 0 and is due only in the first minute after midnight; offset 1439
  // covers 23:59.
  TSchemeTask midnight;
  EXPECT_TRUE(midnight.IsTaskDue(at(2026, 3, 1, 0, 0, 59)));
  EXPECT_FALSE(midnight.IsTaskDue(at(2026, 2, 28, 23, 59, 59)));
  TSchemeTask last;
  last.SetOffset(1439);
  EXPECT_TRUE(last.IsTaskDue(at(2026, 2, 28, 23, 59, 59)));
}

void addTask(TSchemeTasks& tasks, std::int32_t id, std::uint8_t type, std::int32_t offset,
             std::int32_t idle, const char* info, bool repeat) {
  // AddTask gives the new task the list's scheme ID; the other fields are set afterwards.
  auto& task = tasks.AddTask();
  task.SetTaskID(id);
  task.SetTaskType(type);
  task.SetOffset(offset);
  task.SetIdle(idle);
  task.SetTaskInfo(info);
  task.SetRepeat(repeat);
}

TEST(SchemeTasks, WritesAndReadsTheIniLines) {
  TSchemeTasks tasks;
  tasks.SetSchemeID(7);
  addTask(tasks, 12, 0, 1200, 15, "Evening = off", true);
  addTask(tasks, -1, 3, 450, 0, "", false);

  IniFile ini;
  // The stale key shows that saving replaces the whole section rather than merging into it.
  ini.writeString("3 Tasks", "Stale", "gone after saving");
  tasks.SaveToIni(ini, "3 Tasks");
  // Each task is written as seven keys prefixed "Task N" in a fixed order, with values unquoted
  // even when they hold '=' or spaces. Time is not written, and the section ends with an empty
  // line.
  EXPECT_EQ(ini.lines(), (std::vector<std::string>{
                             "[3 Tasks]",
                             "Task 0 TaskID=12",
                             "Task 0 SchemeID=7",
                             "Task 0 TaskType=0",
                             "Task 0 Offset=1200",
                             "Task 0 Idle=15",
                             "Task 0 TaskInfo=Evening = off",
                             "Task 0 Repeat=1",
                             "Task 1 TaskID=-1",
                             "Task 1 SchemeID=7",
                             "Task 1 TaskType=3",
                             "Task 1 Offset=450",
                             "Task 1 Idle=0",
                             "Task 1 TaskInfo=",
                             "Task 1 Repeat=0",
                             "",
                         }));

  TSchemeTasks loaded;
  // The section name is matched without regard to case.
  loaded.LoadFromIni(IniFile::fromText(ini.text()), "3 tasks");
  ASSERT_EQ(loaded.Count(), 2);
  TSchemeTasks again;
  // Loading, copying and saving again must reproduce the same text. Time is rebuilt from Offset
  // 1200 as 20:00.
  again.CopyFrom(&loaded);
  IniFile rewritten;
  again.SaveToIni(rewritten, "3 Tasks");
  EXPECT_EQ(rewritten.text(), ini.text());
  EXPECT_EQ(decodeDateTime(loaded.Item(0)->Time()), (CalendarDateTime{1899, 12, 30, 20, 0, 0, 0}));

  TSchemeTasks none;
  // Saving an empty list removes the section entirely.
  none.SaveToIni(ini, "3 Tasks");
  EXPECT_FALSE(ini.sectionExists("3 Tasks"));
}

TEST(SchemeTasks, ReadsDefaultsAndStopsAtTheFirstGap) {
  const auto ini = IniFile::fromText(
      "[A]\n"
      "Task 0 TaskID=5\n"
      "Task 2 TaskID=6\n"
      "[B]\n"
      "Task 0 TaskID=1\nTask 0 SchemeID=x\nTask 0 TaskType=258\nTask 0 Offset=12abc\n"
      "Task 0 Idle=\nTask 0 Repeat=yes\n"
      "Task 1 TaskID=2\nTask 1 Offset=-30\n"
      "[C]\n"
      "Other=1\n");
  // Section A has no Task 1, so reading stops after Task 0 and Task 2 is never seen. Missing keys
  // take the defaults checked below: SchemeID -1, TaskType 1, Offset 1435 (23:55), Idle 5, empty
  // info and no repeat.
  TSchemeTasks tasks;
  tasks.LoadFromIni(ini, "A");
  ASSERT_EQ(tasks.Count(), 1);
  const auto& defaults = *tasks.Item(0);
  EXPECT_EQ(defaults.TaskID(), 5);
  EXPECT_EQ(defaults.SchemeID(), -1);
  EXPECT_EQ(defaults.TaskType(), 1);
  EXPECT_EQ(defaults.Offset(), 1435);
  EXPECT_EQ(decodeDateTime(defaults.Time()), (CalendarDateTime{1899, 12, 30, 23, 55, 0, 0}));
  EXPECT_EQ(defaults.Idle(), 5);
  EXPECT_EQ(defaults.TaskInfo(), "");
  EXPECT_FALSE(defaults.Repeat());

  // Loading replaces the previous tasks. Values that do not read fully as numbers fall back to
  // defaults: "12abc" gives 1435, not 12, and "yes" leaves Repeat false.
  tasks.LoadFromIni(ini, "B");
  ASSERT_EQ(tasks.Count(), 2);
  EXPECT_EQ(tasks.Item(0)->SchemeID(), -1);
  EXPECT_EQ(tasks.Item(0)->TaskType(), 2);  // 258 kept to 8 bits
  EXPECT_EQ(tasks.Item(0)->Offset(), 1435);
  EXPECT_EQ(tasks.Item(0)->Idle(), 5);
  EXPECT_FALSE(tasks.Item(0)->Repeat());
  // A negative offset is kept as read, but it does not wrap: -30 would be 23:30, and the task is
  // not due then.
  EXPECT_EQ(tasks.Item(1)->Offset(), -30);
  EXPECT_FALSE(tasks.Item(1)->IsTaskDue(at(2026, 12, 13, 23, 30, 0)));

  // A section without a Task 0 key, or no section at all, leaves the list empty even after a load
  // that had tasks.
  for (const char* section : {"C", "Missing"}) {
    SCOPED_TRACE(section);
    tasks.LoadFromIni(ini, section);
    EXPECT_EQ(tasks.Count(), 0);
  }
}

TEST(SchemeTasks, TracksDeletionsAndCopies) {
  TSchemeTasks tasks;
  tasks.SetSchemeID(3);
  addTask(tasks, 10, 0, 60, 5, "", false);
  addTask(tasks, -1, 1, 120, 5, "", false);
  addTask(tasks, 11, 2, 180, 5, "", false);
  // Clearing the flag on the first task lets the copy below show that Modified is carried over.
  tasks.Item(0)->SetModified(false);

  // DeleteTask takes an index; indices outside 0..Count-1 return false.
  EXPECT_FALSE(tasks.DeleteTask(3));
  EXPECT_FALSE(tasks.DeleteTask(-1));
  EXPECT_TRUE(tasks.DeleteTask(1));  // never stored: nothing to remember
  // The task with ID 11 has moved to index 1, and as a stored task its ID is remembered.
  EXPECT_TRUE(tasks.DeleteTask(1));
  EXPECT_EQ(tasks.DeletedIDs(), (std::vector<std::int32_t>{11}));
  EXPECT_EQ(tasks.Count(), 1);
  EXPECT_EQ(tasks.Item(1), nullptr);

  TSchemeTasks copy;
  copy.SetSchemeID(99);
  copy.CopyFrom(nullptr);
  addTask(copy, 50, 0, 0, 0, "replaced", false);
  // Copying replaces the target's tasks and deleted IDs with the source's, so the task added
  // before is gone.
  copy.CopyFrom(&tasks);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Item(0)->TaskID(), 10);
  EXPECT_EQ(copy.Item(0)->SchemeID(), 3);
  EXPECT_EQ(copy.Item(0)->Offset(), 60);
  EXPECT_FALSE(copy.Item(0)->Modified());
  EXPECT_EQ(copy.DeletedIDs(), (std::vector<std::int32_t>{11}));

  // Changing the list's scheme rewrites it on every task, marking them Modified, and tasks added
  // later take it too.
  copy.SetSchemeID(8);
  EXPECT_EQ(copy.Item(0)->SchemeID(), 8);
  EXPECT_TRUE(copy.Item(0)->Modified());
  EXPECT_EQ(copy.AddTask().SchemeID(), 8);

  // LoadTasks(4) empties the list and sets scheme 4, but keeps the remembered deletions.
  copy.LoadTasks(4);
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.AddTask().SchemeID(), 4);
  EXPECT_EQ(copy.DeletedIDs(), (std::vector<std::int32_t>{11}));
}

}  // namespace
}  // namespace dw
