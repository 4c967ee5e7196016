/*
 * Reads and edits the closed days (HOLIDAYS rows, each an inclusive date range for everyone or for
 * one group) and the scheme each group uses on them (CLOSEDSCHEMES rows). Free functions query
 * both tables, say whether a day is closed, and fill the weekday slots of the coming week.
 * THolidayCalendar loads both tables together and changes the database before its in-memory copy.
 * A group with no stored scheme falls back to kSundayScheme, which is kept neither in
 * ClosedDaySchemes nor in the table.
 */
#include "store/Holidays.h"

#include <QSqlQuery>

#include "store/SqlSupport.h"

namespace dw {

// Both ends are inclusive, and a range with no group covers every group. For example, days 24 to
// 26 with no group cover day 26 for group 5.
bool ClosedDays::Covers(QDate day, qint64 group) const {
  return day >= first && day <= last && (!groupID || *groupID == group);
}

// The first covering entry in calendar order is returned, so when ranges overlap the caller sees
// the earliest one; nullptr means the day is open.
const ClosedDays* ClosedOn(const std::vector<ClosedDays>& calendar, QDate day, qint64 groupID) {
  for (const ClosedDays& days : calendar) {
    if (days.Covers(day, groupID)) {
      return &days;
    }
  }
  return nullptr;
}

QDate CalendarDay(DateTime when) {
  const auto calendar = decodeDateTime(when);
  // A time that does not decode gives a null QDate.
  return calendar ? QDate(calendar->year, calendar->month, calendar->day) : QDate();
}

bool FindClosedDays(QSqlDatabase& db, QDate from, QDate to, std::vector<ClosedDays>& rows,
                    QString& error) {
  rows.clear();
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // This is an overlap test: a range touches [from, to] when it ends on or after from and starts
  // on or before to. HOLIDAYID breaks ties between ranges with the same first day.
  if (!runSql(query,
              QStringLiteral("SELECT HOLIDAYID, FIRSTDAY, LASTDAY, GROUPID, NOTE FROM HOLIDAYS "
                             "WHERE LASTDAY >= ? AND FIRSTDAY <= ? ORDER BY FIRSTDAY, HOLIDAYID"),
              {from, to}, error)) {
    return false;
  }
  while (query.next()) {
    ClosedDays days{query.value(0).toLongLong(), query.value(1).toDate(), query.value(2).toDate(),
                    std::nullopt, query.value(4).toString()};
    // A NULL GROUPID stays nullopt, which Covers treats as all groups.
    if (!query.value(3).isNull()) {
      days.groupID = query.value(3).toLongLong();
    }
    rows.push_back(std::move(days));
  }
  return true;
}

ClosedSlots ClosedWeek(const std::vector<ClosedDays>& calendar, const ClosedDaySchemes& schemes,
                       qint64 groupID, QDate today) {
  ClosedSlots week;
  // Covers today and the next six days. Each closed day fills the slot at its dayOfWeek (1 for
  // Monday to 7 for Sunday) with the group's scheme, and open days keep their default.
  for (int ahead = 0; ahead < 7; ++ahead) {
    const QDate day = today.addDays(ahead);
    if (ClosedOn(calendar, day, groupID)) {
      week[static_cast<std::size_t>(day.dayOfWeek())] = schemes.For(groupID);
    }
  }
  return week;
}

bool FindClosedDaySchemes(QSqlDatabase& db, ClosedDaySchemes& schemes, QString& error) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!runSql(query, QStringLiteral("SELECT GROUPID, SCHEMEID FROM CLOSEDSCHEMES"), {}, error)) {
    return false;
  }
  // Cleared only after the query succeeds, so a failure leaves the caller's schemes as they were.
  schemes = {};
  while (query.next()) {
    schemes.Set(query.value(0).toLongLong(), query.value(1).toLongLong());
  }
  return true;
}

