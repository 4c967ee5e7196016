#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QDoubleSpinBox;

namespace dw::ui {

// "Conversion rates": the electricity cost per kWh, the power of a PC with its monitor and the
// kWh-to-CO2 factor of defaults.ini. OK saves them and closes once all three are above 0.
class TConversionRatesForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConversionRatesForm(const QString& dataFolder, QWidget* parent = nullptr);

  [[nodiscard]] QDoubleSpinBox& UnitCost() { return *unitCost_; }
  [[nodiscard]] QDoubleSpinBox& PCWatts() { return *pcWatts_; }
  [[nodiscard]] QDoubleSpinBox& DEFRAConversionFactor() { return *factor_; }
  // Shows an Information box; tests replace it.
  std::function<void(const QString& text)> information;

  void accept() override;

 private:
  QString dataFolder_;
  QDoubleSpinBox* unitCost_ = nullptr;
  QDoubleSpinBox* pcWatts_ = nullptr;
  QDoubleSpinBox* factor_ = nullptr;
};

}  // namespace dw::ui
