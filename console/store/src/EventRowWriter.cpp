/*
 * Stores EventRows in PWREVENTS through the Firebird C API, using the native attachment behind the
 * Qt connection. Work runs everything in one transaction: it starts, prepares the insert once,
 * executes it for each row with EventParameters refilled, and then commits. On any failure Work's
 * destructor frees the statement and rolls back, so none of the batch stays stored. Status holds
 * the API's status vector and turns it into text for the caller.
 */
#include "EventRowWriter.h"

#include <ibase.h>

#include <QSqlDriver>
#include <QVariant>
#include <array>
#include <chrono>
#include <cstring>

#include "store/StoreText.h"

namespace dw {

namespace {

class Status {
 public:
  ISC_STATUS* get() { return vector_.data(); }
  // In a status vector an error is a first element of 1 followed by a nonzero error code.
  [[nodiscard]] bool failed() const { return vector_[0] == 1 && vector_[1] != 0; }
  [[nodiscard]] QString message() const {
    QStringList lines;
    const ISC_STATUS* at = vector_.data();
    std::array<char, 512> line{};
    // fb_interpret moves `at` past each message it formats. The lines are joined with " - ", and
    // generic text is used when there are none.
    while (fb_interpret(line.data(), line.size(), &at) > 0) {
      lines << QString::fromLocal8Bit(line.data());
    }
    return lines.isEmpty() ? storeText("Cannot store power events")
                           : lines.join(QStringLiteral(" - "));
  }

 private:
  std::array<ISC_STATUS, ISC_STATUS_LENGTH> vector_{};
};

// Firebird counts days from 1858-11-17 and the time of day in units of 100 microseconds.
ISC_TIMESTAMP timestampOf(const CalendarDateTime& c) {
  using namespace std::chrono;
  // For example, 1858-11-18 gives date 1, and 01:00:00.500 gives 3600·10000 + 500·10 = 36,005,000.
  constexpr sys_days kBase = year{1858} / November / 17;
  const sys_days day = year{c.year} / month{static_cast<unsigned>(c.month)} /
                       std::chrono::day{static_cast<unsigned>(c.day)};
  ISC_TIMESTAMP stamp;
  stamp.timestamp_date = static_cast<ISC_DATE>((day - kBase).count());
  stamp.timestamp_time = static_cast<ISC_TIME>(((c.hour * 60 + c.minute) * 60 + c.second) * 10000 +
                                               c.millisecond * 10);
  return stamp;
}

// The parameters of the insert, bound once to fixed buffers that each row refills.
class EventParameters {
 public:
  // The values are members that the descriptor points at, so it stays valid only as long as this
  // object does. That is also why copying is deleted. The indexes follow the column order of the
  // INSERT.
  explicit EventParameters(qint64 computerID) : computerID_(computerID) {
    std::memset(buffer_, 0, sizeof buffer_);
    da()->version = SQLDA_VERSION1;
    da()->sqln = kCount;
    da()->sqld = kCount;
    bind(0, SQL_INT64, &computerID_, sizeof computerID_);
    bind(1, SQL_LONG, &actionType_, sizeof actionType_);
    bind(2, SQL_TIMESTAMP, &sleep_, sizeof sleep_);
    bind(3, SQL_TIMESTAMP, &wake_, sizeof wake_);
    bind(4, SQL_TIMESTAMP, &duration_, sizeof duration_);
    bind(5, SQL_SHORT, &completed_, sizeof completed_);
  }
  EventParameters(const EventParameters&) = delete;
  EventParameters& operator=(const EventParameters&) = delete;

  // Refills the same fields and returns the same descriptor. The duration is sent as a timestamp
  // as well.
  XSQLDA* set(const EventRow& row) {
    actionType_ = row.actionType;
    sleep_ = timestampOf(row.sleepDateTime);
    wake_ = timestampOf(row.wakeDateTime);
    duration_ = timestampOf(row.duration);
    completed_ = row.completed ? 1 : 0;
    return da();
  }

