#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dw::dwsim {

// Runs one dwsim command (the arguments after the program name); gives the exit code. Results
// go to out, errors (one clear line each) to err.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Runs one command with its results dropped: nothing when it succeeds, else the errors it wrote.
std::optional<std::string> failureOf(const std::vector<std::string>& args);
// For programs that cannot go on without their office: runs one command as failureOf does and,
// when it fails, prints its errors and ends the program.
void runOrExit(const std::vector<std::string>& args);

}  // namespace dw::dwsim
