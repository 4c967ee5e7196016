#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace dw {

// Equal texts when ASCII letter case is ignored, as the system compares names and paths.
[[nodiscard]] inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace dw
