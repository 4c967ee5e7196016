// The "What keeps PCs awake" window over stored awake stretches.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "ReportFixture.h"
#include "ReportListRows.h"
#include "store/GroupRecords.h"
#include "ui/reports/BarChartView.h"
#include "ui/reports/ReportPeriodBar.h"
#include "ui/reports/ReportPreview.h"
#include "ui/reports/ReportWindows.h"

namespace dw::ui {
namespace {

using testing::shown;

// DateTime counts days, so an hour is a 24th of one.
constexpr DateTime kHour = 1.0 / 24;
// Monday 4 March 2024, 18:00.
constexpr DateTime kMonday = 45356 + 18 * kHour;

// Texts of column c in the list's current row order, which follows any sort applied.
QStringList column(QTreeWidget& list, int c) {
  QStringList texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    texts << list.topLevelItem(i)->text(c);
  }
  return texts;
}

// At the default rates (375 W, 0.19 a kWh, 0.537 kg a kWh) an hour is 0.375 kWh: a program on two
// PCs and a remote session this week, a job the week before, and a short unknown stretch.
class AwakeWindowTest : public ::testing::Test {
 protected:
  // A UK locale makes the expected money show as £ and dates as dd/MM/yyyy. alpha runs Updater for
  // 8 hours on Monday, Bravo runs it for 8 hours on Tuesday and has a remote session for 8 hours
  // on Wednesday. Charlie has 0.8 hours unknown on Monday and an 8-hour defrag job a week earlier.
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const qint64 alpha = store_.addComputer(QStringLiteral("alpha"), QStringLiteral("127.0.1.2"));
    const qint64 bravo = store_.addComputer(QStringLiteral("Bravo"), QStringLiteral("127.0.1.3"));
    const qint64 charlie =
        store_.addComputer(QStringLiteral("Charlie"), QStringLiteral("127.0.1.4"));
    store_.addAwake(alpha, kMonday, kMonday + 8 * kHour, QStringLiteral("program Updater.exe"));
    store_.addAwake(bravo, kMonday + 24 * kHour, kMonday + 32 * kHour,
                    QStringLiteral("program Updater.exe"));
    store_.addAwake(bravo, kMonday + 48 * kHour, kMonday + 56 * kHour,
                    QStringLiteral("remote carol"));
    store_.addAwake(charlie, kMonday, kMonday + 0.8 * kHour, QStringLiteral("unknown"));
    store_.addAwake(charlie, kMonday - 7 * 24 * kHour, kMonday - 7 * 24 * kHour + 8 * kHour,
                    QStringLiteral("job defrag"));
  }
  // Puts the default locale back so later tests format as before.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Fixes "today" at Wednesday 6 March, so this week is 4 to 10 March whatever the clock says. The
  // groups are left empty.
  ReportContext context() {
    return {&store_.connection(),
            store_.folder(),
            &store_.computers(),
            {},
            // The Wednesday of the week of the program's stretches.
            [] { return QDate(2024, 3, 6); }};
  }

  testing::ReportStore store_;
};

// 16 hours at 0.375 kWh give 6.00 kWh, times 0.19 gives £1.14, and times 0.537 gives 3.222, shown
// as 3.22 kgCO2.
const QStringList kUpdater{"Updater.exe", "16 hrs", "6.00",           "£1.14",
                           "3.22 kgCO2",  "",       "2: alpha, Bravo"};
const QStringList kJob{
    "Maintenance job (defrag)", "8 hrs", "3.00", "£0.57", "1.61 kgCO2", "", "1: Charlie"};
const QStringList kRemote{"Remote session of carol", "8 hrs",   "3.00", "£0.57", "1.61 kgCO2",
                          "Log off idle sessions",   "1: Bravo"};
// 0.8 hours are 48 minutes and 0.30 kWh, and £0.057 rounds to £0.06.
const QStringList kUnknown{"Unknown", "48 mins", "0.30", "£0.06", "0.16 kgCO2", "", "1: Charlie"};

