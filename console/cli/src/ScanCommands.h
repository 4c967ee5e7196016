#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of finding PCs on the network: scan.
std::vector<cli::Command> scanCommands(Session& session);

}  // namespace dw::dwctl
