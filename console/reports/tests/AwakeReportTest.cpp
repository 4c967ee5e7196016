/*
 * Tests the awake report from stored awake stretches: RankAwake groups them by cause, PC and week,
 * AwakeCause and AwakeAdvice turn stored cause strings into text, AwakeTimeText writes hour
 * figures in words, and PrepareAwakeReport lays a report out as page memos. Table-driven cases run
 * under SCOPED_TRACE so that a failure names its case.
 */
#include <gtest/gtest.h>

#include "reports/AwakeReport.h"
#include "reports/ReportExport.h"

namespace dw {
namespace {

// DateTime counts in days, so an hour is a 24th of one.
constexpr DateTime kHour = 1.0 / 24;
// Monday 14 December 2026, 18:00.
const DateTime kMonday = encodeDateTime({2026, 12, 14, 18, 0, 0, 0}).value();

// The end is the start plus the hours in days, so the stretch length is exactly the hours given.
AwakeRow row(qint64 id, const char* computer, DateTime start, double hours, const char* cause) {
  return {id, QString::fromLatin1(computer), start, start + hours * kHour,
          QString::fromLatin1(cause)};
}

TEST(AwakeReportTest, CausesRankByHoursWithTheirCostAndPCs) {
  // 100 W at 0.25 a kWh and 0.5 kg of CO2 a kWh: one hour is 0.1 kWh, 0.025 and 0.05 kg.
  ConversionRates rates;
  rates.wattagePerPC = 100;
  rates.costPerKwh = 0.25;
  rates.co2PerKwh = 0.5;
  struct Expected {
    const char* cause;
    double hours;
    double kwh;
    double cost;
    double co2Kg;
    QStringList computers;
  };
  struct Case {
    const char* name;
    std::vector<AwakeRow> rows;
    std::vector<Expected> causes;
    double totalHours;
  };
  // Each cause's figures are its hours times the per-hour amounts above, e.g. 5 hours gives 0.5
  // kWh, 0.125 cost and 0.25 kg; expected computers are in sorted order whatever the row order.
  const Case cases[] = {
      {"nothing stored", {}, {}, 0},
      {"one program on two PCs, summed",
       {row(2, "PC02", kMonday, 2, "program Updater.exe"),
        row(1, "PC01", kMonday, 3, "program Updater.exe")},
       {{"program Updater.exe", 5, 0.5, 0.125, 0.25, {"PC01", "PC02"}}},
       5},
      {"the larger cause first, whatever the row order",
       {row(1, "PC01", kMonday, 1, "remote carol"),
        row(1, "PC01", kMonday + 2 * kHour, 4, "program Player.exe"),
        row(3, "PC03", kMonday, 0.5, "remote carol")},
       {{"program Player.exe", 4, 0.4, 0.1, 0.2, {"PC01"}},
        {"remote carol", 1.5, 0.15, 0.0375, 0.075, {"PC01", "PC03"}}},
       5.5},
      {"a stretch with two causes counts whole for each, once in the total",
       {row(1, "PC01", kMonday, 2, "program Updater.exe"),
        row(1, "PC01", kMonday, 2, "remote carol")},
       {{"program Updater.exe", 2, 0.2, 0.05, 0.1, {"PC01"}},
        {"remote carol", 2, 0.2, 0.05, 0.1, {"PC01"}}},
       2},
      {"equal hours go by name; a PC is named once",
       {row(1, "pc01", kMonday, 1, "unknown"), row(1, "pc01", kMonday + kHour, 1, "unknown"),
        row(2, "PC02", kMonday, 2, "job defrag")},
       {{"job defrag", 2, 0.2, 0.05, 0.1, {"PC02"}}, {"unknown", 2, 0.2, 0.05, 0.1, {"pc01"}}},
       4},
  };
  // Causes must come out in the listed order, so ranking and tie-breaking are both checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AwakeReport report = RankAwake(c.rows, rates);
    ASSERT_EQ(report.causes.size(), c.causes.size());
    for (std::size_t i = 0; i < c.causes.size(); ++i) {
      const AwakeCauseRow& got = report.causes[i];
      const Expected& want = c.causes[i];
      EXPECT_EQ(got.cause, QString::fromLatin1(want.cause));
      EXPECT_NEAR(got.hours, want.hours, 1e-9);
      EXPECT_NEAR(got.value.kwh, want.kwh, 1e-9);
      EXPECT_NEAR(got.value.cost, want.cost, 1e-9);
      EXPECT_NEAR(got.value.co2Kg, want.co2Kg, 1e-9);
      EXPECT_EQ(got.computers, want.computers);
    }
    EXPECT_NEAR(report.totalHours, c.totalHours, 1e-9);
  }
}

TEST(AwakeReportTest, EachPCHasItsCausesAndEachWeekItsHours) {
  // PC01 has two causes over its first hour; its total of 4 hours (1 plus 3) shows that stretch
  // counted once, and the remote session cause alone also reaches 4, so it ranks first.
  const AwakeReport report = RankAwake({row(1, "PC01", kMonday, 1, "program Updater.exe"),
                                        row(1, "PC01", kMonday, 1, "remote carol"),
                                        row(1, "PC01", kMonday + 24 * kHour, 3, "remote carol"),
                                        row(2, "PC02", kMonday + 7 * 24 * kHour, 2, "unknown"),
                                        // Sunday belongs to the week before.
                                        row(2, "PC02", kMonday - 20 * kHour, 0.5, "unknown")},
                                       {});
  ASSERT_EQ(report.pcs.size(), 2u);
  EXPECT_EQ(report.pcs[0].computer, "PC01");
  EXPECT_NEAR(report.pcs[0].hours, 4, 1e-9);
  ASSERT_EQ(report.pcs[0].causes.size(), 2u);
  EXPECT_EQ(report.pcs[0].causes[0].first, "remote carol");
  EXPECT_NEAR(report.pcs[0].causes[0].second, 4, 1e-9);
  ASSERT_EQ(report.weeks.size(), 3u);
  // Weeks are keyed by their Monday and listed in date order.
  EXPECT_EQ(report.weeks[0].weekStart, QDate(2026, 12, 7));
  EXPECT_NEAR(report.weeks[0].hours, 0.5, 1e-9);
  EXPECT_EQ(report.weeks[1].weekStart, QDate(2026, 12, 14));
  EXPECT_NEAR(report.weeks[1].hours, 4, 1e-9);
  EXPECT_EQ(report.weeks[2].weekStart, QDate(2026, 12, 21));
}

TEST(AwakeReportTest, CausesReadAsTheAdministratorSaysThemWithAdviceOnlyWhereCertain) {
  struct Case {
    const char* cause;
    const char* text;
    const char* advice;
  };
  // Stored causes carry a kind word in front; only the two session kinds get advice, and the rest
  // an empty text.
  const Case cases[] = {
      {"program Media Player.exe", "Media Player.exe", ""},
      {"request", "A program Windows does not name", ""},
      {"remote carol", "Remote session of carol", "Log off idle sessions"},
      {"disconnected carol", "Disconnected session of carol", "Log off idle sessions"},
      {"job defrag", "Maintenance job (defrag)", ""},
      {"unknown", "Unknown", ""},
  };
  for (const auto& [cause, text, advice] : cases) {
    EXPECT_EQ(reporttext::AwakeCause(QString::fromLatin1(cause)), QString::fromLatin1(text));
    EXPECT_EQ(reporttext::AwakeAdvice(QString::fromLatin1(cause)), QString::fromLatin1(advice));
  }
}

TEST(AwakeReportTest, AwakeTimeReadsInHoursAndMinutes) {
  struct Case {
    double hours;
    const char* text;
  };
  // Figures round to whole minutes: 1.9999 hours is 119.994 minutes, which rounds to 120 and reads
  // as 2 hrs; negative hours read as none.
  const Case cases[] = {
      {0, "0 mins"},  {1.0 / 60, "1 min"},   {0.5, "30 mins"},
      {1, "1 hr"},    {1.5, "1 hr 30 mins"}, {58.5, "58 hrs 30 mins"},
      {81, "81 hrs"}, {1.9999, "2 hrs"},     {-1, "0 mins"},
  };
  for (const auto& [hours, text] : cases) {
    EXPECT_EQ(AwakeTimeText(hours), QString::fromLatin1(text)) << hours;
  }
}

TEST(AwakeReportTest, PrintedReportListsEachCauseWithItsMoney) {
  // The UK locale fixes the currency sign and decimal point in the expected text.
  const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
  const AwakeReport report = RankAwake({row(1, "PC01", kMonday, 0.5, "program Updater.exe"),
                                        row(2, "PC02", kMonday, 0.25, "remote carol")},
                                       {});
  const auto pages = PrepareAwakeReport(report, std::nullopt, uk);
  ASSERT_EQ(pages.size(), 1u);
  QStringList texts;
  for (const auto& memo : pages[0].memos) {
    texts << memo.text;
  }
  const QString all = texts.join('|');
  EXPECT_TRUE(all.contains("What keeps PCs awake")) << all.toStdString();
  // Memo texts are joined with '|', so this checks one table row in order: cause text, time, kWh,
  // cost, CO2, an empty memo, then the PC list.
  EXPECT_TRUE(all.contains("Updater.exe|30 mins|0.19|£0.04|0.10 kgCO2||PCs (1): PC01"))
      << all.toStdString();
  // The advice line appears because one stretch has a remote session cause.
  EXPECT_TRUE(all.contains("Log off idle sessions")) << all.toStdString();
}

}  // namespace
}  // namespace dw
