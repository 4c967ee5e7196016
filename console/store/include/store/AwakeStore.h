#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "shared/AwakeEntries.h"
#include "store/ReportQueries.h"
#include "store/StoreThread.h"

namespace dw {

// The awake entries of one computer, read and stored through the store thread, for the check's
// job (which works on what it was given of the record, never on the record itself).
class TComputerAwake {
 public:
  TComputerAwake(StoreThread& store, qint32 computerID);

  // The end of the newest stored entry, or 0.
  [[nodiscard]] DateTime LastAwakeTime();
  // Stores the entries in one transaction, each in place of a stored one with the same start (a
  // stretch grows while the PC stays awake): all or none. False with the database's message.
  [[nodiscard]] bool ImportAwake(const std::vector<AwakeEntry>& entries, QString& error);

 private:
  StoreThread& store_;
  const qint32 computerID_;
};

// One cause of one stored stretch, with its computer.
struct AwakeRow {
  qint64 computerID = 0;
  QString computer;
  DateTime start = 0;
  DateTime end = 0;
  QString cause;
};
struct AwakeRowsData {
  std::vector<AwakeRow> rows;
  QString error;
};

// The stored stretches that began on the days of the period, oldest first; of one computer only
// when given.
[[nodiscard]] AwakeRowsData LoadAwakeRows(const StoreConnection& source,
                                          const ReportPeriod& period = {},
                                          std::optional<qint64> computerID = std::nullopt);

}  // namespace dw
