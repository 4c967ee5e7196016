/*
 * Tests the conversion of a saved time into hours, energy, cost and carbon. It also tests printing
 * money and carbon figures for a locale and a chosen currency, checking the rates, and reading and
 * writing the rates in a data folder's defaults.ini. Each test builds its inputs directly and
 * compares the results with figures worked out at the default rates.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "reports/Savings.h"

namespace dw {
namespace {

// One day is 24 h × 375 W = 9 kWh. At 0.19 per kWh that is £1.71, and at 0.537 kg per kWh it is
// 4.833 kg, printed as 4.83. Money gets group separators (£1,710.00) while carbon does not
// (4833.00). The German locale prints its decimal comma.
TEST(SavingsTest, FiguresOfASavedTime) {
  const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
  struct Case {
    double days;
    double hours;
    double kwh;
    const char* cost;
    const char* carbon;
  };
  // 375 W, 0.19 per kWh, 0.537 kg per kWh.
  const Case cases[] = {
      {1, 24, 9, "£1.71", "4.83 kgCO2"},
      {0, 0, 0, "£0.00", "0.00 kgCO2"},
      {2, 48, 18, "£3.42", "9.67 kgCO2"},
      {1000, 24000, 9000, "£1,710.00", "4833.00 kgCO2"},
  };
  const ConversionRates rates;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    const SavingsFigures figures = SavingsOf(c.days, rates);
    EXPECT_DOUBLE_EQ(figures.hours, c.hours);
    EXPECT_DOUBLE_EQ(figures.kwh, c.kwh);
    EXPECT_EQ(CostText(figures.cost, {}, uk), QString::fromUtf8(c.cost));
    EXPECT_EQ(CarbonText(figures.co2Kg, uk), QString::fromUtf8(c.carbon));
  }
  EXPECT_EQ(CarbonText(4.834, QLocale(QLocale::German, QLocale::Germany)), "4,83 kgCO2");
}

// The cost is 1710.5 throughout. The locale decides where the symbol and separators go, and the
// currency may replace the symbol and the number of decimals. An empty symbol and -1 decimals take
// the locale's own. Yen has no decimals, and France is given 0, so both round to 1,711. The C
// locale has no money symbol, so it prints the figure alone without grouping, or a chosen symbol
// before it.
TEST(SavingsTest, MoneyInTheChosenCurrencyPlacedAsTheLocalePlacesItsOwn) {
  const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
  const QLocale france(QLocale::French, QLocale::France);
  const QLocale swiss(QLocale::German, QLocale::Switzerland);
  const QLocale japan(QLocale::Japanese, QLocale::Japan);
  struct Case {
    QLocale locale;
    Currency currency;
    const char* text;
  };
  const Case cases[] = {
      // The locale's own money.
      {uk, {}, "£1,710.50"},
      {france, {}, "1\u202f710,50\u00a0€"},
      {swiss, {}, "1’710.50\u00a0CHF"},
      {japan, {}, "￥1,711"},
      // A symbol and decimals of the administrator's choosing, where the locale puts its own.
      {uk, {"€", 2}, "€1,710.50"},
      {france, {"£", 0}, "1\u202f711\u00a0£"},
      {japan, {"$", 2}, "$1,710.50"},
      {uk, {{}, 3}, "£1,710.500"},
      // An empty symbol read from a file is the locale's too.
      {uk, {QString(""), -1}, "£1,710.50"},
      // A locale without money of its own shows the figure alone, or the symbol before it.
      {QLocale::c(), {}, "1710.50"},
      {QLocale::c(), {"£", 2}, "£1710.50"},
      {QLocale::c(), {"kr", -1}, "kr1710.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " " + c.currency.symbol.toStdString());
    EXPECT_EQ(CostText(1710.5, c.currency, c.locale), QString::fromUtf8(c.text));
  }
  // The rates dialog starts from the locale's own currency.
  EXPECT_EQ(LocaleCurrency(uk), (Currency{"£", 2}));
  EXPECT_EQ(LocaleCurrency(japan), (Currency{"￥", 0}));
  EXPECT_EQ(LocaleCurrency(QLocale::c()), (Currency{"", 2}));
}

// Rates are checked in the order power, unit cost, conversion factor, and the first bad one is
// reported. So -1 W with zero cost still reports Power. Zero and negative values fail, and so does
// a NaN power.
TEST(SavingsTest, RatesAreCheckedPowerFirst) {
  struct Case {
    double watts;
    double cost;
    double factor;
    RateFault fault;
  };
  const Case cases[] = {
      {375, 0.19, 0.537, RateFault::None},
      {0, 0.19, 0.537, RateFault::Power},
      {-1, 0, 0, RateFault::Power},
      {NAN, 0.19, 0.537, RateFault::Power},
      {375, 0, 0, RateFault::UnitCost},
      {375, 0.19, 0, RateFault::ConversionFactor},
      {375, 0.19, -0.5, RateFault::ConversionFactor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.watts << " " << c.cost << " " << c.factor);
    ConversionRates rates;
    rates.wattagePerPC = c.watts;
    rates.costPerKwh = c.cost;
    rates.co2PerKwh = c.factor;
    EXPECT_EQ(CheckConversionRates(rates), c.fault);
  }
}

// An empty folder yields the defaults, such as 375 W. Rates that are written come back unchanged.
TEST(SavingsTest, RatesAreReadAnewFromTheDataFolder) {
  QTemporaryDir folder;
  EXPECT_DOUBLE_EQ(ReadConversionRates(folder.path()).wattagePerPC, 375);
  ConversionRates rates;
  rates.wattagePerPC = 120;
  rates.costPerKwh = 0.3;
  rates.co2PerKwh = 0.25;
  rates.currency = {"€", 3};
  ASSERT_TRUE(WriteConversionRates(folder.path(), rates));
  const ConversionRates read = ReadConversionRates(folder.path());
  EXPECT_DOUBLE_EQ(read.wattagePerPC, 120);
  EXPECT_DOUBLE_EQ(read.costPerKwh, 0.3);
  EXPECT_DOUBLE_EQ(read.co2PerKwh, 0.25);
  EXPECT_EQ(read.currency, (Currency{"€", 3}));

  // A currency out of bounds in a hand-edited file gives the locale's.
  const struct {
    const char* lines;
    Currency currency;
  } edited[] = {
      {"CurrencySymbol= CHF \nCurrencyDecimals=0\n", {"CHF", 0}},
      {"CurrencySymbol=ABCDEFGHIJ\nCurrencyDecimals=9\n", {}},
      {"CurrencyDecimals=-3\n", {}},
  };
  // Each pass overwrites defaults.ini with a [Conversions] section. A symbol padded with spaces is
  // trimmed. A 10-character symbol with 9 decimals, or negative decimals, falls back to the empty
  // Currency, which prints as the locale's own.
  for (const auto& e : edited) {
    SCOPED_TRACE(e.lines);
    QFile file(QDir(folder.path()).filePath(QStringLiteral("defaults.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[Conversions]\n") + e.lines);
    file.close();
    EXPECT_EQ(ReadConversionRates(folder.path()).currency, e.currency);
  }
}

}  // namespace
}  // namespace dw
