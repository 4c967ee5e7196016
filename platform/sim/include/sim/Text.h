#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextCase.h"

namespace dw::sim {

// Letter case as the system treats it: the platform's one set of helpers.
using dw::iequals;
using dw::iless;
using dw::toLower;
using dw::toUpper;

std::string trim(std::string_view text);
// A whole decimal number, or nothing.
std::optional<long long> parseInteger(std::string_view text);

}  // namespace dw::sim
