#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Session.h"

namespace dw::dwctl {

// Runs one dwctl command line (the arguments after the program name) on the host's PC; results
// go to out, errors (one clear line each, starting "dwctl: ") to err. Gives the exit code: 0 done,
// 1 failed, 2 a wrong command line.
int run(const std::vector<std::string>& args, const HostSource& host, std::ostream& out,
        std::ostream& err, const Options& options = {});

}  // namespace dw::dwctl
