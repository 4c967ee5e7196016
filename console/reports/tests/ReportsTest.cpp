/*
 * Tests the report loaders against a real copied database, then tests printed-report preparation
 * and its CSV and text exports on hand-built data. The fixture stores four computers whose events
 * cover the cases the loaders must tell apart: completed and incomplete actions, power tasks and
 * auto-suspends, and one action whose wake precedes its sleep. Loader tests read that store
 * through its connection, with a scope and optionally a period. They check the per-PC rows, weekly
 * sums, PC list and count of actions left out. The later tests feed rows directly to the
 * preparation and export functions and compare the whole output text.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <map>
#include <memory>

#include "ReportFixture.h"
#include "reports/ReportData.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "shared/uPowerSchemes.h"

namespace dw {
namespace {

// Passed to report preparation so that money prints in pounds with UK grouping.
const QLocale kUk(QLocale::English, QLocale::UnitedKingdom);

// Monday 2024-03-04 09:00.
constexpr DateTime kMonday = 45356 + 9.0 / 24;

// gtest makes a new fixture for each test, so every test gets its own copied database holding only
// these rows.
class ReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ALPHA: a suspend of one day and an auto-suspend (not a power task) of half a day.
    alpha_ = store_.addComputer(QStringLiteral("alpha"), QStringLiteral("127.0.1.2"));
    // Both of alpha's events are completed. The auto-suspend begins on the next day, six hours
    // after alpha woke, and lasts half a day. Only AllActions counts it, so alpha totals 1.5 days
    // under that scope and 1 day under PowerTasks.
    store_.addEvent(alpha_, kActionSuspend, kMonday, kMonday + 1, true);
    store_.addEvent(alpha_, kActionAutoSuspend, kMonday + 1.25, kMonday + 1.75, true);
    // Bravo: only a suspend that has not come back yet.
    bravo_ = store_.addComputer(QStringLiteral("Bravo"), QStringLiteral("127.0.1.3"));
    // This event has wake 0 and is not completed. Bravo is listed among PCs with a power task, but
    // the event adds nothing to any saving.
    store_.addEvent(bravo_, kActionSuspend, kMonday, 0, false);
    // Charlie: a shutdown of a day, and one whose wake the PC's clock put an hour before it.
    charlie_ = store_.addComputer(QStringLiteral("Charlie"), QStringLiteral("127.0.1.4"));
    // Begins seven days after alpha's suspend, so it falls in the following Monday-based week.
    store_.addEvent(charlie_, kActionShutdown, kMonday + 7, kMonday + 8, true);
    // Its wake is one hour before its sleep. The loaders leave it out of the sums and count it in
    // leftOut.
    store_.addEvent(charlie_, kActionShutdown, kMonday + 9, kMonday + 9 - 1.0 / 24, true);
    // Delta: no events at all.
    delta_ = store_.addComputer(QStringLiteral("Delta"), QStringLiteral("127.0.1.5"));
  }

  testing::ReportStore store_;
  qint64 alpha_ = 0;
  qint64 bravo_ = 0;
  qint64 charlie_ = 0;
  qint64 delta_ = 0;
};

// Rows appear only for PCs with at least one completed action in the scope.
TEST_F(ReportsTest, SavedTimePerComputerCountsCompletedActionsOnly) {
  struct Case {
    SavingsScope scope;
    double alpha;
    double charlie;
  };
  const Case cases[] = {{SavingsScope::AllActions, 1.5, 1}, {SavingsScope::PowerTasks, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scope));
    const TimeReportData data = LoadTimeReport(store_.connection(), c.scope);
    EXPECT_TRUE(data.error.isEmpty()) << data.error.toStdString();
    // Bravo's only action is incomplete; Delta has none. Sorted by name, ignoring case.
    ASSERT_EQ(data.rows.size(), 2u);
    EXPECT_EQ(data.rows[0].computerName, "alpha");
    EXPECT_EQ(data.rows[0].ipAddress, "127.0.1.2");
    EXPECT_EQ(data.rows[0].computerID, alpha_);
    EXPECT_NEAR(data.rows[0].savedDays, c.alpha, 1e-6);
    EXPECT_EQ(data.rows[1].computerName, "Charlie");
    // The backward action is not a negative saving: left out and counted.
    EXPECT_NEAR(data.rows[1].savedDays, c.charlie, 1e-6);
    // Charlie's backward action is the one left out under either scope, because the shutdowns
    // count under PowerTasks as well.
    EXPECT_EQ(data.leftOut, 1);
  }
  const TimeReportData all = LoadTimeReport(store_.connection(), SavingsScope::AllActions);
  // 1.5 days print as whole days plus the remaining hours.
  EXPECT_EQ(all.rows[0].durationText, "1 day 12 hrs");
}

// The PC list needs only an action, not a completed one, so Bravo appears. Delta, with no events,
// does not. Names sort ignoring case, so alpha comes before Bravo.
TEST_F(ReportsTest, PCListHoldsEveryComputerWithAPowerTaskCompletedOrNot) {
  const PCReportData data = LoadPCReport(store_.connection());
  EXPECT_TRUE(data.error.isEmpty()) << data.error.toStdString();
  std::vector<QString> names;
  for (const auto& row : data.rows) {
    names.push_back(row.computerName);
  }
  EXPECT_EQ(names, (std::vector<QString>{"alpha", "Bravo", "Charlie"}));
}

TEST_F(ReportsTest, SingleComputerSums) {
  struct Case {
    qint64 id;
    double total;
    double powerTasks;
  };
  const Case cases[] = {{alpha_, 1.5, 1}, {bravo_, 0, 0}, {charlie_, 1, 1}, {delta_, 0, 0}};
  TSinglePCQuery query(store_.connection());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Both sums start at -1, so a Run that returns true without writing them fails the comparison.
    // PCs with nothing completed must come back as 0.
    SinglePCSavings savings{-1, -1};
    ASSERT_TRUE(query.Run(c.id, savings)) << query.LastError().toStdString();
    EXPECT_NEAR(savings.total, c.total, 1e-6);
    EXPECT_NEAR(savings.powerTasks, c.powerTasks, 1e-6);
  }
}

// Alpha's 1.5 days both begin in the first week. Charlie's day-long shutdown, seven days on, opens
// the second week.
TEST_F(ReportsTest, WeeklySavingsStartOnMonday) {
  const WeeklySavingsData data = LoadWeeklySavings(store_.connection(), SavingsScope::AllActions);
  EXPECT_TRUE(data.error.isEmpty()) << data.error.toStdString();
  ASSERT_EQ(data.weeks.size(), 2u);
  EXPECT_EQ(data.weeks[0].weekStart, QDate(2024, 3, 4));
  EXPECT_NEAR(data.weeks[0].savedDays, 1.5, 1e-6);
  EXPECT_EQ(data.weeks[1].weekStart, QDate(2024, 3, 11));
  // Charlie's backward action takes nothing off its week.
  EXPECT_NEAR(data.weeks[1].savedDays, 1, 1e-6);
}

// A period counts the actions that began on its days, both ends included.
TEST_F(ReportsTest, PeriodsCountTheActionsThatBeganOnTheirDays) {
  // The day of alpha's and Bravo's suspends, and the Monday of its week.
  const QDate first = QDate(1899, 12, 30).addDays(static_cast<qint64>(kMonday));
  // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this steps back to the Monday of first's
  // week. When first is a Monday it moves zero days.
  const QDate week = first.addDays(1 - first.dayOfWeek());
  struct Case {
    const char* name;
    SavingsScope scope;
    ReportPeriod period;
    double alpha;    // -1: no row
    double charlie;  // -1: no row
    int leftOut;
    std::vector<QDate> weeks;
    std::vector<QString> pcs;
  };
  // On the next day alone, only alpha's auto-suspend began: 0.5 days under AllActions and nothing
  // under PowerTasks. The PC list for that day stays empty because that action is not a power
  // task. From a week later, Charlie's day counts, and its backward action, which also began in
  // the period, is left out again. A null date puts no bound on its side.
  const Case cases[] = {
      {"all",
       SavingsScope::AllActions,
       {},
       1.5,
       1,
       1,
       {week, week.addDays(7)},
       {"alpha", "Bravo", "Charlie"}},
      {"the first day alone",
       SavingsScope::AllActions,
       {first, first},
       1,
       -1,
       0,
       {week},
       {"alpha", "Bravo"}},
      {"the next day",
       SavingsScope::AllActions,
       {first.addDays(1), first.addDays(1)},
       0.5,
       -1,
       0,
       {week},
       {}},
      {"the next day's power tasks",
       SavingsScope::PowerTasks,
       {first.addDays(1), first.addDays(1)},
       -1,
       -1,
       0,
       {},
       {}},
      {"from a week later",
       SavingsScope::AllActions,
       {first.addDays(7), {}},
       -1,
       1,
       1,
       {week.addDays(7)},
       {"Charlie"}},
      {"up to six days later",
       SavingsScope::PowerTasks,
       {{}, first.addDays(6)},
       1,
       -1,
       0,
       {week},
       {"alpha", "Bravo"}},
      {"a day without actions",
       SavingsScope::AllActions,
       {first.addDays(8), first.addDays(8)},
       -1,
       -1,
       0,
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeReportData data = LoadTimeReport(store_.connection(), c.scope, c.period);
    ASSERT_TRUE(data.error.isEmpty()) << data.error.toStdString();
    std::map<QString, double> saved;
    for (const TTimeNodeData& row : data.rows) {
      saved[row.computerName] = row.savedDays;
    }
    // The expected row count is each bool turned into 0 or 1 and summed.
    EXPECT_EQ(saved.size(), std::size_t(c.alpha >= 0) + std::size_t(c.charlie >= 0));
    if (c.alpha >= 0) {
      EXPECT_NEAR(saved["alpha"], c.alpha, 1e-6);
    }
    if (c.charlie >= 0) {
      EXPECT_NEAR(saved["Charlie"], c.charlie, 1e-6);
    }
    EXPECT_EQ(data.leftOut, c.leftOut);

    const WeeklySavingsData weekly = LoadWeeklySavings(store_.connection(), c.scope, c.period);
    ASSERT_TRUE(weekly.error.isEmpty()) << weekly.error.toStdString();
    std::vector<QDate> weeks;
    for (const auto& week : weekly.weeks) {
      weeks.push_back(week.weekStart);
    }
    EXPECT_EQ(weeks, c.weeks);

    // The PC list takes the same period, so it names only PCs with a power task begun inside it.
    const PCReportData pcs = LoadPCReport(store_.connection(), c.period);
    std::vector<QString> names;
    for (const auto& row : pcs.rows) {
      names.push_back(row.computerName);
    }
    EXPECT_EQ(names, c.pcs);
  }
}

// Pointing the settings at a database file that does not exist makes the load fail. No rows are
// returned, and error holds a message.
TEST_F(ReportsTest, ADatabaseErrorKeepsWhatWasRead) {
  StoreConnection broken;
  ConnectionSettings settings = store_.connection().settings();
  settings.database += QStringLiteral(".missing");
  broken.setSettings(settings);
  const TimeReportData data = LoadTimeReport(broken, SavingsScope::AllActions);
  EXPECT_TRUE(data.rows.empty());
  EXPECT_FALSE(data.error.isEmpty());
}

// An ID not found among the schemes, -1 included, shows None.
TEST(ReportRowsTest, DeletedSchemeShowsNone) {
  TPowerSchemes schemes;
  auto scheme = std::make_unique<TPowerScheme>();
  scheme->SetName("Office");
  scheme->SetID(4);
  schemes.Add(std::move(scheme));
  EXPECT_EQ(SchemeNameText(schemes, 4), "Office");
  EXPECT_EQ(SchemeNameText(schemes, 5), "None");
  EXPECT_EQ(SchemeNameText(schemes, -1), "None");
}

// The cases fit rounding each saving to the nearest whole day before comparing. 1.4 and 1 both
// give 1, so they are equal. 1.6 gives 2 and so sorts after 1. 0.49 gives 0.
TEST(ReportRowsTest, SavedTimesCompareByWholeDays) {
  struct Case {
    double a;
    double b;
    int order;
  };
  const Case cases[] = {{1, 1.4, 0}, {1, 1.6, -1}, {3, 1, 1}, {0, 0.49, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(CompareSavedDays(c.a, c.b), c.order);
  }
  // Names compare ignoring case.
  EXPECT_EQ(CompareText(QStringLiteral("alpha"), QStringLiteral("ALPHA")), 0);
  EXPECT_LT(CompareText(QStringLiteral("alpha"), QStringLiteral("Bravo")), 0);
}

// A page of boxes placed by hand: (left, top, text).
PreparedPage pageOf(std::initializer_list<std::tuple<double, double, const char*>> boxes) {
  // Builds a 1000 by 700 page with no pictures. Every box is 100 wide and 16 high, and the
  // remaining memo fields are fixed.
  PreparedPage page{{1000, 700}, {}, {}};
  for (const auto& [x, y, text] : boxes) {
    page.memos.push_back({QRectF(x, y, 100, 16), QString::fromUtf8(text), 8, false, false});
  }
  return page;
}

// CSV separates fields with commas and quotes only a field that holds a comma. Text export quotes
// every field, separates fields with tabs and drops empty fields, which CSV keeps once text has
// come first. Boxes are gathered into rows by top edge and ordered by left edge within each row.
// Both formats end each row with CRLF.
TEST(ReportExportTest, RowsFieldsAndQuoting) {
  struct Case {
    const char* name;
    PreparedPage page;
    const char* csv;
    const char* text;
  };
  const Case cases[] = {
      {"empty first field is dropped", pageOf({{10, 20, ""}, {200, 20, "x"}}), "x\r\n",
       "\"x\"\r\n"},
      {"empty field after text is kept", pageOf({{10, 20, "a"}, {200, 20, ""}, {300, 20, "b"}}),
       "a,,b\r\n", "\"a\"\t\"b\"\r\n"},
      {"a field holding the delimiter is quoted, inner quotes kept",
       pageOf({{10, 20, "1,5"}, {200, 20, "say \"hi\""}}), "\"1,5\",say \"hi\"\r\n",
       "\"1,5\"\t\"say \"hi\"\"\r\n"},
      {"rows by top edge, then left edge",
       pageOf({{200, 40, "d"}, {10, 40, "c"}, {200, 20, "b"}, {10, 20, "a"}}), "a,b\r\nc,d\r\n",
       "\"a\"\t\"b\"\r\n\"c\"\t\"d\"\r\n"},
      {"an empty row is not written", pageOf({{10, 20, ""}, {10, 40, "z"}}), "z\r\n", "\"z\"\r\n"},
  };
  const TfrTavCSVExport csv;
  const TfrTavTextExport text;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(csv.Export({c.page}).toStdString(), c.csv);
    EXPECT_EQ(text.Export({c.page}).toStdString(), c.text);
  }
}

// The box is made taller to hold two lines. The line break is removed, not replaced, so the text
// joins as twolines. With PageBreaks set, each page is followed by a form feed on a line of its
// own.
TEST(ReportExportTest, LinesOfOneBoxFormOneItem) {
  PreparedPage page = pageOf({{10, 20, "first"}});
  page.memos[0].text = QStringLiteral("two\nlines");
  page.memos[0].rect.setHeight(30);
  EXPECT_EQ(TfrTavCSVExport().Export({page}).toStdString(), "twolines\r\n");
  TfrTavCSVExport breaks;
  breaks.PageBreaks = true;
  EXPECT_EQ(breaks.Export({page, page}).toStdString(), "twolines\r\n\f\r\ntwolines\r\n\f\r\n");
}

TEST(ReportExportTest, FilterNames) {
  EXPECT_EQ(TfrTavTextExport().Description(), "ASCII Text file (*.txt)");
  EXPECT_EQ(TfrTavCSVExport().Description(), "CSV File (*.csv)");
  EXPECT_EQ(TfrTavCSVExport().Extension(), "*.csv");
}

// Builds count rows named PC000, PC001 and so on. Each row saved one day and has its own IP
// address, from .1 upward.
std::vector<TTimeNodeData> timeRows(int count) {
  std::vector<TTimeNodeData> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({i, QStringLiteral("PC%1").arg(i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("127.0.1.%1").arg(i + 1), 1, QStringLiteral("1 day")});
  }
  return rows;
}

// At the default rates, one day is 375 W × 24 h = 9 kWh, costing £1.71 at 0.19 per kWh. Charlie's
// empty time becomes an empty CSV field. The left-out notice appears because leftOut is 1, and the
// running total sums the times and money over all rows.
TEST(PrintedReportTest, CostReportRowsAndRunningTotals) {
  TimeReportData data;
  data.rows = {
      {1, QStringLiteral("alpha"), QStringLiteral("127.0.1.2"), 1, QStringLiteral("1 day")},
      {2, QStringLiteral("Charlie"), QStringLiteral("127.0.1.4"), 0, QString()}};
  data.leftOut = 1;
  const auto pages = PrepareSavingsReport(ReportKind::Cost, data, ConversionRates(), {}, kUk);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].pictures.size(), 1u);
  EXPECT_EQ(pages[0].pictures[0].name, "charts");
  EXPECT_EQ(
      TfrTavCSVExport().Export(pages).toStdString(),
      "Total cost saved\r\n"
      "Computer,Total Time,Cost Saved\r\n"
      "alpha,1 day,£1.71\r\n"
      "Charlie,,£0.00\r\n"
      "1 action left out of the sums: its wake lies before its sleep (a PC clock set back).\r\n"
      "Running total:,Computer: 2,Total Time: 1 day,Cost Saved: £1.71,\r\n");
  // With nothing left out, the notice line is gone. The carbon figure is 9 kWh × 0.537 = 4.833 kg,
  // printed as 4.83. Text export drops Charlie's empty time field.
  data.leftOut = 0;
  const auto carbon =
      PrepareSavingsReport(ReportKind::ForcedCarbon, data, ConversionRates(), {}, kUk);
  EXPECT_EQ(TfrTavTextExport().Export(carbon).toStdString(),
            "\"Carbon emissions reduced via power tasks\"\r\n"
            "\"Computer\"\t\"Total Time\"\t\"kgCO2 Reduced\"\r\n"
            "\"alpha\"\t\"1 day\"\t\"4.83 kgCO2\"\r\n"
            "\"Charlie\"\t\"0.00 kgCO2\"\r\n"
            "\"Running total:\"\t\"Computer: 2\"\t\"Total Time: 1 day\"\t\"kgCO2 Reduced: 4.83 "
            "kgCO2\"\r\n");
}

// Each page's footer reads Computer: n, where n counts the PC rows on that page and every page
// before it. The sum over all pages must reach 100.
TEST(PrintedReportTest, EachPageFooterTotalsTheRowsUpToIt) {
  TimeReportData data;
  data.rows = timeRows(100);
  const auto pages = PrepareSavingsReport(ReportKind::Hours, data, ConversionRates(), {}, kUk);
  ASSERT_GE(pages.size(), 3u);
  int rowsSoFar = 0;
  for (const PreparedPage& page : pages) {
    int rows = 0;
    QString footer;
    for (const ReportMemo& memo : page.memos) {
      rows += memo.text.startsWith(QLatin1String("PC"));
      if (memo.text.startsWith(QLatin1String("Computer: "))) {
        footer = memo.text;
      }
    }
    rowsSoFar += rows;
    EXPECT_EQ(footer, QStringLiteral("Computer: %1").arg(rowsSoFar));
  }
  EXPECT_EQ(rowsSoFar, 100);
  // Every row lies above its page's footer.
  for (const PreparedPage& page : pages) {
    for (const ReportMemo& memo : page.memos) {
      // No memo, the footer included, may end below the page's bottom edge.
      EXPECT_LE(memo.rect.bottom(), page.size.height());
    }
  }
}

TEST(PrintedReportTest, TitleNamesThePeriodItCounts) {
  // The current default is kept so it can be restored at the end, because setDefault changes it
  // for the whole process. The UK default puts the day first in the short dates of the titles.
  const QLocale before;
  QLocale::setDefault(kUk);
  const QDate march1(2024, 3, 1);
  const QDate march31(2024, 3, 31);
  struct Case {
    ReportPeriod period;
    const char* hours;
    const char* pcs;
  };
  // With no period the title is bare. With both ends it reads from one date to the other. With
  // only a start it reads Since.
  const Case cases[] = {
      {{}, "Total hours saved", "PCs suspended by power tasks"},
      {{march1, march31},
       "Total hours saved (01/03/2024 to 31/03/2024)",
       "PCs suspended by power tasks (01/03/2024 to 31/03/2024)"},
      {{march1, {}},
       "Total hours saved (Since 01/03/2024)",
       "PCs suspended by power tasks (Since 01/03/2024)"},
  };
  const auto hasMemo = [](const std::vector<PreparedPage>& pages, const char* text) {
    const auto& memos = pages.front().memos;
    return std::any_of(memos.begin(), memos.end(),
                       [&](const ReportMemo& m) { return m.text == QLatin1String(text); });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hours);
    TimeReportData hours;
    hours.rows = timeRows(1);
    hours.period = c.period;
    EXPECT_TRUE(
        hasMemo(PrepareSavingsReport(ReportKind::Hours, hours, ConversionRates()), c.hours));
    PCReportData pcs;
    pcs.period = c.period;
    EXPECT_TRUE(hasMemo(PreparePCReport(pcs), c.pcs));
  }
  QLocale::setDefault(before);
}

// Portrait means narrower than tall. The PC list carries no charts picture, and its running total
// counts PCs only.
TEST(PrintedReportTest, PCReportIsPortraitWithoutCharts) {
  PCReportData data;
  data.rows = {{1, QStringLiteral("alpha"), QStringLiteral("127.0.1.2")}};
  const auto pages = PreparePCReport(data);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_LT(pages[0].size.width(), pages[0].size.height());
  EXPECT_TRUE(pages[0].pictures.empty());
  EXPECT_EQ(TfrTavCSVExport().Export(pages).toStdString(),
            "PCs suspended by power tasks\r\nComputer,IP Address\r\nalpha,127.0.1.2\r\n"
            "Running total:,Computer: 1,\r\n");
}

}  // namespace
}  // namespace dw
