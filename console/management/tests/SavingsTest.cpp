// What a saved time is worth under the conversion rates.
#include <gtest/gtest.h>

#include "management/Savings.h"

namespace dw {
namespace {

TEST(SavingsTest, FiguresOfASavedTime) {
  struct Case {
    double days;
    ConversionRates rates;
    SavingsFigures expected;
  };
  // The last case traces through: 0.5 days is 12 hours, and 12 h at 100 W is 1.2 kWh. That costs
  // 0.5 × 1.2 = 0.6 and emits 1 × 1.2 = 1.2 kg. The middle case shows that zero days give all
  // zeros.
  const Case cases[] = {
      {1, {}, {24, 9, 1.71, 4.833}},
      {0, {}, {0, 0, 0, 0}},
      {0.5, {.co2PerKwh = 1, .costPerKwh = 0.5, .wattagePerPC = 100}, {12, 1.2, 0.6, 1.2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    const SavingsFigures figures = SavingsOfDays(c.days, c.rates);
    EXPECT_DOUBLE_EQ(figures.hours, c.expected.hours);
    EXPECT_NEAR(figures.kwh, c.expected.kwh, 1e-9);
    EXPECT_NEAR(figures.cost, c.expected.cost, 1e-9);
    EXPECT_NEAR(figures.co2Kg, c.expected.co2Kg, 1e-9);
  }
  // CarbonText rounds to two decimals, 4.833 to 4.83, and keeps both decimals for zero.
  EXPECT_EQ(CarbonText(4.833), QStringLiteral("4.83 kgCO2"));
  EXPECT_EQ(CarbonText(0), QStringLiteral("0.00 kgCO2"));
}

}  // namespace
}  // namespace dw
