#pragma once

#include <string>

#include "sim/Machine.h"
#include "sim/ProcessTable.h"

namespace dw::sim {

// Enters the calling program in its machine's process table (once), so that the machine's
// broadcasts, suspends and power-offs reach it; service names the service it runs, if any.
void registerOwnProcess(const Machine& machine, const ProcessTable& processes,
                        const std::string& service);

}  // namespace dw::sim
