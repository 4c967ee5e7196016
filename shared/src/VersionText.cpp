/*
 * Reads dotted version text into a fixed array of numbers, and compares two texts by those arrays
 * element by element from the left, so "1.10" is above "1.9".
 */
#include "shared/VersionText.h"

#include <charconv>

namespace dw {

VersionNumbers ParseVersionText(std::string_view text) {
  VersionNumbers numbers{};
  for (auto& number : numbers) {
    const auto dot = text.find('.');
    const auto part = text.substr(0, dot);
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A part that is empty or not wholly a number counts as 0, so "1.2x.3" reads as 1, 0, 3;
    // missing parts stay 0 and parts past the array's end are ignored.
    number = (ec == std::errc{} && end == part.data() + part.size()) ? value : 0;
    if (dot == std::string_view::npos) {
      break;
    }
    text.remove_prefix(dot + 1);
  }
  return numbers;
}

int CompareVersions(std::string_view x, std::string_view y) {
  const auto a = ParseVersionText(x);
  const auto b = ParseVersionText(y);
  if (a == b) {
    return 0;
  }
  return a > b ? 1 : -1;
}

}  // namespace dw
