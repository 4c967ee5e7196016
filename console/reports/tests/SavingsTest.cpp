#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "reports/Savings.h"

namespace dw {
namespace {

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
    EXPECT_EQ(CostText(figures.cost, uk), QString::fromUtf8(c.cost));
    EXPECT_EQ(CarbonText(figures.co2Kg, uk), QString::fromUtf8(c.carbon));
  }
  EXPECT_EQ(CarbonText(4.834, QLocale(QLocale::German, QLocale::Germany)), "4,83 kgCO2");
}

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

TEST(SavingsTest, RatesAreReadAnewFromTheDataFolder) {
  QTemporaryDir folder;
  EXPECT_DOUBLE_EQ(ReadConversionRates(folder.path()).wattagePerPC, 375);
  ConversionRates rates;
  rates.wattagePerPC = 120;
  rates.costPerKwh = 0.3;
  rates.co2PerKwh = 0.25;
  ASSERT_TRUE(WriteConversionRates(folder.path(), rates));
  const ConversionRates read = ReadConversionRates(folder.path());
  EXPECT_DOUBLE_EQ(read.wattagePerPC, 120);
  EXPECT_DOUBLE_EQ(read.costPerKwh, 0.3);
  EXPECT_DOUBLE_EQ(read.co2PerKwh, 0.25);
}

}  // namespace
}  // namespace dw
