#pragma once

#include <QDate>
#include <QWidget>

#include "reports/ReportPeriods.h"

class QComboBox;
class QDateEdit;
class QLabel;

namespace dw::ui {

// "Period:" with its choices, the from and to dates (taken only for "From/to dates") and the
// days the period covers. Changed is emitted only for the user's changes.
class TReportPeriodBar : public QWidget {
  Q_OBJECT

 public:
  explicit TReportPeriodBar(QWidget* parent = nullptr);

  [[nodiscard]] PeriodSetting Setting() const;
  // Shows the setting with the days it covers around today, without emitting Changed.
  void SetSetting(const PeriodSetting& setting, const QDate& today);
  // Chooses as the user would (Changed follows).
  void Choose(PeriodChoice choice);
  void ChooseDates(const QDate& from, const QDate& to);

  [[nodiscard]] QComboBox& Choices() { return *choices_; }
  [[nodiscard]] QLabel& DaysLabel() { return *days_; }

 signals:
  void Changed();

 private:
  void showDays();

  QComboBox* choices_;
  QDateEdit* from_;
  QDateEdit* to_;
  QLabel* days_;
  QDate today_;
};

}  // namespace dw::ui