TEST_F(AwakeWindowTest, CausesRankByHoursWithTheirMoneyPCsAndCharts) {
  TAwakeReportForm form;
  // Printing stays disabled until a context has given the list rows.
  EXPECT_FALSE(form.PrintButton()->isEnabled());
  form.SetContext(context());
  EXPECT_EQ(form.Heading().text(), "What keeps PCs awake");
  EXPECT_EQ(form.List().headerItem()->text(1), "Hours awake");
  // Equal hours keep the report's order (by name).
  EXPECT_EQ(shown(form.List()), (std::vector<QStringList>{kUpdater, kJob, kRemote, kUnknown}));
  EXPECT_TRUE(form.PrintButton()->isEnabled());
  // Each PC's total hours, and its causes with their own hours.
  EXPECT_EQ(shown(form.PCList()),
            (std::vector<QStringList>{
                {"alpha", "8 hrs", "Updater.exe (8 hrs)"},
                {"Bravo", "16 hrs", "Updater.exe (8 hrs), Remote session of carol (8 hrs)"},
                {"Charlie", "8 hrs 48 mins", "Maintenance job (defrag) (8 hrs), Unknown (48 mins)"},
            }));
  // Chart bars follow the list's rows and measure raw hours, so Unknown is 0.8 rather than "48
  // mins".
  const BarChart& causes = form.CauseChart().Chart();
  EXPECT_EQ(causes.categories, column(form.List(), 0));
  const QList<qreal> hours{16, 8, 8, 0.8};
  ASSERT_EQ(causes.values.size(), hours.size());
  for (qsizetype i = 0; i < hours.size(); ++i) {
    EXPECT_NEAR(causes.values[i], hours[i], 1e-6);
  }
  const BarChart& weeks = form.WeekChart().Chart();
  // Bars per week starting Monday, and this week holds 8 + 8 + 8 + 0.8 = 24.8 hours.
  EXPECT_EQ(weeks.categories, (QStringList{"26 Feb", "4 Mar"}));
  EXPECT_EQ(weeks.values.size(), 2);
  EXPECT_NEAR(weeks.values.value(1), 24.8, 1e-6);
}

// Every figure column, sorted ascending, puts the 0.8-hour Unknown first and the 16-hour Updater
// last.
TEST_F(AwakeWindowTest, FigureColumnsSortByHoursNotByTheirText) {
  TAwakeReportForm form;
  form.SetContext(context());
  // As text "16 hrs" would come before "48 mins" and "8 hrs".
  for (int c : {1, 2, 3, 4}) {
    SCOPED_TRACE(c);
    form.List().sortByColumn(c, Qt::AscendingOrder);
    EXPECT_EQ(column(form.List(), 0).first(), "Unknown");
    EXPECT_EQ(column(form.List(), 0).last(), "Updater.exe");
  }
  // Names sorted descending: U before R before M, and "Updater" before "Unknown" since 'p' follows
  // 'n'.
  form.List().sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(column(form.List(), 0),
            (QStringList{"Updater.exe", "Unknown", "Remote session of carol",
                         "Maintenance job (defrag)"}));
}

