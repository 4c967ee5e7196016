#pragma once

#include <QRectF>
#include <QString>

#include "management/ReportData.h"

class QChart;
class QPainter;

namespace dw::ui {

// The two charts of a savings report: the saved hours, cost or carbon of the PCs that saved
// most, and the savings per week over time. The caller owns the charts made.
[[nodiscard]] QChart* MakePerPCChart(const SavingsChartData& data);
[[nodiscard]] QChart* MakeWeeklyChart(const SavingsChartData& data);

// Paints both charts side by side into the rectangle (the printed report's picture "charts").
// Needs a QApplication.
void PaintSavingsCharts(QPainter& painter, const QRectF& target, const SavingsChartData& data);

// The figure that the charts plot for a saved time, and its axis title.
[[nodiscard]] double ChartValue(ReportKind kind, double savedDays, const ConversionRates& rates);
[[nodiscard]] QString ChartValueTitle(ReportKind kind);

}  // namespace dw::ui
