/*
 * Checks CompareVersions, which returns -1, 0 or 1 by comparing up to four dot-separated numbers
 * from the left.
 */
#include <gtest/gtest.h>

#include "shared/VersionText.h"

namespace dw {
namespace {

TEST(VersionText, ComparesFourPartsFromTheLeft) {
  struct Case {
    const char* x;
    const char* y;
    int expected;
  };
  // Missing parts count as 0, and parts that are not plain non-negative numbers read as 0.
  // Anything after the fourth part is ignored, and parts compare as numbers, so 10 beats 9.
  constexpr Case cases[] = {
      {"3.0.1.0", "3.0.0.9", 1},  {"3.0.1.0", "3.0.1.0", 0},  {"1.1.1.1", "5.3.2.0", -1},
      {"5.3", "5.3.0.0", 0},      {"5.3.2", "5.3.1.9", 1},    {"x.1.0.0", "0.1", 0},
      {"", "0.0.0.0", 0},         {"10.0.0.0", "9.9.9.9", 1}, {"5.3.2.0.7", "5.3.2.0", 0},
      {"1.-2.0.0", "1.0.0.0", 0},
  };
  for (const auto& [x, y, expected] : cases) {
    SCOPED_TRACE(std::string(x) + " vs " + y);
    EXPECT_EQ(CompareVersions(x, y), expected);
  }
}

}  // namespace
}  // namespace dw
