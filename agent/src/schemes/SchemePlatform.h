#pragma once

#include "platform/Files.h"
#include "platform/Power.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/Sessions.h"

namespace dw {

// The areas of the machine that the session and scheme objects reach.
struct SchemePlatform {
  Registry& registry;
  Files& files;
  Identity& identity;
  InteractiveSession& session;
  ProcessLauncher& processes;
  PowerProfile& powerProfile;
};

}  // namespace dw