 private:
  static constexpr short kCount = 6;
  XSQLDA* da() { return reinterpret_cast<XSQLDA*>(buffer_); }
  void bind(int index, short type, void* data, std::size_t size) {
    XSQLVAR& var = da()->sqlvar[index];
    var.sqltype = type;
    var.sqllen = static_cast<short>(size);
    var.sqldata = static_cast<char*>(data);
  }

  // XSQLDA declares a single sqlvar and lays the others out after it, so the storage is sized by
  // XSQLDA_LENGTH for six.
  alignas(XSQLDA) char buffer_[XSQLDA_LENGTH(kCount)];
  ISC_INT64 computerID_;
  ISC_LONG actionType_ = 0;
  ISC_TIMESTAMP sleep_{};
  ISC_TIMESTAMP wake_{};
  ISC_TIMESTAMP duration_{};
  short completed_ = 0;
};

// A transaction that is rolled back unless it was committed, and the statement run in it.
class Work {
 public:
  explicit Work(isc_db_handle attachment) : attachment_(attachment) {}
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  // A successful free or commit clears its handle, so after a commit nothing here is undone.
  ~Work() {
    Status ignored;
    if (statement_ != 0) {
      isc_dsql_free_statement(ignored.get(), &statement_, DSQL_drop);
    }
    if (transaction_ != 0) {
      isc_rollback_transaction(ignored.get(), &transaction_);
    }
  }

  // Starts a writing transaction that is read committed with record versions and waits for locks.
  bool start(Status& status) {
    // As the console's connections: read committed, waiting for locks.
    static const char kParameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                       isc_tpb_rec_version, isc_tpb_wait};
    isc_start_transaction(status.get(), &transaction_, 1, &attachment_,
                          static_cast<unsigned short>(sizeof kParameters), kParameters);
    return !status.failed();
  }
  bool prepare(Status& status, const char* sql) {
    isc_dsql_allocate_statement(status.get(), &attachment_, &statement_);
    if (status.failed()) {
      return false;
    }
    isc_dsql_prepare(status.get(), &transaction_, &statement_, 0, sql, SQL_DIALECT_V6, nullptr);
    return !status.failed();
  }
  bool execute(Status& status, XSQLDA* parameters) {
    isc_dsql_execute(status.get(), &transaction_, &statement_, SQL_DIALECT_V6, parameters);
    return !status.failed();
  }
  // The statement is dropped before the commit.
  bool commit(Status& status) {
    isc_dsql_free_statement(status.get(), &statement_, DSQL_drop);
    if (status.failed()) {
      return false;
    }
    isc_commit_transaction(status.get(), &transaction_);
    return !status.failed();
  }

 private:
  isc_db_handle attachment_;
  isc_tr_handle transaction_ = 0;
  isc_stmt_handle statement_ = 0;
};

}  // namespace

// The driver's handle must be an isc_db_handle before the attachment is taken from it. The Qt
// connection stays its owner.
bool insertEventRows(const QSqlDatabase& db, qint64 computerID, std::span<const EventRow> rows,
                     QString& error) {
  const QVariant handle = db.driver()->handle();
  if (!db.isOpen() || handle.metaType() != QMetaType::fromType<isc_db_handle>()) {
    error = storeText("Cannot connect to database");
    return false;
  }
  Work work(*static_cast<const isc_db_handle*>(handle.constData()));
  EventParameters parameters(computerID);
  Status status;
  bool ok = work.start(status) &&
            work.prepare(status,
                         "INSERT INTO PWREVENTS (COMPUTERID, ACTIONTYPE, SLEEPDATETIME, "
                         "WAKEDATETIME, DURATION, COMPLETED) VALUES (?, ?, ?, ?, ?, ?)");
  for (std::size_t i = 0; ok && i < rows.size(); ++i) {
    ok = work.execute(status, parameters.set(rows[i]));
  }
  // Commits only when every row was executed. With no rows, the transaction commits empty and the
  // call returns true.
  ok = ok && work.commit(status);
  if (!ok) {
    error = status.message();
  }
  return ok;
}

}  // namespace dw
