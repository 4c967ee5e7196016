/*
 * Fills the savings, PC, weekly and power-scheme report data from store queries and builds the
 * texts shown in those reports. Each loader opens its query, reads it to Eof, copies the query's
 * last error whether or not Open succeeded, and for list reports sorts the rows by computer name.
 * The text helpers turn saved days into a duration, cost or kgCO2 text according to the
 * ReportKind. The heading and title tables follow the enum order of ReportKind.
 */
#include "reports/ReportData.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <map>

#include "reports/DurationText.h"
#include "reports/Savings.h"
#include "shared/uPowerSchemes.h"
#include "store/ComputerRecords.h"
#include "store/StoreText.h"

namespace dw {

namespace {

// All report texts share the "dw::Reports" translation context.
QString tr(const char* text) {
  return QCoreApplication::translate("dw::Reports", text);
}

// Stable, so rows whose names match when case is ignored keep the query's order.
template <typename Row>
void sortByName(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return CompareText(a.computerName, b.computerName) < 0;
  });
}

}  // namespace

SavingsScope ScopeOf(ReportKind kind) {
  // Relies on enum order: the kinds at odd positions are the forced or power-task variants, as the
  // heading table shows.
  return static_cast<int>(kind) % 2 == 1 ? SavingsScope::PowerTasks : SavingsScope::AllActions;
}

bool IsCostKind(ReportKind kind) {
  return kind == ReportKind::Cost || kind == ReportKind::ForcedCost;
}

bool IsCarbonKind(ReportKind kind) {
  return kind == ReportKind::Carbon || kind == ReportKind::ForcedCarbon;
}

TimeReportData LoadTimeReport(const StoreConnection& source, SavingsScope scope,
                              const ReportPeriod& period) {
  TimeReportData data;
  data.period = period;
  TTimeQueryBrowser query(source, scope, period);
  if (query.Open()) {
    for (; !query.Eof(); query.Next()) {
      TTimeNodeData row;
      row.computerName = trimPadding(query.Value(TTimeQueryBrowser::kComputer).toString());
      row.ipAddress = trimPadding(query.Value(TTimeQueryBrowser::kIPAddress).toString());
      row.computerID = query.Value(TTimeQueryBrowser::kID).toLongLong();
      row.savedDays = query.Value(TTimeQueryBrowser::kDur).toDouble();
      row.durationText = SavedTimeText(row.savedDays);
      // Counts the actions skipped by the query over all rows, for the note under the charts.
      data.leftOut += query.Value(TTimeQueryBrowser::kLeftOut).toInt();
      data.rows.push_back(std::move(row));
    }
  }
  // Read even when Open failed, so the caller sees why the rows are empty.
  data.error = query.LastError();
  sortByName(data.rows);
  return data;
}

PCReportData LoadPCReport(const StoreConnection& source, const ReportPeriod& period) {
  PCReportData data;
  data.period = period;
  TPCQueryBrowser query(source, period);
  if (query.Open()) {
    for (; !query.Eof(); query.Next()) {
      data.rows.push_back({query.Value(TPCQueryBrowser::kID).toLongLong(),
                           trimPadding(query.Value(TPCQueryBrowser::kComputer).toString()),
                           trimPadding(query.Value(TPCQueryBrowser::kIPAddress).toString())});
    }
  }
  data.error = query.LastError();
  sortByName(data.rows);
  return data;
}

