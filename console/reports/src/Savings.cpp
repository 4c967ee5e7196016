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

QString CostText(double cost, const Currency& currency, const QLocale& locale) {
  if (locale.currencySymbol().isEmpty() && !currency.symbol.isEmpty()) {
    // A locale without money of its own (C) would put the symbol behind the figure, unspaced.
    return currency.symbol +
           locale.toString(cost, 'f', currency.decimals < 0 ? 2 : currency.decimals);
  }
  // Only a null symbol makes Qt take the locale's own.
  return locale.toCurrencyString(cost, currency.symbol.isEmpty() ? QString() : currency.symbol,
                                 currency.decimals);
}

QString CarbonText(double kg, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(kg, 'f', 2) + QStringLiteral(" kgCO2");
}

Currency LocaleCurrency(const QLocale& locale) {
  // The decimals are those of the locale's own money format, which Qt knows per currency.
  const QString one = locale.toCurrencyString(1.5, QStringLiteral("#"));
  const qsizetype point = one.indexOf(locale.decimalPoint());
  int decimals = 0;
  for (qsizetype i = point + 1; point >= 0 && i < one.size() && one[i].isDigit(); ++i) {
    ++decimals;
  }
  return {locale.currencySymbol(), decimals};
}

}  // namespace dw
