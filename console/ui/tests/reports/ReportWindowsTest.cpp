/*
 * Drives the report windows, the conversion rates dialog and their print against a small report
 * store filled in SetUp. The tests check headings, list rows, sort order, period filtering, saved
 * window size, CSV and PDF output and the currency setting. Each test builds a form, hands it the
 * fixture's ReportContext through SetContext and reads its widgets back; Print stays disabled
 * until then. Period choices, window sizes and currency are written under the store's folder, so a
 * later form in the same test reads what an earlier one left there. The locale is fixed to English
 * (UK) so pounds and digit grouping are predictable, and reset to C afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <memory>

#include "ReportFixture.h"
#include "ReportListRows.h"
#include "reports/Savings.h"
#include "reports/SavingsCharts.h"
#include "shared/IniFile.h"
#include "shared/uPowerSchemes.h"
#include "ui/reports/ReportPeriodBar.h"
#include "ui/reports/ReportPreview.h"
#include "ui/reports/ReportWindows.h"
#include "ui/settings/ConversionRatesDialog.h"

namespace dw::ui {
namespace {

// DateTime counts in days, so the 18.0/24 part puts the actions at 18:00, and adding 3 means three
// days later.
constexpr DateTime kMonday = 45356 + 18.0 / 24;

using testing::shown;

class ReportWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts depend on this locale: the "£" sign and comma thousands separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const qint64 alpha = store_.addComputer(QStringLiteral("alpha"), QStringLiteral("127.0.1.2"));
    store_.addEvent(alpha, kActionSuspend, kMonday, kMonday + 3, true);
    const qint64 bravo = store_.addComputer(QStringLiteral("Bravo"), QStringLiteral("127.0.1.3"));
    store_.addEvent(bravo, kActionSuspend, kMonday, 0, false);
    const qint64 charlie =
        store_.addComputer(QStringLiteral("Charlie"), QStringLiteral("127.0.1.4"));
    store_.addEvent(charlie, kActionAutoSuspend, kMonday, kMonday + 1, true);
    store_.addEvent(charlie, kActionShutdown, kMonday + 2, kMonday + 2.3, true);
    store_.addEvent(charlie, kActionShutdown, kMonday + 5, kMonday + 4, true);
    schemes_.Add(std::make_unique<TPowerScheme>()).SetName("9 - 5");
    schemes_.Item(0)->SetID(1);
  }
  // Reset so the locale set here does not reach other tests in the same process.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Each form gets a fresh context: the store's connection, folder and computers, a reader that
  // lends the fixture's schemes, and a fixed today, so This week and This month resolve the same
  // on every run.
  ReportContext context() {
    return {&store_.connection(), store_.folder(), &store_.computers(),
            [this](const std::function<void(const TPowerSchemes&)>& reader) { reader(schemes_); },
            // A day of the week of the actions (4 to 10 March 2024).
            [] { return QDate(2024, 3, 6); }};
  }

  testing::ReportStore store_;
  TPowerSchemes schemes_;
};

TEST_F(ReportWindowsTest, HoursWindowLeavesIncompleteActionsOut) {
  THoursReportForm form;
  EXPECT_FALSE(form.PrintButton()->isEnabled());
  form.SetContext(context());
  EXPECT_EQ(form.windowTitle(), "Dozewell Report");
  EXPECT_EQ(form.Heading().text(), "Total PC Downtime");
  // alpha's suspend lasted 3 days. Charlie's 1-day auto suspend plus the 0.3-day shutdown makes
  // 1.3 days, which is 1 day and 7.2 hours, shown as 1 day 7 hrs 12 mins. Bravo gets no row.
  EXPECT_EQ(shown(form.List()),
            (std::vector<QStringList>{{"alpha", "127.0.1.2", "3 days"},
                                      {"Charlie", "127.0.1.4", "1 day 7 hrs 12 mins"}}));
  EXPECT_TRUE(form.PrintButton()->isEnabled());
  EXPECT_TRUE(form.Footer().text().startsWith("1 action left out of the sums"));
  // Mode 1 counts forced actions only. Charlie's auto suspend drops out, leaving the 0.3-day
  // shutdown (7 hrs 12 mins), while alpha's suspend still counts.
  form.SetMode(1);
  EXPECT_EQ(form.Heading().text(), "Total Forced PC Downtime");
  EXPECT_EQ(shown(form.List()),
            (std::vector<QStringList>{{"alpha", "127.0.1.2", "3 days"},
                                      {"Charlie", "127.0.1.4", "7 hrs 12 mins"}}));
}

TEST_F(ReportWindowsTest, CostWindowKindsAndTheirValueColumn) {
  struct Case {
    int kind;
    const char* heading;
    const char* column;
    const char* alpha;
  };
  // Taken at 375 W per PC, alpha's 3 days are 27 kWh, so £5.13 and 14.50 kgCO2 work out to 0.19
  // per kWh and 0.537 kgCO2 per kWh.
  const Case cases[] = {
      {2, "Total Cost Saved", "Cost Saved", "£5.13"},
      {3, "Total Cost Saved by Power Tasks", "Cost Saved", "£5.13"},
      {4, "Reduced Carbon Emissions Report", "kgCO2 Reduced", "14.50 kgCO2"},
      {5, "Carbon Emissions Reduced by Power Tasks Report", "kgCO2 Reduced", "14.50 kgCO2"},
  };
  TCostReportForm form;
  form.SetContext(context());
  // One form is reused for every kind, so SetKind alone must rebuild the heading, column 3's
  // header and the values.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    form.SetKind(c.kind);
    EXPECT_EQ(form.Heading().text(), c.heading);
    EXPECT_EQ(form.List().headerItem()->text(3), c.column);
    EXPECT_EQ(form.List().topLevelItem(0)->text(3), c.alpha);
  }
}

TEST_F(ReportWindowsTest, ValueColumnSortsByWholeDaysAndOthersByText) {
  TCostReportForm form;
  form.SetContext(context());
  // Descending on the value column puts alpha's 3 days above Charlie's 1.3.
  form.List().sortByColumn(3, Qt::DescendingOrder);
  EXPECT_EQ(form.List().topLevelItem(0)->text(0), "alpha");
  // Descending on the name column puts Charlie first.
  form.List().sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(form.List().topLevelItem(0)->text(0), "Charlie");
  // The print follows the list's order.
  const auto preview = form.MakePreview();
  const auto& memos = preview->Pages().front().memos;
  const auto charlie = std::find_if(memos.begin(), memos.end(),
                                    [](const ReportMemo& m) { return m.text == "Charlie"; });
  const auto alpha = std::find_if(memos.begin(), memos.end(),
                                  [](const ReportMemo& m) { return m.text == "alpha"; });
  ASSERT_NE(charlie, memos.end());
  ASSERT_NE(alpha, memos.end());
  EXPECT_LT(charlie->rect.top(), alpha->rect.top());
}

TEST_F(ReportWindowsTest, PCWindowHoldsIncompletePowerTasks) {
  TPCReportForm form;
  form.SetContext(context());
  EXPECT_EQ(form.Heading().text(), "PCs suspended by Dozewell");
  // Unlike the hours list, this list includes Bravo, whose only suspend has no end.
  EXPECT_EQ(shown(form.List()),
            (std::vector<QStringList>{
                {"alpha", "127.0.1.2"}, {"Bravo", "127.0.1.3"}, {"Charlie", "127.0.1.4"}}));
}

TEST_F(ReportWindowsTest, SchemesWindowNamesMissingSchemesNone) {
  // Day 1 gets scheme ID 1, the fixture's "9 - 5". Day 2 gets ID 7, which no scheme has, and it
  // shows as None like the days never set.
  store_.computers().Item(0)->SetDayScheme(1, 1);
  store_.computers().Item(0)->SetDayScheme(2, 7);
  TPCSchemesReportForm form;
  form.SetContext(context());
  EXPECT_EQ(form.windowTitle(), "Schemes in use");
  // The schemes window has no Print button at all, so PrintButton returns null rather than a
  // disabled button.
  EXPECT_EQ(form.PrintButton(), nullptr);
  ASSERT_EQ(form.List().topLevelItemCount(), 3);
  EXPECT_EQ(shown(form.List())[0],
            (QStringList{"alpha", "9 - 5", "None", "None", "None", "None", "None", "None"}));
  // Column 0 is the name and columns 1 to 7 are the days, so the last column being Sunday makes
  // day 1 Monday.
  EXPECT_EQ(form.List().headerItem()->text(7), "Sunday");
}

TEST_F(ReportWindowsTest, ChosenPeriodFiltersTheListAndIsKeptPerReport) {
  struct Case {
    PeriodChoice choice;
    QDate from, to;  // for Dates
    std::vector<QStringList> hours;
    std::vector<QStringList> pcs;
  };
  const QStringList alpha{"alpha", "127.0.1.2", "3 days"};
  const QStringList bravo{"Bravo", "127.0.1.3"};
  const QStringList charlie{"Charlie", "127.0.1.4", "1 day 7 hrs 12 mins"};
  // Each case gives the rows expected in the hours and PC windows; the PC rows reuse the first two
  // columns of the hours rows. Last week is empty because every action falls in the week of the
  // fixed today.
  const Case cases[] = {
      {PeriodChoice::ThisWeek,
       {},
       {},
       {alpha, charlie},
       {alpha.mid(0, 2), bravo, charlie.mid(0, 2)}},
      {PeriodChoice::LastWeek, {}, {}, {}, {}},
      {PeriodChoice::ThisMonth,
       {},
       {},
       {alpha, charlie},
       {alpha.mid(0, 2), bravo, charlie.mid(0, 2)}},
      // Only Charlie's shutdown began on the 7th.
      {PeriodChoice::Dates,
       QDate(2024, 3, 7),
       QDate(2024, 3, 7),
       {{"Charlie", "127.0.1.4", "7 hrs 12 mins"}},
       {charlie.mid(0, 2)}},
      {PeriodChoice::All, {}, {}, {alpha, charlie}, {alpha.mid(0, 2), bravo, charlie.mid(0, 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(PeriodChoiceText(c.choice).toStdString());
    {
      THoursReportForm hours;
      hours.SetContext(context());
      TPCReportForm pcs;
      pcs.SetContext(context());
      // Both windows get the same choice: Dates takes its range, the others a preset.
      for (TReportForm* form : std::initializer_list<TReportForm*>{&hours, &pcs}) {
        if (c.choice == PeriodChoice::Dates) {
          form->PeriodBar()->ChooseDates(c.from, c.to);
        } else {
          form->PeriodBar()->Choose(c.choice);
        }
      }
      EXPECT_EQ(shown(hours.List()), c.hours);
      EXPECT_EQ(shown(pcs.List()), c.pcs);
      // The charts count the same days.
      double weekly = 0;
      for (const WeeklySaving& week : hours.ChartData().weeks) {
        weekly += week.savedDays;
      }
      // The weekly chart adds up to the list: 3 + 1.3 = 4.3 days when both PCs show, 0.3 for
      // Charlie's shutdown alone, and 0 when none show.
      EXPECT_NEAR(weekly, c.hours.empty() ? 0 : (c.hours.size() == 1 ? 0.3 : 4.3), 1e-6);
    }
    // Opened again, each window counts the period last chosen in it.
    THoursReportForm hours;
    hours.SetContext(context());
    EXPECT_EQ(hours.PeriodBar()->Setting().choice, c.choice);
    EXPECT_EQ(shown(hours.List()), c.hours);
    TPCReportForm pcs;
    pcs.SetContext(context());
    EXPECT_EQ(shown(pcs.List()), c.pcs);
  }
  // A period belongs to its report: the forced hours and the cost windows kept their own.
  THoursReportForm hours;
  hours.SetContext(context());
  // After the last case the hours report's period is All. Choosing Last week and then switching to
  // forced mode shows that mode's own period, still All, with its two rows.
  hours.PeriodBar()->Choose(PeriodChoice::LastWeek);
  hours.SetMode(1);
  EXPECT_EQ(hours.PeriodBar()->Setting().choice, PeriodChoice::All);
  EXPECT_EQ(hours.List().topLevelItemCount(), 2);
  TCostReportForm cost;
  cost.SetContext(context());
  // The cost window was never given a period, so it shows All with both rows.
  EXPECT_EQ(cost.PeriodBar()->Setting().choice, PeriodChoice::All);
  EXPECT_EQ(cost.List().topLevelItemCount(), 2);
  TPCSchemesReportForm schemes;
  // The schemes window has no period bar.
  EXPECT_EQ(schemes.PeriodBar(), nullptr);
}

TEST_F(ReportWindowsTest, PreviewSavesTheSameRowsAsPDFAndCSV) {
  THoursReportForm form;
  form.SetContext(context());
  const auto preview = form.MakePreview();
  const QString csv = QDir(store_.folder()).filePath("hours.csv");
  const QString pdf = QDir(store_.folder()).filePath("hours.pdf");
  // The checks below show that filter 2 writes CSV and filter 0 writes PDF.
  ASSERT_TRUE(preview->SaveAs(csv, TReportPreview::SaveFilters()[2]));
  ASSERT_TRUE(preview->SaveAs(pdf, TReportPreview::SaveFilters()[0]));
  QFile csvFile(csv);
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  // Each CSV row is the list's columns joined by commas and ended by CRLF.
  EXPECT_TRUE(csvFile.readAll().contains("alpha,127.0.1.2,3 days\r\n"));
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  // Only the PDF header and a size above 2000 bytes are checked, not the text inside.
  EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
  EXPECT_GT(pdfFile.size(), 2000);
}

TEST_F(ReportWindowsTest, WindowKeepsItsPlaceUnderItsSection) {
  {
    TPCReportForm form;
    form.SetContext(context());
    form.setGeometry(40, 50, 600, 500);
    // done() closes the dialog; by the time the form is gone, its size is in Screens.ini under its
    // own section, "PC List" for this report.
    form.done(QDialog::Accepted);
  }
  IniFile ini;
  ASSERT_TRUE(ini.loadFromFile(QDir(store_.folder()).filePath("Screens.ini").toStdString()));
  EXPECT_EQ(ini.readInteger("PC List", "Width", 0), 600);
  EXPECT_EQ(ini.readInteger("PC List", "Height", 0), 500);
}

TEST_F(ReportWindowsTest, CurrencyOfTheRatesDialogReachesTheReportsAndTheirPrint) {
  {
    // Starts as the locale's.
    TConversionRatesForm form(store_.folder());
    // A fresh rates dialog starts from the locale's currency: £ with 2 decimals.
    EXPECT_EQ(form.CurrencySymbol().text(), "£");
    EXPECT_EQ(form.CurrencyDecimals().value(), 2);
    EXPECT_EQ(form.CurrencyExample().text(), "£1,234.50");
    // The spaces around the symbol are dropped, and with 0 decimals the example 1,234.50 rounds to
    // €1,235.
    form.CurrencySymbol().setText(QStringLiteral(" € "));
    form.CurrencyDecimals().setValue(0);
    EXPECT_EQ(form.CurrencyExample().text(), "€1,235");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  TCostReportForm cost;
  cost.SetContext(context());
  // £5.13 shown with no decimals is €5. The list, the printed memo and the chart title all follow
  // the saved currency.
  EXPECT_EQ(cost.List().topLevelItem(0)->text(3), "€5");
  const auto preview = cost.MakePreview();
  const auto& memos = preview->Pages().front().memos;
  EXPECT_TRUE(
      std::any_of(memos.begin(), memos.end(), [](const ReportMemo& m) { return m.text == "€5"; }));
  EXPECT_EQ(PerPCChart(cost.ChartData()).valueTitle, "Cost saved (€)");
  {
    // Set back to the locale's, it follows the locale again.
    TConversionRatesForm form(store_.folder());
    // The next dialog reads back the saved €, trimmed.
    EXPECT_EQ(form.CurrencySymbol().text(), "€");
    form.CurrencySymbol().setText(QStringLiteral("£"));
    form.CurrencyDecimals().setValue(2);
    form.accept();
  }
  // Entering the locale's own symbol and decimals again stores the default Currency rather than a
  // fixed £, so the setting follows the locale once more.
  EXPECT_EQ(ReadConversionRates(store_.folder()).currency, Currency{});
}

TEST(ConversionRatesTest, OKChecksWattsThenCostThenFactor) {
  struct Case {
    double cost;
    double watts;
    double factor;
    const char* message;  // none: saved and closed
  };
  // Watts are checked first: the first two cases both report power, though the second also has
  // cost 0. Cost is checked before the factor, and the last case passes.
  const Case cases[] = {
      {0.19, 0, 0.537, "Not a valid power value"},
      {0, 0, 0, "Not a valid power value"},
      {0, 375, 0.537, "Not a valid unit cost"},
      {0.19, 375, -1, "Not a valid conversion factor"},
      {0.25, 120, 0.4, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "valid");
    QTemporaryDir folder;
    TConversionRatesForm form(folder.path());
    EXPECT_DOUBLE_EQ(form.PCWatts().value(), 375);
    QStringList shownMessages;
    // Replaces the message box, so each message is collected without a modal window.
    form.information = [&](const QString& text) { shownMessages << text; };
    // Shown so that isVisible can tell whether a refused OK left the dialog open.
    form.show();
    form.UnitCost().setValue(c.cost);
    form.PCWatts().setValue(c.watts);
    form.DEFRAConversionFactor().setValue(c.factor);
    form.accept();
    const ConversionRates saved = ReadConversionRates(folder.path());
    // A refused OK keeps the dialog open, writes no defaults.ini and leaves the stored wattage at
    // its 375 W default.
    if (c.message) {
      EXPECT_EQ(shownMessages, QStringList{c.message});
      EXPECT_TRUE(form.isVisible());
      EXPECT_DOUBLE_EQ(saved.wattagePerPC, 375);
      EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("defaults.ini")));
    } else {
      EXPECT_TRUE(shownMessages.isEmpty());
      EXPECT_EQ(form.result(), QDialog::Accepted);
      EXPECT_DOUBLE_EQ(saved.wattagePerPC, 120);
      EXPECT_DOUBLE_EQ(saved.costPerKwh, 0.25);
      EXPECT_DOUBLE_EQ(saved.co2PerKwh, 0.4);
    }
  }
}

}  // namespace
}  // namespace dw::ui
