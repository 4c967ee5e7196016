// Console store benchmarks: importing power events and loading computers, each against plain use
// of the database in the same run. Prints times and ratios; never passes or fails on time.
//   dw_store_bench [--events N] [--computers N]
#include <ibase.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SuppliedStore.h"
#include "shared/PowerActions.h"
#include "store/ComputerRecords.h"
#include "store/Database.h"
#include "store/EmbeddedEngine.h"
#include "store/SqlSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measured with the steady clock, so a change to the wall clock during a run cannot distort a
// figure.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every failure ends the program here with status 1, so no figure is ever printed from a partial
// run.
[[noreturn]] void die(const std::string& text) {
  std::fprintf(stderr, "dw_store_bench: %s\n", text.c_str());
  std::exit(1);
}

// A Firebird status vector holds an error when its first word is 1 and its second is nonzero;
// fb_interpret formats the first message and advances the pointer it is given, which is why it
// gets a copy rather than status itself.
void check(const ISC_STATUS* status, const char* what) {
  if (status[0] == 1 && status[1] != 0) {
    char message[512];
    const ISC_STATUS* vector = status;
    fb_interpret(message, sizeof message, &vector);
    die(std::string(what) + ": " + message);
  }
}

// Example: 40000.25 gives day 40000, date 55018 and time 0.25 × 864000000 = 216000000 ticks; floor
// keeps value minus day within [0, 1).
ISC_TIMESTAMP timestampOf(dw::DateTime value) {
  // Firebird counts days from 1858-11-17, 15018 days before 1899-12-30, and time in 1/10000 s.
  const double day = std::floor(value);
  ISC_TIMESTAMP stamp;
  stamp.timestamp_date = static_cast<ISC_DATE>(day) + 15018;
  stamp.timestamp_time = static_cast<ISC_TIME>(std::llround((value - day) * 864000000.0));
  return stamp;
}

// The same rows as the import writes, through the client library with one prepared statement
// in one transaction.
double baselineImport(const QString& file, qint64 computerID, const dw::TActionLogReader& log) {
  // The timer starts before attaching, so the baseline figure includes connecting, preparing and
  // committing, not only the inserts.
  const Clock::time_point start = Clock::now();
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  const std::string user = "SYSDBA";
  const std::string charset = "UTF8";
  // Each entry of the parameter buffer is a tag, one length byte, then the bytes, so the user name
  // and character set must each stay under 256 bytes.
  std::string dpb{char(isc_dpb_version1), char(isc_dpb_user_name), char(user.size())};
  dpb += user;
  dpb += {char(isc_dpb_lc_ctype), char(charset.size())};
  dpb += charset;
  const QByteArray path = file.toLocal8Bit();
  isc_attach_database(status, 0, path.constData(), &db, static_cast<short>(dpb.size()), dpb.data());
  check(status, "attach");
  isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
  check(status, "start transaction");
  isc_dsql_allocate_statement(status, &db, &stmt);
  check(status, "allocate");
  const char* sql =
      "INSERT INTO PWREVENTS (COMPUTERID, ACTIONTYPE, SLEEPDATETIME, WAKEDATETIME, DURATION, "
      "COMPLETED) VALUES (?, ?, ?, ?, ?, ?)";
  // Prepared once and then executed once per row.
  isc_dsql_prepare(status, &tr, &stmt, 0, sql, SQL_DIALECT_V6, nullptr);
  check(status, "prepare");

  // The descriptor points at these locals, so the loop only overwrites them before each execute;
  // they must outlive every execute call.
  ISC_INT64 id = computerID;
  ISC_LONG code = 0;
  ISC_TIMESTAMP sleep{}, wake{}, duration{};
  short completed = 0;
  short nullFlags[6] = {};
  // Aligned stack storage sized for six variables holds the descriptor, and the memset zeroes
  // every field that bind does not set, such as scale and subtype.
  alignas(XSQLDA) char buffer[XSQLDA_LENGTH(6)];
  auto* in = reinterpret_cast<XSQLDA*>(buffer);
  std::memset(in, 0, XSQLDA_LENGTH(6));
  in->version = SQLDA_VERSION1;
  in->sqln = 6;
  in->sqld = 6;
  const auto bind = [&](int i, short type, short length, void* data) {
    // Adding one to the type marks the parameter nullable, so the client reads sqlind; every flag
    // in nullFlags stays zero, which means no value is null.
    in->sqlvar[i].sqltype = static_cast<short>(type + 1);
    in->sqlvar[i].sqllen = length;
    in->sqlvar[i].sqldata = static_cast<char*>(data);
    in->sqlvar[i].sqlind = &nullFlags[i];
  };
  bind(0, SQL_INT64, sizeof id, &id);
  bind(1, SQL_LONG, sizeof code, &code);
  bind(2, SQL_TIMESTAMP, sizeof sleep, &sleep);
  bind(3, SQL_TIMESTAMP, sizeof wake, &wake);
  bind(4, SQL_TIMESTAMP, sizeof duration, &duration);
  bind(5, SQL_SHORT, sizeof completed, &completed);
  for (const dw::TDWAction& action : log.Items()) {
    code = action.code;
    sleep = timestampOf(action.actionTime);
    wake = timestampOf(action.wakeTime);
    // The duration goes through the same day-and-tick conversion as the two times.
    duration = timestampOf(action.Duration());
    completed = action.IsCompleted() ? 1 : 0;
    isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, in);
    check(status, "insert");
  }
  // The commit comes after the statement is dropped and inside the timed span, so the rows' commit
  // counts against the baseline too.
  isc_dsql_free_statement(status, &stmt, DSQL_drop);
  isc_commit_transaction(status, &tr);
  check(status, "commit");
  isc_detach_database(status, &db);
  return secondsSince(start);
}

