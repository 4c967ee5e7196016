#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dw::sim {

// The system compares names (registry keys, file names, machine names) ignoring ASCII case.
bool iequals(std::string_view a, std::string_view b);
// Orders names as the system lists them: ignoring ASCII case.
bool iless(std::string_view a, std::string_view b);
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
std::string trim(std::string_view text);
// A whole decimal number, or nothing.
std::optional<long long> parseInteger(std::string_view text);

}  // namespace dw::sim
