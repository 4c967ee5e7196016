#pragma once

#include <functional>
#include <string>

namespace dw {

// Receives one line for a debug log; every area that logs takes this one type.
using LogCallback = std::function<void(const std::string& line)>;

}  // namespace dw