// Event i is logged 0.01 day (14.4 minutes) after event i−1; every third, starting with the first,
// is an automatic suspend and the rest are shutdowns, and each even-numbered one gets a wake-up
// half a step later. For events = 4 it appends suspend, wake, shutdown, shutdown, wake, suspend.
dw::TActionLogReader makeLog(int events) {
  dw::TActionLogStreamWriter writer;
  const dw::DateTime first = 40000.0;
  for (int i = 0; i < events; ++i) {
    const dw::DateTime at = first + i * 0.01;
    writer.Append(i % 3 == 0 ? dw::kActionAutoSuspend : dw::kActionShutdown, at);
    if (i % 2 == 0) {
      writer.Append(dw::kActionWakeUp, at + 0.005);
    }
  }
  dw::TActionLogReader log;
  log.LoadFromStream(writer.bytes());
  return log;
}

}  // namespace

int main(int argc, char** argv) {
  // Declared before the application object, the embedded engine is built before it and destroyed
  // after it.
  const dw::EmbeddedEngine engine;
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  // A missing option falls back to 100000 events or 5000 computers; a value that does not parse
  // gives 0 through toInt.
  const int events = dw::bench::argument(args, QStringLiteral("--events"), 100000);
  const int computerCount = dw::bench::argument(args, QStringLiteral("--computers"), 5000);

  QTemporaryDir dir;
  const std::unique_ptr<dw::TFirebirdDataModule> opened = dw::bench::OpenSuppliedCopy(dir);
  dw::TFirebirdDataModule& module = *opened;

  // Import: each side writes the whole log for a computer of its own, three times, taking turns
  // at going first; the best run of each counts.
  const dw::TActionLogReader log = makeLog(events);
  // The callback given here always returns DateTime 1.
  dw::TFirebirdComputerList computers(module.connection(), [] { return dw::DateTime{1}; });
  // Both start far above any real figure, so the first std::min takes the measured time.
  double ours = 1e9;
  double plain = 1e9;
  for (int round = 0; round < 3; ++round) {
    // Fresh computers each round, A0 and B0, then A1 and B1 and so on, so no side writes to a
    // computer that an earlier run already filled.
    dw::TFireBirdComputer& a = computers.AddComputer(QStringLiteral("A%1").arg(round), QString());
    dw::TFireBirdComputer& b = computers.AddComputer(QStringLiteral("B%1").arg(round), QString());
    const auto runPlain = [&] {
      plain = std::min(plain, baselineImport(module.databaseFile(), b.ID(), log));
    };
    // Over three rounds, the baseline goes first twice and second once.
    if (round % 2 == 0) {
      runPlain();
    }
    const Clock::time_point start = Clock::now();
    const dw::EventImportResult imported = a.ImportEvents(log, 0);
    ours = std::min(ours, secondsSince(start));
    // A figure for fewer rows than the baseline writes would compare nothing.
    if (!imported.ok || imported.imported != log.Count()) {
      // When the import succeeds but writes fewer rows, the text about skipped entries is printed;
      // when it fails, its error is.
      die(imported.ok ? imported.skippedText().toStdString() : imported.error.toStdString());
    }
    if (round % 2 == 1) {
      runPlain();
    }
  }
  std::printf("import %zu events: store %.3f s, client API baseline %.3f s, ratio %.2f\n",
              log.Count(), ours, plain, ours / plain);

  // Load: computers with their day schemes and a job row each.
  {
    QSqlDatabase db = module.connection().database();
    QSqlQuery q(db);
    db.transaction();
    // Clearing the table removes the A and B computers from the import step, so afterwards it
    // holds exactly computerCount rows, which both checks below rely on.
    q.exec(QStringLiteral("DELETE FROM COMPUTERS"));
    q.prepare(QStringLiteral(
        "INSERT INTO COMPUTERS (COMPUTER, IPADDRESS, MACADDRESS, DISCOVERED, CONNECTED, "
        "LASTSCHEMENAME, LASTSCHEMEDESC, DAY1SCHEMEID, DAY2SCHEMEID, DAY3SCHEMEID, DAY4SCHEMEID, "
        "DAY5SCHEMEID, DAY6SCHEMEID, DAY7SCHEMEID, UPDATEREQD, SUPPORTSSUSPEND) VALUES "
        "(?, '127.0.1.1', '00-11-22-33-44-55', ?, ?, 'Office', 'Office hours', 1, 2, 3, 4, 5, "
        "-1, -1, 0, 1) RETURNING ID"));
    QSqlQuery jobs(db);
    jobs.prepare(
        QStringLiteral("INSERT INTO PCJOBS (COMPUTERID, JOBTYPE, JOBFREQ) VALUES (?, 0, 2)"));
    for (int i = 0; i < computerCount; ++i) {
      // Zero-padded to five digits: i = 42 gives PC-00042.
      q.addBindValue(QStringLiteral("PC-%1").arg(i, 5, 10, QLatin1Char('0')));
      q.addBindValue(dw::timestampValue(45000.5));
      q.addBindValue(dw::timestampValue(45001.5));
      // RETURNING ID makes the insert yield one row; next() moves onto it, so value(0) is the new
      // computer's ID for its job row.
      if (!q.exec() || !q.next()) {
        die(dw::databaseMessage(q).toStdString());
      }
      jobs.addBindValue(q.value(0));
      jobs.exec();
    }
    // The commit happens before the load timer starts, so setup is not counted and the list can
    // see every row.
    db.commit();
  }
  const Clock::time_point loadStart = Clock::now();
  dw::TFirebirdComputerList loaded(module.connection(), [] { return dw::DateTime{1}; });
  if (!loaded.Load() || loaded.Count() != computerCount) {
    die(loaded.LastError().toStdString());
  }
  // loadTime covers constructing the list as well as Load.
  const double loadTime = secondsSince(loadStart);
  const Clock::time_point selectStart = Clock::now();
  {
    QSqlQuery q(module.connection().database());
    // Forward-only lets Qt skip keeping earlier rows, so the plain side reads one row at a time.
    q.setForwardOnly(true);
    // The same column list that the computer record loads, so both sides fetch the same data.
    q.exec(QStringLiteral("SELECT ") + QLatin1String(dw::TFireBirdComputer::kLoadColumns) +
           QStringLiteral(" FROM COMPUTERS"));
    int rows = 0;
    while (q.next()) {
      // Each of the first 25 values is fetched, so the plain side pays for turning values into
      // variants and not only for fetching rows.
      for (int c = 0; c < 25; ++c) {
        (void)q.value(c);
      }
      ++rows;
    }
    if (rows != computerCount) {
      die("plain select read a different number of rows");
    }
  }
  const double selectTime = secondsSince(selectStart);
  // A ratio above 1 means the list took longer than the bare select.
  std::printf("load %d computers: list %.3f s, plain SELECT %.3f s, ratio %.2f\n", computerCount,
              loadTime, selectTime, loadTime / selectTime);
  return 0;
}
