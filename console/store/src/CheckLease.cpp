#include "store/CheckLease.h"

#include <QSqlQuery>
#include <QUuid>

#include "store/SqlSupport.h"

namespace dw {

CheckLease::CheckLease(StoreConnection& connection, LeaseHolder self, std::chrono::seconds term)
    : connection_(connection),
      self_(std::move(self)),
      term_(term),
      token_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

bool CheckLease::Renew() {
  QSqlDatabase db = connection_.database();
  QString error;
  // One transaction, ended before returning: the driver would otherwise keep the statement's
  // view (and its row lock) open until a later statement on this connection.
  held_ = db.isOpen() && db.transaction();
  if (!held_) {
    return false;
  }
  {
    QSqlQuery query(db);
    // The row itself says who won: the driver's count of changed rows is no help here.
    held_ =
        runSql(query,
               QStringLiteral("UPDATE LEASES SET TOKEN = ?, COMPUTER = ?, PROGRAM = ?, PID = ?, "
                              "EXPIRES = DATEADD(CAST(? AS INTEGER) SECOND TO "
                              "CURRENT_TIMESTAMP) WHERE NAME = 'AUTOCHECK' AND (TOKEN = ? OR "
                              "EXPIRES <= CURRENT_TIMESTAMP)"),
               {token_, self_.computer, self_.program, self_.pid, static_cast<int>(term_.count()),
                token_},
               error) &&
        runSql(query, QStringLiteral("SELECT TOKEN FROM LEASES WHERE NAME = 'AUTOCHECK'"), {},
               error) &&
        query.next() && query.value(0).toString() == token_;
  }
  held_ = held_ ? db.commit() : (db.rollback(), false);
  return held_;
}

void CheckLease::Release() {
  QSqlDatabase db = connection_.database();
  QString error;
  if (db.isOpen() && db.transaction()) {
    QSqlQuery query(db);
    // A lease another console holds by now stays untouched.
    const bool released =
        runSql(query,
               QStringLiteral("UPDATE LEASES SET TOKEN = '', EXPIRES = TIMESTAMP '2000-01-01 "
                              "00:00:00' WHERE NAME = 'AUTOCHECK' AND TOKEN = ?"),
               {token_}, error);
    query.finish();
    (void)(released ? db.commit() : db.rollback());
  }
  held_ = false;
}

std::optional<LeaseHolder> CheckLease::Holder() {
  QSqlDatabase db = connection_.database();
  if (!db.isOpen() || !db.transaction()) {
    return std::nullopt;
  }
  std::optional<LeaseHolder> holder;
  {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QString error;
    if (runSql(query,
               QStringLiteral("SELECT COMPUTER, PROGRAM, PID FROM LEASES WHERE NAME = "
                              "'AUTOCHECK' AND TOKEN <> '' AND EXPIRES > CURRENT_TIMESTAMP"),
               {}, error) &&
        query.next()) {
      holder = LeaseHolder{query.value(0).toString(), query.value(1).toString(),
                           query.value(2).toLongLong()};
    }
  }
  (void)db.commit();
  return holder;
}

}  // namespace dw
