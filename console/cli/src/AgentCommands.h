#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The commands of the PCs' agents: probe, install, remove, agent.
std::vector<cli::Command> agentCommands(Session& session);

}  // namespace dw::dwctl