// A linear search; a group with no entry gets kSundayScheme.
qint64 ClosedDaySchemes::For(qint64 groupID) const {
  for (const auto& [group, scheme] : items_) {
    if (group == groupID) {
      return scheme;
    }
  }
  return kSundayScheme;
}

void ClosedDaySchemes::Set(qint64 groupID, qint64 schemeID) {
  // The group's entry is erased first, so each group has at most one. Setting kSundayScheme only
  // removes the entry, which For then reports as the default.
  std::erase_if(items_, [groupID](const auto& item) { return item.first == groupID; });
  if (schemeID != kSundayScheme) {
    items_.emplace_back(groupID, schemeID);
  }
}

THolidayCalendar::THolidayCalendar(const StoreConnection& source) {
  AssignConnection(connection_, source);
}

bool THolidayCalendar::Load() {
  // Starting from the connection's last error lets a database that is not open report why.
  QString error = connection_.lastError();
  QSqlDatabase db = connection_.database();
  std::vector<ClosedDays> items;
  ClosedDaySchemes schemes;
  // The full date range loads every row. Both tables are read into locals and moved in only when
  // both reads succeed, so a failure keeps the previous calendar.
  if (!db.isOpen() || !FindClosedDays(db, QDate(1, 1, 1), QDate(9999, 12, 31), items, error) ||
      !FindClosedDaySchemes(db, schemes, error)) {
    lastError_ = storeText("Cannot access holidays table (%1)").arg(error);
    return false;
  }
  items_ = std::move(items);
  schemes_ = std::move(schemes);
  return true;
}

bool THolidayCalendar::Add(ClosedDays& days) {
  QSqlQuery query(connection_.database());
  QString error;
  // With no group, a typed null qint64 is bound so that GROUPID is stored as NULL.
  const QVariant group =
      days.groupID ? QVariant(*days.groupID) : QVariant(QMetaType::fromType<qint64>());
  if (!runSql(query,
              QStringLiteral("INSERT INTO HOLIDAYS (FIRSTDAY, LASTDAY, GROUPID, NOTE) VALUES (?, "
                             "?, ?, ?) RETURNING HOLIDAYID"),
              {days.first, days.last, group, days.note}, error) ||
      !query.next()) {
    lastError_ = error;
    return false;
  }
  // The new ID is written into the caller's days as well. The stable sort keeps existing entries
  // ahead of the new one when they share a first day.
  days.id = query.value(0).toLongLong();
  items_.push_back(days);
  std::ranges::stable_sort(items_, {}, &ClosedDays::first);
  return true;
}

bool THolidayCalendar::Remove(qint64 id) {
  QSqlQuery query(connection_.database());
  QString error;
  if (!runSql(query, QStringLiteral("DELETE FROM HOLIDAYS WHERE HOLIDAYID = ?"), {id}, error)) {
    lastError_ = error;
    return false;
  }
  std::erase_if(items_, [id](const ClosedDays& days) { return days.id == id; });
  return true;
}

bool THolidayCalendar::SetClosedScheme(qint64 groupID, qint64 schemeID) {
  QSqlQuery query(connection_.database());
  QString error;
  // kSundayScheme is stored as no row, so choosing it deletes the group's row. Any other scheme is
  // upserted on GROUPID.
  const bool ok =
      schemeID == ClosedDaySchemes::kSundayScheme
          ? runSql(query, QStringLiteral("DELETE FROM CLOSEDSCHEMES WHERE GROUPID = ?"), {groupID},
                   error)
          : runSql(query,
                   QStringLiteral("UPDATE OR INSERT INTO CLOSEDSCHEMES (GROUPID, SCHEMEID) VALUES "
                                  "(?, ?) MATCHING (GROUPID)"),
                   {groupID, schemeID}, error);
  if (!ok) {
    lastError_ = error;
    return false;
  }
  // Memory is changed only after the SQL succeeds, and Set applies the same no-row rule.
  schemes_.Set(groupID, schemeID);
  return true;
}

}  // namespace dw
