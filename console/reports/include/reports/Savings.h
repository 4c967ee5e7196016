#pragma once

#include <QLocale>
#include <QString>

#include "store/ConsoleSettings.h"

namespace dw {

// The rates of defaults.ini, section "Conversions", in the console's data folder; read anew on
// every call, the defaults when the file or a key is missing.
[[nodiscard]] ConversionRates ReadConversionRates(const QString& dataFolder);
// Writes the three rates; false when the file could not be written.
[[nodiscard]] bool WriteConversionRates(const QString& dataFolder, const ConversionRates& rates);

// The first rate that is not above 0, in the order the rates dialog checks them.
enum class RateFault { None, Power, UnitCost, ConversionFactor };
[[nodiscard]] RateFault CheckConversionRates(const ConversionRates& rates);

// What a saved time is worth for one PC at the rates.
struct SavingsFigures {
  double days = 0;
  double hours = 0;
  double kwh = 0;
  double cost = 0;   // in the local currency
  double co2Kg = 0;  // kilograms of CO2 not emitted
};
[[nodiscard]] SavingsFigures SavingsOf(double days, const ConversionRates& rates);

// Money in the currency, placed as the locale places its own; carbon as "4.83 kgCO2" (two
// decimals).
[[nodiscard]] QString CostText(double cost, const Currency& currency,
                               const QLocale& locale = QLocale());
[[nodiscard]] QString CarbonText(double kg, const QLocale& locale = QLocale());
// The locale's own currency, for the rates dialog to start from: its symbol and decimals.
[[nodiscard]] Currency LocaleCurrency(const QLocale& locale = QLocale());

}  // namespace dw
