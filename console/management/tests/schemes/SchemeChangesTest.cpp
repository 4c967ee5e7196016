/*
 * Checks how DaysText turns a set of weekday numbers, 1 for Monday to 7 for Sunday, into English
 * text.
 */
#include <gtest/gtest.h>

#include "management/schemes/SchemeChanges.h"

namespace dw {
namespace {

// Runs of three or more days become "X to Y", two neighbours are named singly, and the last part
// is joined by "and"; an empty set gives empty text.
TEST(SchemeChangesTest, DaysReadAsRunsAndLists) {
  struct Case {
    std::set<int> days;
    const char* text;
  };
  const Case cases[] = {
      {{}, ""},
      {{3}, "Wednesday"},
      {{6, 7}, "Saturday and Sunday"},
      {{1, 2, 3, 4, 5}, "Monday to Friday"},
      {{1, 3, 5}, "Monday, Wednesday and Friday"},
      {{1, 2, 3, 6}, "Monday to Wednesday and Saturday"},
      {{1, 2, 4, 5, 6, 7}, "Monday, Tuesday and Thursday to Sunday"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DaysText(c.days), QString::fromLatin1(c.text));
  }
}

}  // namespace
}  // namespace dw