TEST_F(AwakeWindowTest, ChosenPeriodChangesEveryPartAndIsKept) {
  struct Case {
    PeriodChoice choice;
    std::vector<QStringList> causes;
    QStringList pcs;
    QStringList weeks;
  };
  // This week leaves out the defrag job from 26 February, and last week holds only that job.
  const Case cases[] = {
      {PeriodChoice::ThisWeek,
       {kUpdater, kRemote, kUnknown},
       {"alpha", "Bravo", "Charlie"},
       {"4 Mar"}},
      {PeriodChoice::LastWeek, {kJob}, {"Charlie"}, {"26 Feb"}},
      {PeriodChoice::All,
       {kUpdater, kJob, kRemote, kUnknown},
       {"alpha", "Bravo", "Charlie"},
       {"26 Feb", "4 Mar"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(PeriodChoiceText(c.choice).toStdString());
    {
      TAwakeReportForm form;
      form.SetContext(context());
      form.PeriodBar()->Choose(c.choice);
      EXPECT_EQ(shown(form.List()), c.causes);
      EXPECT_EQ(column(form.PCList(), 0), c.pcs);
      EXPECT_EQ(form.WeekChart().Chart().categories, c.weeks);
      EXPECT_EQ(form.CauseChart().Chart().categories.size(), c.causes.size());
    }
    // A fresh window opens on the period chosen in the previous one.
    TAwakeReportForm again;
    again.SetContext(context());
    EXPECT_EQ(again.PeriodBar()->Setting().choice, c.choice);
    EXPECT_EQ(shown(again.List()), c.causes);
  }
}

TEST_F(AwakeWindowTest, PrintFollowsTheListAndExportsItsRows) {
  TAwakeReportForm form;
  form.SetContext(context());
  form.PeriodBar()->Choose(PeriodChoice::ThisWeek);
  // The export follows this ascending-hours order: Unknown, then Remote, then Updater.
  form.List().sortByColumn(1, Qt::AscendingOrder);
  const auto preview = form.MakePreview();
  const QString csv = QDir(store_.folder()).filePath("awake.csv");
  const QString pdf = QDir(store_.folder()).filePath("awake.pdf");
  // The filters used for awake.csv and awake.pdf.
  ASSERT_TRUE(preview->SaveAs(csv, TReportPreview::SaveFilters()[2]));
  ASSERT_TRUE(preview->SaveAs(pdf, TReportPreview::SaveFilters()[0]));
  QFile csvFile(csv);
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(csvFile.readAll());
  // The title carries this week's dates in UK day/month order.
  EXPECT_TRUE(text.contains("What keeps PCs awake (04/03/2024 to 10/03/2024)"))
      << text.toStdString();
  // Each cause's line, its PCs on the line below.
  const qsizetype unknown = text.indexOf("Unknown,48 mins,0.30,£0.06,0.16 kgCO2,");
  const qsizetype charlie = text.indexOf("PCs (1): Charlie\r\n");
  const qsizetype remote = text.indexOf("Remote session of carol,8 hrs,3.00,£0.57,1.61 kgCO2");
  const qsizetype updater = text.indexOf("Updater.exe,16 hrs,6.00,£1.14,3.22 kgCO2,");
  // The PCs line is quoted because it contains a comma.
  const qsizetype pcs = text.indexOf("\"PCs (2): alpha, Bravo\"\r\n");
  EXPECT_GE(unknown, 0) << text.toStdString();
  EXPECT_GT(charlie, unknown);
  EXPECT_GT(remote, charlie);
  EXPECT_GT(updater, remote);
  EXPECT_GT(pcs, updater);
  EXPECT_TRUE(text.contains("Log off idle sessions"));
  // The defrag job lies outside this week, so it must not appear.
  EXPECT_FALSE(text.contains("defrag"));
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  // A PDF file starts with "%PDF-".
  EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
}

TEST_F(AwakeWindowTest, AGroupNarrowsEveryPartToItsPCs) {
  TFirebirdGroupList groups(store_.connection());
  ASSERT_TRUE(groups.Load());
  TGroupInfo* accounts = groups.AddGroup(QStringLiteral("Accounts"));
  ASSERT_NE(accounts, nullptr);
  TFireBirdComputer* bravo = store_.computers().FindComputer(QStringLiteral("Bravo"));
  // Moving Bravo into Accounts before the context is set lets the group filter keep only Bravo's
  // stretches.
  bravo->SetGroupID(accounts->GroupID());
  ASSERT_TRUE(bravo->Save());
  ReportContext grouped = context();
  grouped.groups = &groups;
  TAwakeReportForm form;
  form.SetContext(grouped);
  ASSERT_EQ(form.PCChoice().count(), 3);  // every PC, "Ungrouped Computers", "Accounts"
  EXPECT_EQ(form.PCChoice().currentText(), "All PCs");
  form.PCChoice().setCurrentText(QStringLiteral("Accounts"));
  QStringList bravoUpdater = kUpdater;
  // Inside the group only Bravo's 8 hours of Updater count: 3.00 kWh, £0.57 and 1.61 kgCO2.
  bravoUpdater[1] = "8 hrs";
  bravoUpdater[2] = "3.00";
  bravoUpdater[3] = "£0.57";
  bravoUpdater[4] = "1.61 kgCO2";
  bravoUpdater[6] = "1: Bravo";
  EXPECT_EQ(shown(form.List()), (std::vector<QStringList>{bravoUpdater, kRemote}));
  EXPECT_EQ(column(form.PCList(), 0), QStringList{"Bravo"});
  // Only the 4 March week has Bravo's stretches, 8 + 8 = 16 hours.
  EXPECT_NEAR(form.WeekChart().Chart().values.value(0), 16, 1e-6);
  const auto preview = form.MakePreview();
  // The preview's heading names the chosen group.
  EXPECT_EQ(preview->Pages().front().memos.front().text, "What keeps PCs awake (Accounts)");
  // Going back to index 0 shows every PC's four causes again.
  form.PCChoice().setCurrentIndex(0);
  EXPECT_EQ(form.List().topLevelItemCount(), 4);
}

TEST_F(AwakeWindowTest, NothingStoredShowsAnEmptyWindow) {
  // A second store with nothing in it, whose connection and folder replace the populated ones.
  testing::ReportStore empty;
  TAwakeReportForm form;
  ReportContext emptyContext = context();
  emptyContext.store = &empty.connection();
  emptyContext.dataFolder = empty.folder();
  form.SetContext(emptyContext);
  EXPECT_EQ(form.List().topLevelItemCount(), 0);
  EXPECT_EQ(form.PCList().topLevelItemCount(), 0);
  EXPECT_FALSE(form.PrintButton()->isEnabled());
  EXPECT_TRUE(form.CauseChart().Chart().values.isEmpty());
}

}  // namespace
}  // namespace dw::ui