std::vector<TSchemeNodeData> LoadSchemeRows(const TFirebirdComputerList& computers) {
  std::vector<TSchemeNodeData> rows;
  for (int i = 0; i < computers.Count(); ++i) {
    const TFireBirdComputer& computer = *computers.Item(i);
    TSchemeNodeData row{computer.ID(), computer.ComputerName(), {}};
    for (int day = 1; day <= 7; ++day) {
      // Days are numbered 1 to 7, so day N goes into slot N - 1.
      row.daySchemes[day - 1] = computer.DayScheme(day);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

QString SchemeNameText(const TPowerSchemes& schemes, qint32 schemeID) {
  const TPowerScheme* scheme = schemes.FindByID(schemeID);
  // An ID with no scheme, including a removed one, shows as "None".
  return scheme ? fromUtf8(scheme->Name()) : tr("None");
}

WeeklySavingsData LoadWeeklySavings(const StoreConnection& source, SavingsScope scope,
                                    const ReportPeriod& period) {
  WeeklySavingsData data;
  std::map<QDate, double> weeks;
  TDailySavingsQuery query(source, scope, period);
  if (query.Open()) {
    for (; !query.Eof(); query.Next()) {
      const QDate day = query.Value(TDailySavingsQuery::kDay).toDate();
      if (day.isValid()) {
        // dayOfWeek runs from Monday = 1 to Sunday = 7, so a Thursday (4) moves back 3 days to its
        // Monday. The ordered map keeps the weeks in ascending order, and invalid dates are
        // dropped.
        weeks[day.addDays(1 - day.dayOfWeek())] += query.Value(TDailySavingsQuery::kDur).toDouble();
      }
    }
  }
  data.error = query.LastError();
  for (const auto& [start, days] : weeks) {
    data.weeks.push_back({start, days});
  }
  return data;
}

int CompareText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive);
}

int CompareSavedDays(double a, double b) {
  // Rounding to whole days makes values less than half a day apart equal: 2.3 against 2.0 gives
  // round(0.3) = 0.
  const double difference = std::round(a - b);
  return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

QString SavedTimeText(double savedDays) {
  constexpr double kSecondsPerDay = 86400;
  // Rounds to whole seconds and measures the span from DateTime's day zero, which DurationText
  // swaps to the front. Months and years of a long total therefore follow the calendar from that
  // day.
  return DurationText(std::round(savedDays * kSecondsPerDay) / kSecondsPerDay, 0, false);
}

QString SavingsValueText(ReportKind kind, double savedDays, const ConversionRates& rates,
                         const QLocale& locale) {
  // Computed once for any kind. Only the field that matches the kind is used, and time kinds fall
  // back to the duration text.
  const SavingsFigures figures = SavingsOf(savedDays, rates);
  if (IsCostKind(kind)) {
    return CostText(figures.cost, rates.currency, locale);
  }
  if (IsCarbonKind(kind)) {
    return CarbonText(figures.co2Kg, locale);
  }
  return SavedTimeText(savedDays);
}

namespace reporttext {

QString Heading(ReportKind kind) {
  static const char* const kTexts[] = {"Total PC Downtime",
                                       "Total Forced PC Downtime",
                                       "Total Cost Saved",
                                       "Total Cost Saved by Power Tasks",
                                       "Reduced Carbon Emissions Report",
                                       "Carbon Emissions Reduced by Power Tasks Report"};
  // The enum value indexes the table, so both tables must keep the ReportKind order.
  return tr(kTexts[static_cast<int>(kind)]);
}

QString ReportTitle(ReportKind kind) {
  static const char* const kTexts[] = {
      "Total hours saved",        "Total hours saved via forced overrride",
      "Total cost saved",         "Total cost saved via power tasks",
      "Carbon emissions reduced", "Carbon emissions reduced via power tasks"};
  return tr(kTexts[static_cast<int>(kind)]);
}

QString ValueTitle(ReportKind kind) {
  if (IsCostKind(kind)) {
    return tr("Cost Saved");
  }
  // The hour kinds share the Total Time column title.
  return IsCarbonKind(kind) ? tr("kgCO2 Reduced") : TotalTime();
}

QString PCHeading() {
  return tr("PCs suspended by Dozewell");
}

QString PCReportTitle() {
  return tr("PCs suspended by power tasks");
}

QString Computer() {
  return tr("Computer");
}

QString IPAddress() {
  return tr("IP Address");
}

QString TotalTime() {
  return tr("Total Time");
}

QString RunningTotal() {
  return tr("Running total:");
}

QString LeftOutNote(int leftOut) {
  // Zero or fewer returns an empty string, so the note cell stays blank.
  if (leftOut <= 0) {
    return {};
  }
  return leftOut == 1 ? tr("1 action left out of the sums: its wake lies before its sleep "
                           "(a PC clock set back).")
                      : tr("%1 actions left out of the sums: their wake lies before their sleep "
                           "(a PC clock set back).")
                            .arg(leftOut);
}

}  // namespace reporttext

}  // namespace dw
