#pragma once

#include <string>
#include <string_view>

namespace dw {

// The system compares names (registry keys, files, machines, switches) ignoring ASCII letter case;
// these are the one place that does it.
[[nodiscard]] bool iequals(std::string_view a, std::string_view b);
// Orders names as the system lists them: ignoring ASCII case.
[[nodiscard]] bool iless(std::string_view a, std::string_view b);
[[nodiscard]] std::string toLower(std::string_view text);
[[nodiscard]] std::string toUpper(std::string_view text);
// The value of a hexadecimal digit in either letter case; -1 for any other character.
[[nodiscard]] int hexDigitValue(char c);

}  // namespace dw
