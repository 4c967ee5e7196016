/*
 * Shows the stored electricity, carbon and currency settings for one data folder, lets the user
 * edit them, and writes them back on OK. The constructor reads the rates with ReadConversionRates
 * and uses the locale's symbol or decimals where the stored ones are empty or negative. A label
 * previews a sample cost as it will be shown. accept builds the rates from the fields and checks
 * them with CheckConversionRates. On a fault it points the user at the field concerned; otherwise
 * it writes the rates and closes. A currency equal to the locale's is stored as a default
 * Currency.
 */
#include "ui/settings/ConversionRatesDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "reports/Savings.h"

namespace dw::ui {

namespace {

// Builds one arrowless, right-aligned numeric field. decimals sets both the precision shown and
// the precision kept, so with 2 an entered 0.146 becomes 0.15.
QDoubleSpinBox* rateEdit(const char* name, int decimals, QWidget* parent) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setDecimals(decimals);
  // Any value may be typed; OK judges it, as the dialog always has.
  edit->setRange(-1e9, 1e9);
  edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edit->setMinimumWidth(90);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

}  // namespace

TConversionRatesForm::TConversionRatesForm(const QString& dataFolder, QWidget* parent)
    : QDialog(parent), dataFolder_(dataFolder) {
  setWindowTitle(tr("Conversion rates"));
  // accept reports faults through this callable, which starts as a modal information box over this
  // dialog.
  information = [this](const QString& text) {
    QMessageBox::information(this, tr("Information"), text);
  };
  auto* layout = new QVBoxLayout(this);
  auto* electricity = new QGroupBox(tr("Typical Electricity values"), this);
  auto* electricityForm = new QFormLayout(electricity);
  unitCost_ = rateEdit("UnitCost", 2, electricity);
  pcWatts_ = rateEdit("PCWatts", 2, electricity);
  electricityForm->addRow(tr("Electricity cost per unit (kWh):"), unitCost_);
  electricityForm->addRow(tr("Typical PC / Monitor Power consumption (watts):"), pcWatts_);
  layout->addWidget(electricity);
  auto* carbon = new QGroupBox(tr("Carbon emissions"), this);
  auto* carbonForm = new QFormLayout(carbon);
  factor_ = rateEdit("DEFRAConversionFactor", 3, carbon);
  carbonForm->addRow(tr("DEFRA Conversion Factor (kWh -> kgCO2):"), factor_);
  layout->addWidget(carbon);
  auto* money = new QGroupBox(tr("Currency"), this);
  auto* moneyForm = new QFormLayout(money);
  symbol_ = new QLineEdit(money);
  symbol_->setObjectName(QStringLiteral("CurrencySymbol"));
  // The symbol length and the decimals range both come from the Currency limits, so the fields
  // cannot hold more than those limits allow.
  symbol_->setMaxLength(Currency::kMaxSymbolLength);
  symbol_->setMaximumWidth(90);
  decimals_ = new QSpinBox(money);
  decimals_->setObjectName(QStringLiteral("CurrencyDecimals"));
  decimals_->setRange(0, Currency::kMaxDecimals);
  decimals_->setMaximumWidth(90);
  example_ = new QLabel(money);
  moneyForm->addRow(tr("Symbol:"), symbol_);
  moneyForm->addRow(tr("Decimals:"), decimals_);
  moneyForm->addRow(tr("Costs show as:"), example_);
  layout->addWidget(money);
  // Previews 1234.5 with the trimmed symbol and the chosen decimals, the same pair that accept
  // stores.
  const auto showExample = [this] {
    example_->setText(CostText(1234.5, {symbol_->text().trimmed(), decimals_->value()}));
  };
  connect(symbol_, &QLineEdit::textChanged, this, showExample);
  connect(decimals_, &QSpinBox::valueChanged, this, showExample);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The rates are read after the preview connections exist, so filling the fields updates the
  // label.
  const ConversionRates rates = ReadConversionRates(dataFolder_);
  unitCost_->setValue(rates.costPerKwh);
  pcWatts_->setValue(rates.wattagePerPC);
  factor_->setValue(rates.co2PerKwh);
  const Currency locale = LocaleCurrency();
  // An empty stored symbol or negative stored decimals means the locale's value is shown instead.
  symbol_->setText(rates.currency.symbol.isEmpty() ? locale.symbol : rates.currency.symbol);
  decimals_->setValue(rates.currency.decimals < 0 ? locale.decimals : rates.currency.decimals);
  // Called once more because setting a value equal to the current one emits no change signal.
  showExample();
}

void TConversionRatesForm::accept() {
  ConversionRates rates;
  rates.wattagePerPC = pcWatts_->value();
  rates.costPerKwh = unitCost_->value();
  rates.co2PerKwh = factor_->value();
  rates.currency = {symbol_->text().trimmed(), decimals_->value()};
  // A currency that matches the locale exactly is stored as a default-constructed Currency rather
  // than as its own values.
  if (rates.currency == LocaleCurrency()) {
    rates.currency = {};
  }
  // Maps faults to their field and message. QT_TR_NOOP only marks the texts for translation; tr
  // translates them when they are shown.
  const struct {
    RateFault fault;
    QDoubleSpinBox* edit;
    const char* text;
  } faults[] = {
      {RateFault::Power, pcWatts_, QT_TR_NOOP("Not a valid power value")},
      {RateFault::UnitCost, unitCost_, QT_TR_NOOP("Not a valid unit cost")},
      {RateFault::ConversionFactor, factor_, QT_TR_NOOP("Not a valid conversion factor")},
  };
  const RateFault fault = CheckConversionRates(rates);
  // Only the fault returned by the check is reported, and focus moves to its field. Any returned
  // fault not listed here lets the save go ahead.
  for (const auto& f : faults) {
    if (f.fault == fault) {
      information(tr(f.text));
      f.edit->setFocus();
      return;
    }
  }
  // A rate that could not be written keeps its old value; the dialog closes all the same.
  (void)WriteConversionRates(dataFolder_, rates);
  QDialog::accept();
}

}  // namespace dw::ui
