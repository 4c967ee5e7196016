#pragma once

#include <string>
#include <vector>

namespace dw::testing {

// A program run to its end: its exit code (-1 when it could not start or did not exit) and
// what it wrote to either stream.
struct ProgramRun {
  int code = -1;
  std::string output;
};

// Runs the program (its path first) without a shell, the arguments as given.
ProgramRun runProgram(const std::vector<std::string>& args);

}  // namespace dw::testing
