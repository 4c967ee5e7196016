// The weeks jobs send: one copy of each distinct week's lines while the schemes stay as they are,
// and the week as the schemes are now once they change.
#include <gtest/gtest.h>

#include "management/schemes/WeekLinesCache.h"

namespace dw {
namespace {

// Each call builds a new two-scheme list, ID 1 named by the argument and ID 2 "Weekend". Calls
// with equal names still give the cache separate list objects.
std::shared_ptr<const TPowerSchemes> schemeList(const char* workName) {
  auto schemes = std::make_shared<TPowerSchemes>();
  for (auto [id, name] : {std::pair{1, workName}, {2, "Weekend"}}) {
    auto scheme = schemes->NewScheme();
    scheme->SetID(id);
    scheme->SetName(name);
    schemes->Add(std::move(scheme));
  }
  return schemes;
}

class WeekLinesCacheTest : public ::testing::Test {
 protected:
  // Days 1 to 5 use scheme 1, and days 6 and 7 use the given scheme. The computers are kept in
  // pcs_, so the returned references stay valid for the whole test.
  TFireBirdComputer& pc(qint32 weekend) {
    pcs_.push_back(std::make_unique<TFireBirdComputer>(connection_));
    for (int day = 1; day <= 7; ++day) {
      pcs_.back()->SetDayScheme(day, day <= 5 ? 1 : weekend);
    }
    return *pcs_.back();
  }

  StoreConnection connection_;
  std::vector<std::unique_ptr<TFireBirdComputer>> pcs_;
  WeekLinesCache cache_;
};

TEST_F(WeekLinesCacheTest, PCsOnOneWeekShareItsLines) {
  const auto schemes = schemeList("Work");
  const TFireBirdComputer& first = pc(2);
  const TFireBirdComputer& second = pc(2);
  const QStringList lines = cache_.Lines(schemes, first, {});
  const QStringList same = cache_.Lines(schemes, second, {});
  EXPECT_EQ(lines, WeekSettingsLines(ComingWeek(first, *schemes), *schemes));
  // Equal constData shows that the second PC, with the same week, got the very data of the first
  // list rather than an equal copy.
  EXPECT_EQ(same.constData(), lines.constData());
}

TEST_F(WeekLinesCacheTest, EachWeekGetsItsOwnLines) {
  const auto schemes = schemeList("Work");
  const TFireBirdComputer& weekend = pc(2);
  const TFireBirdComputer& working = pc(1);
  ClosedSlots closed;
  closed[3] = 2;
  struct Case {
    const char* name;
    const TFireBirdComputer* pc;
    ClosedSlots closed;
  };
  const Case cases[] = {
      {"weekend scheme", &weekend, {}},
      {"working all week", &working, {}},
      {"a closed Wednesday", &weekend, closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each result must equal what ComingWeek and WeekSettingsLines build directly, so the PC's
    // schemes and the closed slots both decide which lines come back.
    EXPECT_EQ(cache_.Lines(schemes, *c.pc, c.closed),
              WeekSettingsLines(ComingWeek(*c.pc, *schemes, c.closed), *schemes));
  }
}

TEST_F(WeekLinesCacheTest, ChangedSchemesGiveTheNewWeek) {
  const TFireBirdComputer& office = pc(2);
  const auto before = schemeList("Work");
  (void)cache_.Lines(before, office, {});
  const auto after = schemeList("Office hours");
  EXPECT_EQ(cache_.Lines(after, office, {}), WeekSettingsLines(ComingWeek(office, *after), *after));
  EXPECT_TRUE(cache_.Lines(after, office, {}).join('\n').contains("Office hours"));
}

}  // namespace
}  // namespace dw
