/*
 * Tests ClosedOn's choice of the calendar entry that closes a group on a day, and
 * THolidayCalendar's storage of closed-day entries and per-group closed schemes through a database
 * opened at schema version 12. loaded() reads a fresh calendar, so each check compares what was
 * kept in memory against what was stored.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "store/Holidays.h"

namespace dw::test {
namespace {

// Ranges include both ends. An entry without a group closes every group, including -1, while an
// entry with a group closes only that group, so 2026-12-28 is open for -1 and 6, and 2027-01-01 is
// open for 5.
TEST(ClosedOnTest, FindsTheEntryThatClosesTheGroupOnTheDay) {
  const std::vector<ClosedDays> calendar{
      {1, QDate(2026, 12, 24), QDate(2026, 12, 26), std::nullopt, QStringLiteral("Christmas")},
      {2, QDate(2026, 12, 28), QDate(2026, 12, 28), 5, QStringLiteral("Stocktaking")},
      {3, QDate(2027, 1, 1), QDate(2027, 1, 1), -1, QStringLiteral("Ungrouped off")},
  };
  struct Case {
    QDate day;
    qint64 group;
    qint64 entry;  // 0: open
  };
  const Case cases[] = {
      {QDate(2026, 12, 23), 5, 0},  {QDate(2026, 12, 24), 5, 1}, {QDate(2026, 12, 26), -1, 1},
      {QDate(2026, 12, 27), 5, 0},  {QDate(2026, 12, 28), 5, 2}, {QDate(2026, 12, 28), 6, 0},
      {QDate(2026, 12, 28), -1, 0}, {QDate(2027, 1, 1), -1, 3},  {QDate(2027, 1, 1), 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " group " + std::to_string(c.group));
    const ClosedDays* found = ClosedOn(calendar, c.day, c.group);
    EXPECT_EQ(found ? found->id : 0, c.entry);
  }
}

class HolidaysTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    openAt(12);
  }
  std::unique_ptr<THolidayCalendar> loaded() {
    auto calendar = std::make_unique<THolidayCalendar>(module_->connection());
    EXPECT_TRUE(calendar->Load()) << calendar->LastError().toStdString();
    return calendar;
  }
};

TEST_F(HolidaysTest, EntriesRoundTripInDateOrder) {
  THolidayCalendar calendar(module_->connection());
  // Added later-first; both the in-memory and the reloaded Items come back sorted by first date,
  // and Add fills in each entry's id.
  ClosedDays later{-1, QDate(2027, 1, 1), QDate(2027, 1, 1), std::nullopt,
                   QStringLiteral("x'); DELETE FROM HOLIDAYS; -- Ünïcødé")};
  ClosedDays earlier{-1, QDate(2026, 12, 24), QDate(2026, 12, 26), 7, QString()};
  ASSERT_TRUE(calendar.Add(later)) << calendar.LastError().toStdString();
  ASSERT_TRUE(calendar.Add(earlier)) << calendar.LastError().toStdString();
  EXPECT_GT(later.id, 0);
  EXPECT_NE(later.id, earlier.id);
  const auto reloaded = loaded();
  for (const auto* seen : {&calendar, reloaded.get()}) {
    ASSERT_EQ(seen->Items().size(), 2u);
    const ClosedDays& first = seen->Items()[0];
    const ClosedDays& second = seen->Items()[1];
    EXPECT_EQ(first.id, earlier.id);
    EXPECT_EQ(first.last, QDate(2026, 12, 26));
    EXPECT_EQ(first.groupID, std::optional<qint64>(7));
    EXPECT_EQ(second.groupID, std::nullopt);
    EXPECT_EQ(second.note, later.note);
  }
}

TEST_F(HolidaysTest, RefusedEntriesLeaveTheCalendarUnchanged) {
  THolidayCalendar calendar(module_->connection());
  // A last day before the first and a note one character over kNoteLength are both refused, leave
  // id at -1 and add nothing, in memory or in the table.
  ClosedDays backwards{-1, QDate(2026, 12, 26), QDate(2026, 12, 24), std::nullopt, {}};
  ClosedDays longNote{-1, QDate(2026, 12, 24), QDate(2026, 12, 24), std::nullopt,
                      QString(THolidayCalendar::kNoteLength + 1, QLatin1Char('n'))};
  for (ClosedDays* days : {&backwards, &longNote}) {
    EXPECT_FALSE(calendar.Add(*days));
    EXPECT_FALSE(calendar.LastError().isEmpty());
    EXPECT_EQ(days->id, -1);
  }
  EXPECT_TRUE(calendar.Items().empty());
  EXPECT_TRUE(loaded()->Items().empty());
}

// Querying 2026-12-22 to 2026-12-28 returns the entries that overlap it: 12-21..12-23 and
// 12-24..01-02. The entries ending 12-21 and starting 01-03 fall outside.
TEST_F(HolidaysTest, RangeQueryFindsEveryEntryThatTouchesIt) {
  THolidayCalendar calendar(module_->connection());
  for (auto [first, last] : {std::pair{QDate(2026, 12, 20), QDate(2026, 12, 21)},
                             {QDate(2026, 12, 21), QDate(2026, 12, 23)},
                             {QDate(2026, 12, 24), QDate(2027, 1, 2)},
                             {QDate(2027, 1, 3), QDate(2027, 1, 3)}}) {
    ClosedDays days{-1, first, last, std::nullopt, {}};
    ASSERT_TRUE(calendar.Add(days)) << calendar.LastError().toStdString();
  }
  std::vector<ClosedDays> rows;
  QString error;
  QSqlDatabase db = module_->connection().database();
  ASSERT_TRUE(FindClosedDays(db, QDate(2026, 12, 22), QDate(2026, 12, 28), rows, error))
      << error.toStdString();
  std::vector<QDate> firsts;
  for (const ClosedDays& days : rows) {
    firsts.push_back(days.first);
  }
  EXPECT_EQ(firsts, (std::vector<QDate>{QDate(2026, 12, 21), QDate(2026, 12, 24)}));
}

// Setting a group's scheme again replaces the earlier value, and a group never set reports
// kSundayScheme. Setting 3 back to kSundayScheme reads back as kSundayScheme and leaves group -1
// at 4.
TEST_F(HolidaysTest, RemoveAndClosedSchemesAreStored) {
  THolidayCalendar calendar(module_->connection());
  ClosedDays days{-1, QDate(2026, 12, 24), QDate(2026, 12, 24), std::nullopt, {}};
  ASSERT_TRUE(calendar.Add(days));
  ASSERT_TRUE(calendar.SetClosedScheme(-1, 4));
  ASSERT_TRUE(calendar.SetClosedScheme(3, 5));
  ASSERT_TRUE(calendar.SetClosedScheme(3, 6));
  auto seen = loaded();
  EXPECT_EQ(seen->Schemes().For(-1), 4);
  EXPECT_EQ(seen->Schemes().For(3), 6);
  EXPECT_EQ(seen->Schemes().For(8), ClosedDaySchemes::kSundayScheme);

  ASSERT_TRUE(calendar.Remove(days.id));
  ASSERT_TRUE(calendar.SetClosedScheme(3, ClosedDaySchemes::kSundayScheme));
  EXPECT_TRUE(calendar.Items().empty());
  seen = loaded();
  EXPECT_TRUE(seen->Items().empty());
  EXPECT_EQ(seen->Schemes().For(3), ClosedDaySchemes::kSundayScheme);
  EXPECT_EQ(seen->Schemes().For(-1), 4);
}

}  // namespace
}  // namespace dw::test
