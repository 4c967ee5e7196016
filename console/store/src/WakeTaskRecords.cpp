/*
 * Finds the computers whose scheme for a given weekday has a wake task with an offset in (after,
 * upTo]. It returns each computer's ID, name, IP and MAC address with trailing spaces cut, plus
 * its group ID.
 */
#include "store/WakeTaskRecords.h"

#include <QSqlQuery>

#include "store/SqlSupport.h"
#include "store/StoreConnection.h"
#include "store/StoreText.h"

namespace dw {

namespace {

constexpr int kWakeTask = 3;

}  // namespace

bool FindWakeTasks(StoreConnection& connection, int day, int after, int upTo,
                   std::vector<WakeTaskRow>& rows, QString& error) {
  rows.clear();
  // A day outside 1 to 7 yields no rows and success, so it never reaches the column name; for
  // example, day 3 selects COMPUTERS.DAY3SCHEMEID.
  if (day < 1 || day > 7) {
    return true;
  }
  QSqlDatabase db = connection.database();
  if (!db.isOpen()) {
    error = connection.lastError();
    return false;
  }
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // The day picks one of seven fixed column names; everything else is a bound value.
  const QString sql =
      QStringLiteral(
          "SELECT COMPUTERS.ID, COMPUTERS.COMPUTER, COMPUTERS.IPADDRESS, COMPUTERS.MACADDRESS, "
          "COMPUTERS.GROUPID FROM SCHEMETASKS INNER JOIN COMPUTERS ON COMPUTERS.DAY%1SCHEMEID = "
          "SCHEMETASKS.SCHEMEID "
          "WHERE (SCHEMETASKS.TASKTYPE = ?) AND (SCHEMETASKS.TASKTIMEOFFSET > ?) AND "
          "(SCHEMETASKS.TASKTIMEOFFSET <= ?)")
          .arg(day);
  // The range is open below and closed above: after 60 and upTo 120 match offsets 61 through 120,
  // but not 60.
  if (!runSql(query, sql, {kWakeTask, after, upTo}, error)) {
    return false;
  }
  while (query.next()) {
    rows.push_back({query.value(0).toLongLong(), trimPadding(query.value(1).toString()),
                    trimPadding(query.value(2).toString()), trimPadding(query.value(3).toString()),
                    query.value(4).toLongLong()});
  }
  return true;
}

}  // namespace dw
