#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the console's settings: domain-password.
std::vector<cli::Command> settingsCommands(Session& session);

}  // namespace dw::dwctl
