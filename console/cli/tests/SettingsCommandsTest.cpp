// dwctl's settings: the console's options and the savings reports' conversion rates.
#include <gtest/gtest.h>

#include <QLocale>
#include <fstream>

#include "DwctlFixture.h"

namespace dw {
namespace {

using testing::fileText;
using SettingsCommandsTest = testing::DwctlTest;

TEST_F(SettingsCommandsTest, OptionsAreShownAndSetAsTheWizardSetsThem) {
  // A key matches in any case ("check frequency"), and Check Frequency accepts 1 to 366. Networked
  // takes yes or no, an unknown key or a missing value is refused, and the final show lists Comms
  // Port 6001 but no Domain Password.
  runSteps({
      {{"settings", "show"}, 0, "Check Frequency       1\n"},
      {{"settings", "set", "Check Frequency", "3"}, 0, "Set Check Frequency to 3"},
      {{"settings", "set", "check frequency", "0"}, 1, "from 1 to 366, not 0"},
      {{"settings", "set", "Comms Port", "6001"}, 0, "Set Comms Port to 6001"},
      {{"settings", "set", "Networked", "perhaps"}, 1, "dwctl: Networked is yes or no"},
      {{"settings", "set", "Colour", "blue"}, 1, "dwctl: no setting is called Colour"},
      {{"settings", "set", "Comms Port"}, 1, "dwctl: settings show, or settings set KEY VALUE"},
      {{"settings", "show"}, 0, "Comms Port            6001\n", "Domain Password"},
  });
  // Options are stored in Config.ini, and the port is also written to dwAgent.ini.
  EXPECT_TRUE(has(fileText(office_.dataFolder() / "Config.ini"), "Check Frequency=3"));
  // Agents installed from now on listen on the new port.
  EXPECT_TRUE(has(fileText(office_.dataFolder() / "dwAgent.ini"), "Comms Port=6001"));
}

TEST_F(SettingsCommandsTest, RatesAreShownAndOnlyRatesAboveNothingAreKept) {
  // Defaults are 375 W, 0.19 and 0.537 kg. Zero, text and inf are each refused, and the final show
  // proves that no refused set changed the rates.
  runSteps({
      {{"rates", "show"}, 0, "Power per PC: 375 W\nCost per kWh: 0.19\nCO2 per kWh:  0.537 kg"},
      {{"rates", "set", "100", "0.25", "0.5"}, 0, "100 W per PC at 0.25 per kWh"},
      {{"rates", "set", "0", "0.25", "0.5"}, 1, "dwctl: not a valid power value: 0"},
      {{"rates", "set", "100", "cheap", "0.5"}, 1, "dwctl: not a valid unit cost: cheap"},
      {{"rates", "set", "100", "0.25", "inf"}, 1, "dwctl: not a valid conversion factor: inf"},
      {{"rates", "set", "100"}, 1, "dwctl: rates show, rates set WATTS"},
      {{"rates", "show"}, 0, "Power per PC: 100 W\nCost per kWh: 0.25\nCO2 per kWh:  0.5 kg"},
  });
}

TEST_F(SettingsCommandsTest, CurrencyIsKeptBesideTheRatesAndReachesTheReports) {
  // In the C locale, which has no money of its own.
  const QLocale before;
  // setDefault changes the locale for the whole process, so the previous default is saved above
  // and restored at the end.
  QLocale::setDefault(QLocale::c());
  // 1234.50 is the sample cost. With € and 0 decimals it shows as €1235, more than 4 decimals or
  // more than 8 symbol characters are refused, and "locale" returns to the locale's format.
  runSteps({
      {{"rates", "show"}, 0, "Currency:     1234.50"},
      {{"rates", "currency", "€", "0"}, 0, "Costs now show as €1235"},
      {{"rates", "currency", "€"}, 1, "dwctl: rates currency SYMBOL DECIMALS"},
      {{"rates", "currency", "€", "5"}, 1, "dwctl: a currency has 0 to 4 decimals, not 5"},
      {{"rates", "currency", "TOOLONGSYM", "2"}, 1, "1 to 8 characters, not TOOLONGSYM"},
      // Setting the rates keeps the currency.
      {{"rates", "set", "100", "0.25", "0.5"}, 0, "100 W per PC"},
      {{"rates", "show"}, 0, "Cost per kWh: 0.25\nCO2 per kWh:  0.5 kg\nCurrency:     €1235"},
      {{"rates", "currency", "locale"}, 0, "Costs now show as 1234.50"},
  });
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace dw
