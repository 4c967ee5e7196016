#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the console's computers: add, list, history.
std::vector<cli::Command> computerCommands(Session& session);

}  // namespace dw::dwctl
