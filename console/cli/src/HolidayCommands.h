#pragma once

#include <vector>

#include "Session.h"

namespace dw::dwctl {

// The office's closed days: holiday list|add|remove|scheme.
std::vector<cli::Command> holidayCommands(Session& session);

}  // namespace dw::dwctl
