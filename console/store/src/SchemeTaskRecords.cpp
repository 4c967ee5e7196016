/*
 * Reads and writes the task rows of one scheme in SCHEMETASKS through a borrowed StoreConnection.
 * LoadTasks fills the inherited task list from a scheme's rows in offset order. SaveTasks first
 * deletes the rows whose IDs are queued in deletedIDs_, then inserts each modified task whose ID
 * is -1 and updates each other modified task. Failures leave their text in lastError_ and return
 * false.
 */
#include "store/SchemeTaskRecords.h"

#include <QSqlQuery>

#include "store/SqlSupport.h"

namespace dw {

TSchemeTasksDB::TSchemeTasksDB(StoreConnection& connection) : connection_(connection) {}

bool TSchemeTasksDB::LoadTasks(std::int32_t schemeID) {
  TSchemeTasks::LoadTasks(schemeID);
  QSqlQuery query(connection_.database());
  query.setForwardOnly(true);
  QString error;
  if (!runSql(query,
              QStringLiteral("SELECT SCHEMETASKID, SCHEMEID, TASKTYPE, TASKTIME, TASKTIMEOFFSET, "
                             "TASKINFO, USERIDLE, REPEATTASK FROM SCHEMETASKS WHERE SCHEMEID = ? "
                             "ORDER BY TASKTIMEOFFSET"),
              {schemeID}, error)) {
    lastError_ = storeText("Cannot access Tasks table (%1)").arg(error);
    return false;
  }
  while (query.next()) {
    TSchemeTask& task = AddTask();
    task.SetTaskID(static_cast<std::int32_t>(query.value(0).toLongLong()));
    task.SetSchemeID(static_cast<std::int32_t>(query.value(1).toLongLong()));
    task.SetTaskType(static_cast<std::uint8_t>(query.value(2).toInt()));
    // A NULL or unreadable TASKTIME becomes time 0 rather than failing the load.
    task.SetTime(dateTimeValue(query.value(3)).value_or(0));
    task.SetOffset(static_cast<std::int32_t>(query.value(4).toLongLong()));
    // Trailing spaces are cut before the text is stored as UTF-8.
    task.SetTaskInfo(toUtf8(trimPadding(query.value(5).toString())));
    task.SetIdle(static_cast<std::int32_t>(query.value(6).toLongLong()));
    task.SetRepeat(query.value(7).toInt() != 0);
    // Cleared after every setter has run, so SaveTasks skips tasks that were only read.
    task.SetModified(false);
  }
  return true;
}

bool TSchemeTasksDB::DeleteRemovedTasks() {
  if (deletedIDs_.empty()) {
    return true;
  }
  // One placeholder per queued ID: IDs 4 and 9 give IN (?, ?) with 4 and 9 bound in that order.
  QStringList marks;
  QVariantList ids;
  for (std::int32_t id : deletedIDs_) {
    marks << QStringLiteral("?");
    ids << id;
  }
  QSqlQuery query(connection_.database());
  QString error;
  if (!runSql(query,
              QStringLiteral("DELETE FROM SCHEMETASKS WHERE SCHEMETASKID IN (%1)")
                  .arg(marks.join(QStringLiteral(", "))),
              ids, error)) {
    lastError_ = storeText("Cannot delete from  Tasks table (%1)").arg(error);
    return false;
  }
  // The queue is emptied only after the delete succeeded, so a failed delete is tried again on the
  // next save.
  deletedIDs_.clear();
  return true;
}

bool TSchemeTasksDB::SaveTasks() {
  // The delete result is kept for the return value, and modified tasks are still written when the
  // delete failed.
  bool ok = DeleteRemovedTasks();
  QSqlQuery query(connection_.database());
  for (int i = 0; i < Count(); ++i) {
    TSchemeTask& task = *Item(i);
    if (!task.Modified()) {
      continue;
    }
    // Same order as the INSERT columns; the UPDATE appends the task ID for its WHERE clause.
    const QVariantList values{task.SchemeID(),   task.TaskType(), timestampValue(task.Time()),
                              task.Offset(),     task.Idle(),     fromUtf8(task.TaskInfo()),
                              int(task.Repeat())};
    QString error;
    if (task.TaskID() == -1) {
      if (!runSql(query,
                  QStringLiteral("INSERT INTO SCHEMETASKS (SCHEMEID, TASKTYPE, TASKTIME, "
                                 "TASKTIMEOFFSET, USERIDLE, TASKINFO, REPEATTASK) VALUES "
                                 "(?, ?, ?, ?, ?, ?, ?) RETURNING SCHEMETASKID"),
                  values, error) ||
          !query.next()) {
        // Tasks handled before this one stay written and unmodified, while this one and those
        // after it keep their modified flag.
        lastError_ = error;
        return false;
      }
      // The ID from RETURNING replaces -1, so a later save updates this row instead of inserting
      // another.
      task.SetTaskID(static_cast<std::int32_t>(query.value(0).toLongLong()));
    } else if (!runSql(query,
                       QStringLiteral("UPDATE SCHEMETASKS SET SCHEMEID = ?, TASKTYPE = ?, "
                                      "TASKTIME = ?, TASKTIMEOFFSET = ?, USERIDLE = ?, "
                                      "TASKINFO = ?, REPEATTASK = ? WHERE SCHEMETASKID = ?"),
                       QVariantList(values) << task.TaskID(), error)) {
      lastError_ = error;
      return false;
    }
    task.SetModified(false);
  }
  return ok;
}

}  // namespace dw
