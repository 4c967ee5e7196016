#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

#include "store/StoreConnection.h"
#include "store/uRODavoSettings.h"

namespace dw {

// The action codes the agent writes when it acts on its own or on the console's command; the
// "via power tasks" figures count only these.
inline constexpr std::array<std::uint8_t, 5> kPowerTaskActions = {0, 1, 2, 8, 9};

// Time a PC spent asleep or off, in days, from its completed stored actions.
struct SavedTime {
  double total = 0;
  double byPowerTasks = 0;
};

// The saved time of one PC (its database ID); none when the database could not be read. Uses a
// connection of its own with the settings of the one given.
[[nodiscard]] std::optional<SavedTime> SinglePCSavedTime(const StoreConnection& source,
                                                         qint32 computerID);

// What a saved time is worth: the figures of the savings reports and of the single-PC page.
struct SavingsFigures {
  double hours = 0;
  double kwh = 0;
  double cost = 0;   // in the local currency
  double co2Kg = 0;  // kilograms of CO2 avoided
};

// The figures of a saved time in days under the conversion rates: hours = days x 24, kWh =
// watts per PC x hours / 1000, cost = kWh x cost per kWh, carbon = kWh x kg CO2 per kWh.
[[nodiscard]] SavingsFigures SavingsOfDays(double days, const ConversionRates& rates);
// A cost in the system's currency format, and carbon as "<kg, two decimals> kgCO2".
[[nodiscard]] QString CostText(double cost);
[[nodiscard]] QString CarbonText(double co2Kg);

}  // namespace dw
