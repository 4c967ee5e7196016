#include "reports/Savings.h"

#include <QDir>

namespace dw {

namespace {

QString defaultsFile(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QLatin1String(kDefaultsFile));
}

}  // namespace

ConversionRates ReadConversionRates(const QString& dataFolder) {
  ConversionRates rates;
  rates.Load(defaultsFile(dataFolder));
  return rates;
}

bool WriteConversionRates(const QString& dataFolder, const ConversionRates& rates) {
  return rates.Save(defaultsFile(dataFolder));
}

RateFault CheckConversionRates(const ConversionRates& rates) {
  // Written as "not above 0" so that a value that is not a number fails too.
  if (!(rates.wattagePerPC > 0)) {
    return RateFault::Power;
  }
  if (!(rates.costPerKwh > 0)) {
    return RateFault::UnitCost;
  }
  if (!(rates.co2PerKwh > 0)) {
    return RateFault::ConversionFactor;
  }
  return RateFault::None;
}

SavingsFigures SavingsOf(double days, const ConversionRates& rates) {
  SavingsFigures figures;
  figures.days = days;
  figures.hours = days * 1440 / 60;
  figures.kwh = rates.Kwh(figures.hours);
  figures.cost = rates.Cost(figures.hours);
  figures.co2Kg = rates.Co2Kg(figures.hours);
  return figures;
}

QString CostText(double cost, const QLocale& locale) {
  return locale.toCurrencyString(cost);
}

QString CarbonText(double kg, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(kg, 'f', 2) + QStringLiteral(" kgCO2");
}

}  // namespace dw
