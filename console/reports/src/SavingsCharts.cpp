/*
 * Builds the two bar charts of a savings report, per PC and per week, and paints them. The
 * builders turn saved days into cost, CO2 or hours through SavingsOf, according to the report
 * kind. They keep at most twelve PC bars or the last 26 weeks, and switch small hour figures to
 * minutes. PaintBarChart lays out title, value axis, grid, bars and names inside a rectangle, with
 * text sizes following its height, and PaintReportCharts places the charts side by side.
 * ValueAxisFor picks a rounded tick step so the axis ends just above the largest bar.
 */
#include "reports/SavingsCharts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "reports/Savings.h"

namespace dw {

namespace {

// More bars than these are no longer readable on a page.
constexpr std::size_t kChartBars = 12;
// Only the last this many week entries are drawn.
constexpr std::size_t kChartWeeks = 26;
// A value axis of more ticks than this is crowded.
constexpr int kMostTicks = 6;

QString tr(const char* text) {
  return QCoreApplication::translate("dw::SavingsCharts", text);
}

// Hours under this many show as minutes.
constexpr double kHoursAsMinutes = 2;

// Cost and carbon charts keep their units; only hour charts may turn to minutes.
void smallHoursAsMinutes(ReportKind kind, BarChart& chart) {
  if (!IsCostKind(kind) && !IsCarbonKind(kind)) {
    ShowSmallHoursAsMinutes(chart, tr("Minutes saved"));
  }
}

QFont chartFont(double pixels, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  // At least one pixel, so a tiny chart still gets a usable font size.
  font.setPixelSize(std::max(1, qRound(pixels)));
  font.setBold(bold);
  return font;
}

}  // namespace

ValueAxis ValueAxisFor(double largest) {
  if (!(largest > 0) || !std::isfinite(largest)) {
    // Zero, negative, NaN and infinite maxima get a plain axis of five steps of one.
    return {1, kMostTicks - 1, 0};
  }
  // A little room above the longest bar.
  const double wanted = largest * 1.05;
  // For a largest bar of 37, wanted is 38.85 and wanted / 6 about 6.5, so power is 1. Steps 1, 2,
  // 2.5 and 5 need 39, 20, 16 and 8 ticks; 10 needs 4 and fits. Ten times power always exceeds
  // wanted / 6, so the loop never ends with more than six ticks.
  const double power = std::pow(10.0, std::floor(std::log10(wanted / kMostTicks)));
  ValueAxis axis;
  for (const double round : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    axis.step = round * power;
    // The small tolerance keeps a value that is an exact multiple of the step, give or take
    // rounding error, from gaining an extra tick.
    axis.ticks = static_cast<int>(std::ceil(wanted / axis.step - 1e-9));
    if (axis.ticks <= kMostTicks) {
      break;
    }
  }
  // As many decimals as the step has (0.25 two, 0.2 one, 5 none).
  axis.decimals = 0;
  while (axis.decimals < 9) {
    const double scaled = axis.step * std::pow(10.0, axis.decimals);
    // The test is relative to the step, so very small steps are judged at their own scale; nine
    // decimals is the cap.
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled) {
      break;
    }
    ++axis.decimals;
  }
  return axis;
}

QString ValueAxis::TickText(int tick) const {
  // Uses the default locale's digits and decimal sign.
  return QLocale().toString(step * tick, 'f', decimals);
}

double ChartValue(ReportKind kind, double savedDays, const ConversionRates& rates) {
  const SavingsFigures figures = SavingsOf(savedDays, rates);
  if (IsCostKind(kind)) {
    return figures.cost;
  }
  return IsCarbonKind(kind) ? figures.co2Kg : figures.hours;
}

QString ChartValueTitle(ReportKind kind, const Currency& currency) {
  if (IsCostKind(kind)) {
    // Without its own symbol the currency takes the default locale's; with neither, the title has
    // no bracket.
    const QString symbol = currency.symbol.isEmpty() ? QLocale().currencySymbol() : currency.symbol;
    return symbol.isEmpty() ? tr("Cost saved") : tr("Cost saved (%1)").arg(symbol);
  }
  return IsCarbonKind(kind) ? tr("kgCO2 reduced") : tr("Hours saved");
}

void AddLargestBars(BarChart& chart, std::vector<std::pair<QString, double>> bars,
                    const std::function<QString(std::size_t)>& othersName) {
  // A stable sort keeps equal values in the caller's order.
  std::stable_sort(bars.begin(), bars.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  double others = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (i < kChartBars) {
      chart.categories << bars[i].first;
      chart.values << bars[i].second;
    } else {
      others += bars[i].second;
    }
  }
  // With 15 bars, the 12 largest appear and a 13th bar, named for 3 others, holds the sum of the
  // three smallest.
  if (bars.size() > kChartBars) {
    chart.categories << othersName(bars.size() - kChartBars);
    chart.values << others;
  }
}

