#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "shared/DateTime.h"
#include "store/StoreConnection.h"

namespace dw {

// Days on which the office, or one group of it, is closed: from the first to the last day, both
// included.
struct ClosedDays {
  qint64 id = -1;
  QDate first;
  QDate last;
  std::optional<qint64> groupID;  // none: the whole office
  QString note;

  // Whether the PCs of the group are closed on the day.
  [[nodiscard]] bool Covers(QDate day, qint64 group) const;
};

// The first entry that closes the group's PCs on the day; nullptr when they work.
[[nodiscard]] const ClosedDays* ClosedOn(const std::vector<ClosedDays>& calendar, QDate day,
                                         qint64 groupID);

// The calendar day of a date-time.
[[nodiscard]] QDate CalendarDay(DateTime when);

// The scheme each group's PCs keep on a closed day; a group with none keeps each PC's Sunday
// scheme.
class ClosedDaySchemes {
 public:
  static constexpr qint64 kSundayScheme = -1;
  [[nodiscard]] qint64 For(qint64 groupID) const;
  void Set(qint64 groupID, qint64 schemeID);

 private:
  std::vector<std::pair<qint64, qint64>> items_;
};

// For each weekday slot of a PC's week (1 = Monday ... 7 = Sunday): the scheme it carries instead
// of the PC's own because a closed day of the PC's group falls on it within the seven days from
// today; kSundayScheme stands for the PC's Sunday scheme.
using ClosedSlots = std::array<std::optional<qint64>, 8>;
[[nodiscard]] ClosedSlots ClosedWeek(const std::vector<ClosedDays>& calendar,
                                     const ClosedDaySchemes& schemes, qint64 groupID, QDate today);

// The entries of the HOLIDAYS table that touch the days from `from` to `to`, by first day. False
// with error when the query failed.
[[nodiscard]] bool FindClosedDays(QSqlDatabase& db, QDate from, QDate to,
                                  std::vector<ClosedDays>& rows, QString& error);
// The stored closed-day schemes.
[[nodiscard]] bool FindClosedDaySchemes(QSqlDatabase& db, ClosedDaySchemes& schemes,
                                        QString& error);

// The office's calendar of closed days and its closed-day schemes, as stored.
class THolidayCalendar {
 public:
  static constexpr int kNoteLength = 255;

  // Takes the connection settings of source.
  explicit THolidayCalendar(const StoreConnection& source);

  // Reads every entry and the closed-day schemes again.
  [[nodiscard]] bool Load();
  [[nodiscard]] const std::vector<ClosedDays>& Items() const { return items_; }
  [[nodiscard]] const ClosedDaySchemes& Schemes() const { return schemes_; }
  // Stores the entry and gives it its id; false with LastError() (nothing stored) on failure.
  [[nodiscard]] bool Add(ClosedDays& days);
  [[nodiscard]] bool Remove(qint64 id);
  // kSundayScheme takes the group back to each PC's Sunday scheme.
  [[nodiscard]] bool SetClosedScheme(qint64 groupID, qint64 schemeID);
  [[nodiscard]] const QString& LastError() const { return lastError_; }

 private:
  StoreConnection connection_;
  std::vector<ClosedDays> items_;
  ClosedDaySchemes schemes_;
  QString lastError_;
};

}  // namespace dw
