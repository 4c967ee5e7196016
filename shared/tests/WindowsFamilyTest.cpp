/*
 * Checks that GetWindowsFamily maps an optional version answer to a family number, with 0 for a
 * failed query or an unrecognised version.
 */
#include <gtest/gtest.h>

#include "shared/WindowsFamily.h"

namespace dw {
namespace {

TEST(WindowsFamily, ClassifiesVersionAnswers) {
  struct Case {
    std::optional<WindowsVersion> version;
    int family;
  };
  // Families split on platformId, then major, then minor; for platform 1 major 4, the minors below
  // 10, 10 to 89, and 90 up differ. The optional fourth field splits 2.6 versions (minor 0 with 1
  // gives 10, with 3 gives 11), while 2.5 with minor 2 or more gives 9 either way.
  const Case cases[] = {
      {std::nullopt, 0},
      {WindowsVersion{0, 3, 10, {}}, 1},
      {WindowsVersion{1, 4, 0, {}}, 2},
      {WindowsVersion{1, 4, 9, {}}, 2},
      {WindowsVersion{1, 4, 10, {}}, 3},
      {WindowsVersion{1, 4, 89, {}}, 3},
      {WindowsVersion{1, 4, 90, {}}, 4},
      {WindowsVersion{2, 3, 51, {}}, 5},
      {WindowsVersion{2, 4, 0, {}}, 5},
      {WindowsVersion{2, 5, 0, {}}, 6},
      {WindowsVersion{2, 5, 1, {}}, 7},
      {WindowsVersion{2, 5, 2, 3}, 9},
      {WindowsVersion{2, 5, 7, {}}, 9},
      {WindowsVersion{2, 6, 0, {}}, 10},
      {WindowsVersion{2, 6, 0, 1}, 10},
      {WindowsVersion{2, 6, 1, 2}, 11},
      {WindowsVersion{2, 6, 0, 3}, 11},
      {WindowsVersion{2, 7, 0, 1}, 0},
      {WindowsVersion{3, 5, 1, {}}, 0},
  };
  for (const auto& [version, family] : cases) {
    SCOPED_TRACE(version ? std::to_string(version->platformId) + ":" +
                               std::to_string(version->major) + "." + std::to_string(version->minor)
                         : std::string("query failed"));
    EXPECT_EQ(GetWindowsFamily(version), family);
  }
}

}  // namespace
}  // namespace dw
