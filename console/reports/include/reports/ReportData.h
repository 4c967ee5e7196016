#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <array>
#include <vector>

#include "store/ConsoleSettings.h"
#include "store/ReportQueries.h"

namespace dw {

class TFirebirdComputerList;
class TPowerSchemes;

// The savings reports: hours saved (0, 1), cost saved (2, 3) and carbon reduced (4, 5); the odd
// kinds count power tasks only.
enum class ReportKind { Hours = 0, ForcedHours, Cost, ForcedCost, Carbon, ForcedCarbon };
[[nodiscard]] SavingsScope ScopeOf(ReportKind kind);
[[nodiscard]] bool IsCostKind(ReportKind kind);
[[nodiscard]] bool IsCarbonKind(ReportKind kind);

// A row of the hours and cost lists.
struct TTimeNodeData {
  qint64 computerID = 0;
  QString computerName;
  QString ipAddress;
  double savedDays = 0;
  QString durationText;
};

// A row of the PC list.
struct TPCNodeData {
  qint64 computerID = 0;
  QString computerName;
  QString ipAddress;
};

// A row of the schemes list: the scheme of each day, Monday first.
struct TSchemeNodeData {
  qint64 computerID = 0;
  QString computerName;
  std::array<qint32, 7> daySchemes{};
};

// What a list was filled with, for which days; after a database error, the rows read until then
// and the error.
struct TimeReportData {
  std::vector<TTimeNodeData> rows;
  int leftOut = 0;  // actions whose wake lies before their sleep, counted nowhere
  ReportPeriod period;
  QString error;
};
struct PCReportData {
  std::vector<TPCNodeData> rows;
  ReportPeriod period;
  QString error;
};

// The saved time per computer, sorted by name.
[[nodiscard]] TimeReportData LoadTimeReport(const StoreConnection& source, SavingsScope scope,
                                            const ReportPeriod& period = {});
// The computers with power-task actions, sorted by name.
[[nodiscard]] PCReportData LoadPCReport(const StoreConnection& source,
                                        const ReportPeriod& period = {});
// One row per computer of the list, in list order.
[[nodiscard]] std::vector<TSchemeNodeData> LoadSchemeRows(const TFirebirdComputerList& computers);
// The name of the scheme, "None" when the store has no such scheme.
[[nodiscard]] QString SchemeNameText(const TPowerSchemes& schemes, qint32 schemeID);

// Saved time per week (weeks start on Monday), oldest first, for the savings charts.
struct WeeklySaving {
  QDate weekStart;
  double savedDays = 0;
};
struct WeeklySavingsData {
  std::vector<WeeklySaving> weeks;
  QString error;
};
[[nodiscard]] WeeklySavingsData LoadWeeklySavings(const StoreConnection& source, SavingsScope scope,
                                                  const ReportPeriod& period = {});

// What the charts of a savings report show: the saved time per computer and per week.
struct SavingsChartData {
  ReportKind kind = ReportKind::Hours;
  std::vector<TTimeNodeData> rows;
  std::vector<WeeklySaving> weeks;
  ConversionRates rates;
};

// Row order of the lists: texts ignoring case; saved times by their difference rounded to whole
// days, so that rows less than half a day apart compare equal. Negative, 0 or positive.
[[nodiscard]] int CompareText(const QString& a, const QString& b);
[[nodiscard]] int CompareSavedDays(double a, double b);

// The duration text of a saved time, taken to the nearest second first (the text shows no
// smaller part): stored times carry millisecond rounding, and a sum of spans that each lost a
// millisecond would otherwise show "59 secs" short of the minute.
[[nodiscard]] QString SavedTimeText(double savedDays);

// The figure a savings report shows for a saved time: its duration text (hours kinds), its cost
// or its carbon.
[[nodiscard]] QString SavingsValueText(ReportKind kind, double savedDays,
                                       const ConversionRates& rates,
                                       const QLocale& locale = QLocale());

// Texts of the report windows and printed reports, through the translation layer.
namespace reporttext {
[[nodiscard]] QString Heading(ReportKind kind);      // the window's heading
[[nodiscard]] QString ReportTitle(ReportKind kind);  // the printed report's title
[[nodiscard]] QString ValueTitle(ReportKind kind);   // "Total Time", "Cost Saved", ...
[[nodiscard]] QString PCHeading();                   // "PCs suspended by Dozewell"
[[nodiscard]] QString PCReportTitle();               // "PCs suspended by power tasks"
[[nodiscard]] QString Computer();
[[nodiscard]] QString IPAddress();
[[nodiscard]] QString TotalTime();
[[nodiscard]] QString RunningTotal();
// Says how many actions were left out of the sums because their wake lies before their sleep;
// empty for none.
[[nodiscard]] QString LeftOutNote(int leftOut);
}  // namespace reporttext

}  // namespace dw
