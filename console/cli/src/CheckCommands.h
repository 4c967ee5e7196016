#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the console's jobs on PCs: check, wake, serve.
std::vector<cli::Command> checkCommands(Session& session);

}  // namespace dw::dwctl
