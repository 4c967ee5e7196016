#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace dw::ui {

// "Conversion rates": the electricity cost per kWh, the power of a PC with its monitor, the
// kWh-to-CO2 factor and the currency of defaults.ini. OK saves them and closes once all three
// rates are above 0. The currency starts as the locale's, and is kept as the locale's (following
// it) while it is left so.
class TConversionRatesForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConversionRatesForm(const QString& dataFolder, QWidget* parent = nullptr);

  [[nodiscard]] QDoubleSpinBox& UnitCost() { return *unitCost_; }
  [[nodiscard]] QDoubleSpinBox& PCWatts() { return *pcWatts_; }
  [[nodiscard]] QDoubleSpinBox& DEFRAConversionFactor() { return *factor_; }
  [[nodiscard]] QLineEdit& CurrencySymbol() { return *symbol_; }
  [[nodiscard]] QSpinBox& CurrencyDecimals() { return *decimals_; }
  // An amount as the reports will show it.
  [[nodiscard]] QLabel& CurrencyExample() { return *example_; }
  // Shows an Information box; tests replace it.
  std::function<void(const QString& text)> information;

  void accept() override;

 private:
  QString dataFolder_;
  QDoubleSpinBox* unitCost_ = nullptr;
  QDoubleSpinBox* pcWatts_ = nullptr;
  QDoubleSpinBox* factor_ = nullptr;
  QLineEdit* symbol_ = nullptr;
  QSpinBox* decimals_ = nullptr;
  QLabel* example_ = nullptr;
};

}  // namespace dw::ui
