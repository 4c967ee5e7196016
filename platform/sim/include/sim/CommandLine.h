#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dw::sim {

// Splits a Windows command line into an argument vector the way the C runtime does: the program
// name ends at its closing quote or the first blank; later arguments honour quotes, backslashes
// before a quote and a doubled quote inside quotes. Nothing is interpreted by a shell.
[[nodiscard]] std::vector<std::string> splitCommandLine(std::string_view line);

}  // namespace dw::sim
