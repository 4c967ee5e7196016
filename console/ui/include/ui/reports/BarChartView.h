#pragma once

#include <QWidget>

#include "reports/SavingsCharts.h"

namespace dw::ui {

// Shows one report chart, painted as the printed report paints it.
class TBarChartView : public QWidget {
  Q_OBJECT

 public:
  explicit TBarChartView(QWidget* parent = nullptr);

  void SetChart(BarChart chart);
  [[nodiscard]] const BarChart& Chart() const { return chart_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BarChart chart_;
};

}  // namespace dw::ui
