#pragma once

#include <functional>
#include <string>

namespace dw {

// Where a unit's progress lines go (the debug log); an empty target drops them.
using LogLine = std::function<void(const std::string&)>;

}  // namespace dw
