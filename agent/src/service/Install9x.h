#pragma once

#include <string>

#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/Services.h"

namespace dw {

// "/INSTALL9X": on the 9x family, brings the program, its settings and its ".CFG" file into the
// Windows directory (the program only when missing or older) and registers and starts the
// service as needed. Nothing on other systems.
void Install9x(Files& files, ServiceControl& services, ProcessLauncher& launcher, int windowsFamily,
               const std::string& programPath);

}  // namespace dw
