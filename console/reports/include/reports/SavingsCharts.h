#pragma once

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "reports/ReportData.h"

class QPainter;

namespace dw {

// A bar chart as the reports draw it: one bar per category, from 0.
struct BarChart {
  QString title;
  QStringList categories;
  QList<qreal> values;
  QString valueTitle;
  // Bars across with the categories down the left, first at the top; else bars up with the
  // categories along the bottom, first at the left.
  bool horizontal = false;
  QString categoryTitle;  // under the category names of bars up; none when empty
};

// A value axis from 0 in round steps (1, 2, 2.5 or 5 times a power of ten), its figures with
// the decimals the step needs.
struct ValueAxis {
  double step = 1;
  int ticks = 5;  // above 0; the last is the top
  int decimals = 0;
  [[nodiscard]] double Top() const { return step * ticks; }
  [[nodiscard]] QString TickText(int tick) const;
};
// The axis for bars up to the largest value, with a little room above it.
[[nodiscard]] ValueAxis ValueAxisFor(double largest);

// The charts a report's "charts" picture shows side by side; none paints nothing.
using ReportCharts = std::vector<BarChart>;

// Bars for the largest values first (equal values keep their order), the rest summed in one last
// bar that othersName names by their count, so that a chart stays readable.
void AddLargestBars(BarChart& chart, std::vector<std::pair<QString, double>> bars,
                    const std::function<QString(std::size_t)>& othersName);
// A bar per week of the latest weeks, labelled by their Mondays ("4 Mar") under "Week beginning".
void AddWeekBars(BarChart& chart, const std::vector<std::pair<QDate, double>>& weeks);
// Hours whose largest bar is under two are shown as minutes, under minutesTitle.
void ShowSmallHoursAsMinutes(BarChart& chart, const QString& minutesTitle);

// The two charts of a savings report: the saved hours, cost or carbon of the PCs that saved
// most (the rest summed in one bar), largest first, and the savings of the latest weeks. Hours
// under two are shown as minutes.
[[nodiscard]] BarChart PerPCChart(const SavingsChartData& data);
[[nodiscard]] BarChart WeeklyChart(const SavingsChartData& data);
[[nodiscard]] ReportCharts SavingsCharts(const SavingsChartData& data);

// Paints the chart into the rectangle: title, axes and their labels, grid and bars.
void PaintBarChart(QPainter& painter, const QRectF& area, const BarChart& chart);
// Paints the charts side by side into the rectangle (the printed report's picture "charts").
void PaintReportCharts(QPainter& painter, const QRectF& target, const ReportCharts& charts);

// The figure that the charts plot for a saved time, and its axis title.
[[nodiscard]] double ChartValue(ReportKind kind, double savedDays, const ConversionRates& rates);
[[nodiscard]] QString ChartValueTitle(ReportKind kind, const Currency& currency);

// The colour of the bars.
inline constexpr unsigned kChartBarRgb = 0x2e7d32;

}  // namespace dw
