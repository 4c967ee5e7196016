#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "reports/ReportPeriods.h"

namespace dw {
namespace {

TEST(ReportPeriodsTest, ChoicesCoverTheirDaysAroundToday) {
  struct Case {
    const char* today;
    PeriodSetting setting;
    const char* from;  // empty: that end open
    const char* to;
  };
  const QDate dec1(2026, 12, 1);
  const QDate dec9(2026, 12, 9);
  const Case cases[] = {
      // A Wednesday.
      {"2026-12-16", {PeriodChoice::ThisWeek}, "2026-12-14", "2026-12-20"},
      {"2026-12-16", {PeriodChoice::LastWeek}, "2026-12-07", "2026-12-13"},
      {"2026-12-16", {PeriodChoice::ThisMonth}, "2026-12-01", "2026-12-31"},
      {"2026-12-16", {PeriodChoice::LastMonth}, "2026-11-01", "2026-11-30"},
      {"2026-12-16", {PeriodChoice::ThisYear}, "2026-01-01", "2026-12-31"},
      {"2026-12-16", {PeriodChoice::All}, "", ""},
      // Weeks run Monday to Sunday, on either end of the week.
      {"2026-12-14", {PeriodChoice::ThisWeek}, "2026-12-14", "2026-12-20"},
      {"2026-12-20", {PeriodChoice::ThisWeek}, "2026-12-14", "2026-12-20"},
      {"2026-12-20", {PeriodChoice::LastWeek}, "2026-12-07", "2026-12-13"},
      // Last month of January is the year before's December; February's end in a leap year.
      {"2027-01-05", {PeriodChoice::LastMonth}, "2026-12-01", "2026-12-31"},
      {"2028-02-10", {PeriodChoice::ThisMonth}, "2028-02-01", "2028-02-29"},
      {"2028-01-01", {PeriodChoice::LastWeek}, "2027-12-20", "2027-12-26"},
      // Dates as chosen, in order when given the wrong way round, open where missing.
      {"2026-12-16", {PeriodChoice::Dates, dec1, dec9}, "2026-12-01", "2026-12-09"},
      {"2026-12-16", {PeriodChoice::Dates, dec9, dec1}, "2026-12-01", "2026-12-09"},
      {"2026-12-16", {PeriodChoice::Dates, dec1, {}}, "2026-12-01", ""},
      // The dates of a setting count only for Dates.
      {"2026-12-16", {PeriodChoice::All, dec1, dec9}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.today) + " " + std::to_string(static_cast<int>(c.setting.choice)));
    const ReportPeriod period =
        PeriodOf(c.setting, QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate));
    EXPECT_EQ(period.from.toString(Qt::ISODate), QString::fromLatin1(c.from));
    EXPECT_EQ(period.to.toString(Qt::ISODate), QString::fromLatin1(c.to));
  }
}

TEST(ReportPeriodsTest, EachReportKeepsItsOwnPeriod) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("Settings.ini"));
  // Nothing kept: every day.
  EXPECT_EQ(ReadReportPeriod(file, QStringLiteral("Hours")), PeriodSetting{});

  const PeriodSetting dates{PeriodChoice::Dates, QDate(2026, 3, 1), QDate(2026, 3, 31)};
  WriteReportPeriod(file, QStringLiteral("Hours"), {PeriodChoice::LastMonth});
  WriteReportPeriod(file, QStringLiteral("Cost"), dates);
  EXPECT_EQ(ReadReportPeriod(file, QStringLiteral("Hours")),
            PeriodSetting{PeriodChoice::LastMonth});
  EXPECT_EQ(ReadReportPeriod(file, QStringLiteral("Cost")), dates);
  // Leaving Dates drops the dates with it.
  WriteReportPeriod(file, QStringLiteral("Cost"), {PeriodChoice::ThisYear, dates.from, dates.to});
  EXPECT_EQ(ReadReportPeriod(file, QStringLiteral("Cost")), PeriodSetting{PeriodChoice::ThisYear});

  // A value this console does not know reads as All; the other sections of the file stay.
  QFile text(file);
  ASSERT_TRUE(text.open(QIODevice::Append));
  text.write("[OneTimeInfo]\r\nNewGroupInfo=1\r\n");
  text.close();
  WriteReportPeriod(file, QStringLiteral("PCs"), {PeriodChoice::ThisWeek});
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QByteArray kept = text.readAll();
  text.close();
  EXPECT_TRUE(kept.contains("NewGroupInfo=1"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
  text.write(QByteArray(kept).replace("PCs=this week", "PCs=fortnight"));
  text.close();
  EXPECT_EQ(ReadReportPeriod(file, QStringLiteral("PCs")), PeriodSetting{});
}

}  // namespace
}  // namespace dw