void AddWeekBars(BarChart& chart, const std::vector<std::pair<QDate, double>>& weeks) {
  chart.categoryTitle = tr("Week beginning");
  const std::size_t first = weeks.size() > kChartWeeks ? weeks.size() - kChartWeeks : 0;
  for (std::size_t i = first; i < weeks.size(); ++i) {
    // Labels are the day and short month name in the default locale.
    chart.categories << QLocale().toString(weeks[i].first, QStringLiteral("d MMM"));
    chart.values << weeks[i].second;
  }
}

void ShowSmallHoursAsMinutes(BarChart& chart, const QString& minutesTitle) {
  // An empty chart, or one whose largest value is 2 hours or more, is left alone. With a largest
  // of 1.5 hours every value is multiplied by 60, showing 90 minutes.
  if (chart.values.isEmpty() ||
      *std::max_element(chart.values.begin(), chart.values.end()) >= kHoursAsMinutes) {
    return;
  }
  for (qreal& value : chart.values) {
    value *= 60;
  }
  chart.valueTitle = minutesTitle;
}

BarChart PerPCChart(const SavingsChartData& data) {
  std::vector<std::pair<QString, double>> bars;
  for (const TTimeNodeData& row : data.rows) {
    bars.emplace_back(row.computerName, ChartValue(data.kind, row.savedDays, data.rates));
  }
  BarChart chart;
  chart.horizontal = true;
  chart.valueTitle = ChartValueTitle(data.kind, data.rates.currency);
  // Bars are folded to twelve before the minutes check, so the others bar counts towards the
  // largest value.
  AddLargestBars(chart, std::move(bars),
                 [](std::size_t others) { return tr("%1 other PCs").arg(others); });
  // The title names the limit only when bars were actually folded together.
  chart.title = data.rows.size() > kChartBars
                    ? tr("Savings per PC (the %1 highest)").arg(kChartBars)
                    : tr("Savings per PC");
  smallHoursAsMinutes(data.kind, chart);
  return chart;
}

BarChart WeeklyChart(const SavingsChartData& data) {
  BarChart chart;
  chart.title = tr("Savings per week");
  chart.valueTitle = ChartValueTitle(data.kind, data.rates.currency);
  std::vector<std::pair<QDate, double>> weeks;
  for (const WeeklySaving& week : data.weeks) {
    weeks.emplace_back(week.weekStart, ChartValue(data.kind, week.savedDays, data.rates));
  }
  AddWeekBars(chart, weeks);
  smallHoursAsMinutes(data.kind, chart);
  return chart;
}

ReportCharts SavingsCharts(const SavingsChartData& data) {
  return {PerPCChart(data), WeeklyChart(data)};
}

