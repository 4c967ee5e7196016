#pragma once

#include <array>
#include <string_view>

namespace dw {

// A program version: four decimal numbers (major, minor, release, build).
using VersionNumbers = std::array<unsigned long, 4>;

// Splits a version text at "."; a missing or non-numeric part counts as 0.
[[nodiscard]] VersionNumbers ParseVersionText(std::string_view text);

// 1 when x is greater, -1 when x is smaller, 0 when equal; parts compared from the left.
[[nodiscard]] int CompareVersions(std::string_view x, std::string_view y);

}  // namespace dw
