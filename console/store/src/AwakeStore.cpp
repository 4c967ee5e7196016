/*
 * Stores and reads the stretches during which a computer stayed awake, one AWAKE row per cause.
 * TComputerAwake sends its statements through the StoreThread, so they share that thread's batched
 * transaction and may run twice. LoadAwakeRows reads for reports instead, through a
 * TAwakeQueryBrowser on a connection copied from the one it is given. The import replaces every
 * row of a start time, which keeps a repeated run from doubling rows.
 */
#include "store/AwakeStore.h"

#include <QSqlQuery>

#include "store/SqlSupport.h"

namespace dw {

namespace {

// Causes are program and user names of the PCs' 8-bit text, longer than any real one only when
// hostile: the column's length is the limit.
constexpr qsizetype kCauseLength = 255;

// The stored stretches of the period with their computers, oldest first.
class TAwakeQueryBrowser : public TQueryBrowser {
 public:
  // Follows the order of the SELECT list below.
  enum Column { kComputerID, kComputer, kStart, kEnd, kCause };

  TAwakeQueryBrowser(const StoreConnection& source, const ReportPeriod& period,
                     std::optional<qint64> computerID)
      : TQueryBrowser(source) {
    QVariantList values;
    QString when = PeriodCondition(period, QStringLiteral("AWAKE.STARTTIME"), values);
    if (computerID) {
      // Appended after the period's values, so the order of the values matches the order of the ?
      // marks.
      when += QStringLiteral(" AND AWAKE.COMPUTERID = ?");
      values << *computerID;
    }
    // "(1 = 1)" lets every added condition begin with AND, also when there is none.
    SetSQL({QStringLiteral("SELECT AWAKE.COMPUTERID, COMPUTERS.COMPUTER, AWAKE.STARTTIME, "
                           "AWAKE.ENDTIME, AWAKE.CAUSE FROM AWAKE JOIN COMPUTERS ON "
                           "COMPUTERS.ID = AWAKE.COMPUTERID WHERE (1 = 1)") +
                when,
            QStringLiteral("ORDER BY AWAKE.STARTTIME, AWAKE.COMPUTERID, AWAKE.CAUSE")},
           values);
  }
};

}  // namespace

TComputerAwake::TComputerAwake(StoreThread& store, qint32 computerID)
    : store_(store), computerID_(computerID) {}

DateTime TComputerAwake::LastAwakeTime() {
  // Stays 0 when the query fails; the error is dropped.
  DateTime newest = 0;
  QString error;
  (void)store_.Run(
      [&](QSqlDatabase& db, QString& e) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!runSql(query, QStringLiteral("SELECT MAX(ENDTIME) FROM AWAKE WHERE COMPUTERID = ?"),
                    {computerID_}, e)) {
          return false;
        }
        // MAX over no rows gives NULL, which dateTimeValue turns into none, so a computer with no
        // stored stretch also gives 0.
        newest = query.next() ? dateTimeValue(query.value(0)).value_or(0) : 0;
        return true;
      },
      error);
  return newest;
}

bool TComputerAwake::ImportAwake(const std::vector<AwakeEntry>& entries, QString& error) {
  // An empty list reaches no database.
  if (entries.empty()) {
    return true;
  }
  // Deleting before inserting makes the work the same when the store runs it a second time.
  return store_.Run(
      [&](QSqlDatabase& db, QString& e) {
        QSqlQuery query(db);
        for (const AwakeEntry& entry : entries) {
          const QVariant start = timestampValue(entry.start);
          const QVariant end = timestampValue(entry.end);
          // Fails the whole work, and the store then rolls back the entries already written.
          if (start.isNull() || end.isNull()) {
            e = storeText("An awake time outside the database's range was received");
            return false;
          }
          // Runs even when the entry has no causes, so such an entry only removes the rows stored
          // for its start.
          if (!runSql(query,
                      QStringLiteral("DELETE FROM AWAKE WHERE COMPUTERID = ? AND STARTTIME = ?"),
                      {computerID_, start}, e)) {
            return false;
          }
          for (const std::string& cause : entry.causes) {
            // Latin-1 maps each byte to one character, so any byte string decodes. Cutting at 255
            // keeps the insert within the column.
            const QString text =
                QString::fromLatin1(cause.data(), static_cast<qsizetype>(cause.size()))
                    .left(kCauseLength);
            if (!runSql(query,
                        QStringLiteral("INSERT INTO AWAKE (COMPUTERID, STARTTIME, ENDTIME, CAUSE) "
                                       "VALUES (?, ?, ?, ?)"),
                        {computerID_, start, end, text}, e)) {
              return false;
            }
          }
        }
        return true;
      },
      error);
}

AwakeRowsData LoadAwakeRows(const StoreConnection& source, const ReportPeriod& period,
                            std::optional<qint64> computerID) {
  AwakeRowsData data;
  TAwakeQueryBrowser query(source, period, computerID);
  if (!query.Open()) {
    data.error = query.LastError();
    return data;
  }
  for (; !query.Eof(); query.Next()) {
    // A start or end the driver cannot read becomes 0. trimmed() drops the blanks that pad the
    // name.
    data.rows.push_back({query.Value(TAwakeQueryBrowser::kComputerID).toLongLong(),
                         query.Value(TAwakeQueryBrowser::kComputer).toString().trimmed(),
                         dateTimeValue(query.Value(TAwakeQueryBrowser::kStart)).value_or(0),
                         dateTimeValue(query.Value(TAwakeQueryBrowser::kEnd)).value_or(0),
                         query.Value(TAwakeQueryBrowser::kCause).toString()});
  }
  return data;
}

}  // namespace dw
