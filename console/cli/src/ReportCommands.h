#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the savings reports: report.
std::vector<cli::Command> reportCommands(Session& session);

}  // namespace dw::dwctl
