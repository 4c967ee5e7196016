/*
 * Builds Qt Charts bar charts of savings, one per PC and one per week, from SavingsChartData, and
 * paints them side by side into a rectangle, for example on a report page. ChartValue turns saved
 * days into cost, kg of CO2 or hours depending on the report kind, and ChartValueTitle names that
 * figure for the value axis. barChart gives both charts the same style: one green bar set, no
 * legend or animation, a category axis and a value axis starting at zero. Each chart is created
 * with new and handed to a temporary scene that paints it.
 */
#include "ui/SavingsCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

#include "management/Savings.h"

namespace dw::ui {

namespace {

// More bars than these are no longer readable on a page.
constexpr std::size_t kChartPCs = 12;
// At most 12 PCs and 26 weeks get bars of their own.
constexpr std::size_t kChartWeeks = 26;

QString tr(const char* text) {
  return QCoreApplication::translate("dw::ui::SavingsCharts", text);
}

const QColor kBarColour(0x2e, 0x7d, 0x32);

// When horizontal is set, categories go on the left axis and values along the bottom. Otherwise
// the axes are swapped.
QChart* barChart(const QString& title, const QStringList& categories, const QList<qreal>& values,
                 const QString& valueTitle, bool horizontal) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setAnimationOptions(QChart::NoAnimation);
  auto* set = new QBarSet(valueTitle);
  set->append(values);
  set->setColor(kBarColour);
  QAbstractBarSeries* series =
      horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
  series->append(set);
  series->setBarWidth(0.7);
  chart->addSeries(series);
  auto* names = new QBarCategoryAxis;
  names->append(categories);
  auto* figures = new QValueAxis;
  figures->setTitleText(valueTitle);
  figures->setLabelFormat(QStringLiteral("%.0f"));
  // The range leaves 10% headroom before applyNiceNumbers rounds it to tidy ticks. For example, a
  // top of 42 gives 0..46.2 before rounding. Empty or all-zero values give 0..1, so the axis still
  // has a span.
  const qreal top = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
  figures->setRange(0, std::max<qreal>(top * 1.1, 1));
  figures->applyNiceNumbers();
  for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{names, figures}) {
    QFont font = axis->labelsFont();
    // Both axes' labels are shrunk to 85% of their default size.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    axis->setLabelsFont(font);
  }
  chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(figures, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  series->attachAxis(names);
  series->attachAxis(figures);
  return chart;
}

}  // namespace

double ChartValue(ReportKind kind, double savedDays, const ConversionRates& rates) {
  const SavingsFigures figures = SavingsOf(savedDays, rates);
  if (IsCostKind(kind)) {
    return figures.cost;
  }
  return IsCarbonKind(kind) ? figures.co2Kg : figures.hours;
}

QString ChartValueTitle(ReportKind kind) {
  if (IsCostKind(kind)) {
    const QString symbol = QLocale().currencySymbol();
    return symbol.isEmpty() ? tr("Cost saved") : tr("Cost saved (%1)").arg(symbol);
  }
  return IsCarbonKind(kind) ? tr("kgCO2 reduced") : tr("Hours saved");
}

QChart* MakePerPCChart(const SavingsChartData& data) {
  std::vector<const TTimeNodeData*> rows;
  for (const TTimeNodeData& row : data.rows) {
    rows.push_back(&row);
  }
  // Sorting is highest savings first. stable_sort keeps equal PCs in their data order.
  std::stable_sort(rows.begin(), rows.end(), [](const TTimeNodeData* a, const TTimeNodeData* b) {
    return a->savedDays > b->savedDays;
  });
  QStringList names;
  QList<qreal> values;
  double others = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double value = ChartValue(data.kind, rows[i]->savedDays, data.rates);
    // The first 12 PCs get their own bars, and the rest are summed into one bar. For example, 15
    // rows give 12 named bars plus "3 other PCs" carrying the sum of the last three values.
    if (i < kChartPCs) {
      names << rows[i]->computerName;
      values << value;
    } else {
      others += value;
    }
  }
  if (rows.size() > kChartPCs) {
    names << tr("%1 other PCs").arg(rows.size() - kChartPCs);
    values << others;
  }
  // The largest at the top: a horizontal chart draws its first category at the bottom.
  std::reverse(names.begin(), names.end());
  std::reverse(values.begin(), values.end());
  const QString title = rows.size() > kChartPCs
                            ? tr("Savings per PC (the %1 highest)").arg(kChartPCs)
                            : tr("Savings per PC");
  return barChart(title, names, values, ChartValueTitle(data.kind), true);
}

QChart* MakeWeeklyChart(const SavingsChartData& data) {
  // Only the most recent 26 weeks are kept. For example, 30 weeks give first = 4, so indices 4..29
  // are drawn.
  const std::size_t first = data.weeks.size() > kChartWeeks ? data.weeks.size() - kChartWeeks : 0;
  QStringList weeks;
  QList<qreal> values;
  for (std::size_t i = first; i < data.weeks.size(); ++i) {
    weeks << QLocale().toString(data.weeks[i].weekStart, QStringLiteral("d MMM"));
    values << ChartValue(data.kind, data.weeks[i].savedDays, data.rates);
  }
  return barChart(tr("Savings per week"), weeks, values, ChartValueTitle(data.kind), false);
}

void PaintSavingsCharts(QPainter& painter, const QRectF& target, const SavingsChartData& data) {
  // Each chart takes half the width less 6 units, leaving a 12-unit gap centred in the target.
  const QRectF left(target.topLeft(), QSizeF(target.width() / 2 - 6, target.height()));
  const QRectF right(QPointF(target.center().x() + 6, target.top()), left.size());
  for (auto [chart, area] :
       {std::pair{MakePerPCChart(data), left}, std::pair{MakeWeeklyChart(data), right}}) {
    QGraphicsScene scene;
    // The scene takes ownership of the chart, so each chart is deleted when its scene goes out of
    // scope at the end of the iteration.
    scene.addItem(chart);
    chart->resize(area.size());
    chart->setBackgroundRoundness(0);
    // The scene rect equals the chart's size, so render() maps the whole chart exactly onto its
    // area.
    scene.setSceneRect(QRectF(QPointF(0, 0), area.size()));
    scene.render(&painter, area, scene.sceneRect());
  }
}

}  // namespace dw::ui