void PaintBarChart(QPainter& painter, const QRectF& area, const BarChart& chart) {
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, Qt::white);
  // Text sizes follow the chart's height, so a printed chart and one on screen look alike.
  const double text = std::clamp(area.height() / 22, 7.0, 12.0);
  const QFont labels = chartFont(text);
  const QFontMetricsF metrics(labels);
  const double gap = text * 0.6;
  const double line = metrics.height();

  painter.setPen(Qt::black);
  painter.setFont(chartFont(text * 1.2, true));
  const QRectF titleBox(area.left(), area.top() + gap, area.width(), line * 1.3);
  painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignVCenter, chart.title);

  const ValueAxis axis = ValueAxisFor(
      chart.values.isEmpty() ? 0 : *std::max_element(chart.values.begin(), chart.values.end()));
  const double top = axis.Top();
  double widestTick = 0;
  for (int tick = 0; tick <= axis.ticks; ++tick) {
    widestTick = std::max(widestTick, metrics.horizontalAdvance(axis.TickText(tick)));
  }
  double widestCategory = 0;
  for (const QString& category : chart.categories) {
    widestCategory = std::max(widestCategory, metrics.horizontalAdvance(category));
  }
  // The plot: room on the left for the category names (across) or the ticks and the value
  // title (up), and below for the ticks and value title (across) or the category names (up).
  QRectF plot(area.left() + gap, titleBox.bottom() + gap, area.width() - 2 * gap,
              area.bottom() - titleBox.bottom() - 2 * gap);
  if (chart.horizontal) {
    // Category names across get at most 35% of the width; longer names are elided when drawn.
    plot.setLeft(plot.left() + std::min(widestCategory, area.width() * 0.35) + gap);
    // The last tick's figure stands centred on the plot's right edge.
    plot.setRight(plot.right() - widestTick / 2);
    plot.setBottom(plot.bottom() - 2 * line - gap);
  } else {
    plot.setLeft(plot.left() + line + widestTick + gap);
    plot.setBottom(plot.bottom() - line - gap - (chart.categoryTitle.isEmpty() ? 0 : line));
  }
  // An area too small for a plot keeps only its white fill and title.
  if (plot.width() <= 0 || plot.height() <= 0) {
    painter.restore();
    return;
  }

  painter.setFont(labels);
  // The value axis: grid lines at the ticks, their figures, and its title.
  for (int tick = 0; tick <= axis.ticks; ++tick) {
    // ticks is at least one for any positive largest value and five otherwise, so this never
    // divides by zero.
    const double fraction = double(tick) / axis.ticks;
    const QString figure = axis.TickText(tick);
    // A pen of width 0 is cosmetic and draws one device pixel wide whatever the scale.
    painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 0));
    if (chart.horizontal) {
      const double x = plot.left() + plot.width() * fraction;
      painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      painter.setPen(Qt::black);
      painter.drawText(QRectF(x - widestTick, plot.bottom() + gap / 2, 2 * widestTick, line),
                       Qt::AlignHCenter | Qt::AlignTop, figure);
    } else {
      const double y = plot.bottom() - plot.height() * fraction;
      painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
      painter.setPen(Qt::black);
      painter.drawText(QRectF(plot.left() - gap - widestTick, y - line / 2, widestTick, line),
                       Qt::AlignRight | Qt::AlignVCenter, figure);
    }
  }
  if (chart.horizontal) {
    painter.drawText(QRectF(plot.left(), plot.bottom() + line + gap, plot.width(), line),
                     Qt::AlignHCenter | Qt::AlignTop, chart.valueTitle);
  } else {
    painter.drawText(QRectF(plot.left(), plot.bottom() + line + gap, plot.width(), line),
                     Qt::AlignHCenter | Qt::AlignTop, chart.categoryTitle);
    painter.save();
    // The upright chart's value title is turned a quarter anticlockwise and centred on the plot's
    // height along the left edge.
    painter.translate(area.left() + gap, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter,
                     chart.valueTitle);
    painter.restore();
  }

  // The bars, each in a slot of its own, and the category names; names that would overlap
  // along the bottom are shown for every second, third... bar only.
  const auto count = static_cast<int>(chart.values.size());
  // With no bars the slot is the whole plot length, avoiding a division by zero.
  const double slot = (chart.horizontal ? plot.height() : plot.width()) / std::max(count, 1);
  const int every = chart.horizontal
                        ? 1
                        : std::max(1, static_cast<int>(std::ceil((widestCategory + gap) / slot)));
  const QColor bar{QRgb(kChartBarRgb)};
  for (int i = 0; i < count; ++i) {
    // Lengths are fractions of the axis top; a negative value draws no bar.
    const double length = std::max(0.0, chart.values[i] / top);
    // Each bar fills the middle 70% of its slot, leaving 15% on each side.
    const double start = slot * i + slot * 0.15;
    // value(i) gives an empty name where there are fewer categories than values.
    const QString& name = chart.categories.value(i);
    if (chart.horizontal) {
      painter.fillRect(QRectF(plot.left(), plot.top() + start, plot.width() * length, slot * 0.7),
                       bar);
      painter.setPen(Qt::black);
      painter.drawText(
          QRectF(area.left() + gap, plot.top() + slot * i, plot.left() - area.left() - 2 * gap,
                 slot),
          Qt::AlignRight | Qt::AlignVCenter,
          metrics.elidedText(name, Qt::ElideRight, plot.left() - area.left() - 2 * gap));
    } else {
      const double height = plot.height() * length;
      painter.fillRect(QRectF(plot.left() + start, plot.bottom() - height, slot * 0.7, height),
                       bar);
      if (i % every == 0) {
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.left() + slot * i + slot / 2 - widestCategory / 2 - gap,
                                plot.bottom() + gap / 2, widestCategory + 2 * gap, line),
                         Qt::AlignHCenter | Qt::AlignTop, name);
      }
    }
  }
  // The axis lines are drawn last so the bars do not cover them.
  painter.setPen(QPen(Qt::black, 0));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  painter.restore();
}

void PaintReportCharts(QPainter& painter, const QRectF& target, const ReportCharts& charts) {
  constexpr double kGap = 12;
  const auto count = static_cast<double>(charts.size());
  // Two charts in a 500-wide target each get (500 - 12) / 2 = 244 units.
  const double width = (target.width() - kGap * (count - 1)) / count;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    PaintBarChart(painter,
                  QRectF(target.left() + static_cast<double>(i) * (width + kGap), target.top(),
                         width, target.height()),
                  charts[i]);
  }
}

}  // namespace dw
