#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the schemes and who runs them: scheme, assign.
std::vector<cli::Command> schemeCommands(Session& session);

}  // namespace dw::dwctl
