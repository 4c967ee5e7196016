#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dw::dwsim {

// Runs one dwsim command (the arguments after the program name); gives the exit code. Results
// go to out, errors (one clear line each) to err.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dw::dwsim
