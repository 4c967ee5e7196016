/*
 * Draws one BarChart with PaintBarChart over the widget's whole area. SetChart replaces the chart
 * and schedules a repaint.
 */
#include "ui/reports/BarChartView.h"

#include <QPainter>

namespace dw::ui {

TBarChartView::TBarChartView(QWidget* parent) : QWidget(parent) {}

void TBarChartView::SetChart(BarChart chart) {
  chart_ = std::move(chart);
  update();
}

void TBarChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintBarChart(painter, rect(), chart_);
}

}  // namespace dw::ui
