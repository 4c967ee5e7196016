/*
 * Shared helpers for running positional SQL and for converting between the program's DateTime
 * numbers and Qt timestamps. runSql prepares the statement, binds the values in list order and
 * executes it, and on failure reports the server's message through databaseMessage. timestampValue
 * and dateTimeValue map through decodeDateTime and encodeDateTime, and turn anything either cannot
 * hold into a null.
 */
#include "store/SqlSupport.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlError>

namespace dw {

QString databaseMessage(const QSqlQuery& query) {
  const QSqlError error = query.lastError();
  QString text = error.databaseText().trimmed();
  // Falls back to Qt's generic text when the driver gives no server message.
  return text.isEmpty() ? error.text() : text;
}

bool runSql(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error) {
  if (!query.prepare(sql)) {
    error = databaseMessage(query);
    return false;
  }
  for (const QVariant& value : values) {
    query.addBindValue(value);
  }
  if (!query.exec()) {
    error = databaseMessage(query);
    return false;
  }
  return true;
}

QVariant timestampValue(DateTime value) {
  const std::optional<CalendarDateTime> c = decodeDateTime(value);
  if (!c) {
    // A typed null, so the bound parameter is a NULL timestamp.
    return QVariant(QMetaType(QMetaType::QDateTime));
  }
  // Only the calendar fields reach the column, which has no time zone.
  return QDateTime(QDate(c->year, c->month, c->day),
                   QTime(c->hour, c->minute, c->second, c->millisecond), Qt::UTC);
}

QString shortDateTimeText(DateTime value) {
  const QVariant stamp = timestampValue(value);
  return stamp.isNull() ? QString() : QLocale().toString(stamp.toDateTime(), QLocale::ShortFormat);
}

std::optional<DateTime> dateTimeValue(const QVariant& value) {
  if (value.isNull()) {
    return std::nullopt;
  }
  const QDateTime dt = value.toDateTime();
  if (!dt.isValid()) {
    return std::nullopt;
  }
  const QDate d = dt.date();
  const QTime t = dt.time();
  return encodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

}  // namespace dw
