// The hours report over many PCs and stored events: the time to fill the window's data (query,
// rows, duration texts, sort) against the bare SQL sum of the same saved time in the same run.
// Prints times and their ratio; never passes or fails on time.
//   dw_report_bench [--events N] [--computers N]
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SuppliedStore.h"
#include "reports/ReportData.h"
#include "store/Database.h"
#include "store/EmbeddedEngine.h"
#include "store/SqlSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void die(const std::string& text) {
  std::fprintf(stderr, "dw_report_bench: %s\n", text.c_str());
  std::exit(1);
}

void run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}) {
  QString error;
  if (!dw::runSql(query, sql, values, error)) {
    die(error.toStdString());
  }
}

// The computers and events are made inside the database by one block each: a million rows in
// seconds, with no round trip per row. Every eleventh event is incomplete; action types cycle
// through 0 to 9, so power tasks and other actions mix; sleeps last 10 hours.
void fill(QSqlDatabase db, int computers, int events) {
  QSqlQuery query(db);
  db.transaction();
  run(query,
      QStringLiteral(
          "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN "
          "WHILE (I < N) DO BEGIN "
          "INSERT INTO COMPUTERS (COMPUTER, IPADDRESS, MACADDRESS, DAY1SCHEMEID, DAY2SCHEMEID, "
          "DAY3SCHEMEID, DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, DAY7SCHEMEID, "
          "UPDATEREQD, SUPPORTSSUSPEND) VALUES ("
          "'PC-' || LPAD(:I, 5, '0'), '10.0.' || (:I / 250) || '.' || MOD(:I, 250), "
          "'00-11-22-33-44-55', -1, -1, -1, -1, -1, -1, -1, 0, 1);"
          "I = I + 1; END END"),
      {computers});
  run(query,
      QStringLiteral("EXECUTE BLOCK (N INTEGER = ?, PCS INTEGER = ?) AS "
                     "DECLARE I INTEGER = 0; DECLARE FIRSTID BIGINT; "
                     "DECLARE T TIMESTAMP; BEGIN "
                     "SELECT MIN(ID) FROM COMPUTERS INTO :FIRSTID; "
                     "WHILE (I < N) DO BEGIN "
                     "T = DATEADD(MINUTE, I / PCS * 1440, TIMESTAMP '2023-01-02 18:00');"
                     "INSERT INTO PWREVENTS (COMPUTERID, ACTIONTYPE, SLEEPDATETIME, "
                     "WAKEDATETIME, DURATION, COMPLETED) VALUES (:FIRSTID + MOD(:I, :PCS), "
                     "MOD(:I, 10), :T, "
                     "IIF(MOD(:I, 11) = 7, TIMESTAMP '1899-12-30 00:00', "
                     "DATEADD(HOUR, 10, :T)), TIMESTAMP '1899-12-30 10:00', "
                     "IIF(MOD(:I, 11) = 7, 0, 1)); "
                     "I = I + 1; END END"),
      {events, computers});
  db.commit();
}

// The same saved time summed by the database alone, every row read.
double bareSum(QSqlDatabase db, int expectedRows) {
  const Clock::time_point start = Clock::now();
  QSqlQuery query(db);
  query.setForwardOnly(true);
  run(query, QStringLiteral("SELECT ComputerID, SUM(WakeDateTime - SleepDateTime) FROM PWREVENTS "
                            "WHERE Completed = 1 GROUP BY ComputerID"));
  int rows = 0;
  double total = 0;
  while (query.next()) {
    total += query.value(1).toDouble();
    ++rows;
  }
  const double seconds = secondsSince(start);
  if (rows != expectedRows || total <= 0) {
    die("the bare sum read " + std::to_string(rows) + " rows");
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const dw::EmbeddedEngine engine;
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  const int events = dw::bench::argument(args, QStringLiteral("--events"), 1000000);
  const int computerCount = dw::bench::argument(args, QStringLiteral("--computers"), 1000);

  QTemporaryDir dir;
  const std::unique_ptr<dw::TFirebirdDataModule> opened = dw::bench::OpenSuppliedCopy(dir);
  dw::TFirebirdDataModule& module = *opened;
  const Clock::time_point fillStart = Clock::now();
  fill(module.connection().database(), computerCount, events);
  std::printf("fixture: %d computers, %d events stored in %.1f s\n", computerCount, events,
              secondsSince(fillStart));

  // The bare sum runs on a connection opened beforehand; the report opens its own each time, as
  // the window's query does. Both sides three times, taking turns at going first; the best run
  // of each counts.
  dw::StoreConnection bareConnection;
  dw::AssignConnection(bareConnection, module.connection());
  if (!bareConnection.open()) {
    die(bareConnection.lastError().toStdString());
  }
  double ours = 1e9;
  double bare = 1e9;
  for (int round = 0; round < 3; ++round) {
    if (round % 2 == 0) {
      bare = std::min(bare, bareSum(bareConnection.database(), computerCount));
    }
    const Clock::time_point start = Clock::now();
    const dw::TimeReportData data =
        dw::LoadTimeReport(module.connection(), dw::SavingsScope::AllActions);
    ours = std::min(ours, secondsSince(start));
    if (!data.error.isEmpty() || static_cast<int>(data.rows.size()) != computerCount) {
      die("the hours report read " + std::to_string(data.rows.size()) + " rows " +
          data.error.toStdString());
    }
    if (round % 2 == 1) {
      bare = std::min(bare, bareSum(bareConnection.database(), computerCount));
    }
  }
  std::printf(
      "hours report over %d computers, %d events: window data %.3f s, bare SQL sum %.3f s, "
      "ratio %.2f\n",
      computerCount, events, ours, bare, ours / bare);
  return 0;
}
