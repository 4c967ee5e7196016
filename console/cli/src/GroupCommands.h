#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the console's groups: group list|add|delete|move.
std::vector<cli::Command> groupCommands(Session& session);

}  // namespace dw::dwctl
