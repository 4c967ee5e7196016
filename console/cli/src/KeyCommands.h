#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the site key: key show|rotate.
std::vector<cli::Command> keyCommands(Session& session);

}  // namespace dw::dwctl
