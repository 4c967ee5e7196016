#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace dw {

class StoreConnection;

// A computer whose scheme for the day holds a wake task due in a window.
struct WakeTaskRow {
  qint64 computerID = -1;
  QString name;
  QString ipAddress;
  QString macAddress;
  qint64 groupID = -1;
};

// The computers whose scheme for day (1 = Monday ... 7 = Sunday) holds a wake task with an offset
// after `after` and up to `upTo` (minutes after midnight), once per matching task, in the
// database's order. A day outside 1..7 finds nothing. False with error when the query failed.
[[nodiscard]] bool FindWakeTasks(StoreConnection& connection, int day, int after, int upTo,
                                 std::vector<WakeTaskRow>& rows, QString& error);

}  // namespace dw
