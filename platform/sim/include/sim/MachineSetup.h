#pragma once

#include <string_view>

#include "platform/Error.h"
#include "sim/Machine.h"

namespace dw::sim {

// What a fresh installation holds: the machine hive (Winlogon shell, shell folders, the machine
// parts of the six power schemes, a global policy, the firewall lists), a hive for the default
// user, the system account and each user (the six schemes, scheme 0 active), the shell program and
// the all-users folders. Users without a SID get one. Run by Machine::create.
Result<void> populateMachine(const Machine& machine);

// Adds a user account with its own hive. AlreadyExists for a known name.
Result<SimUser> addUser(const Machine& machine, std::string_view name,
                        bool canWritePowerSchemes = true);

// Logs a user on at the console: the session's user, its shell process (the program named by
// Winlogon "Shell"), input now. NoneMapped for unknown users.
Result<void> logonUser(const Machine& machine, std::string_view name);
Result<void> logoffUser(const Machine& machine);

}  // namespace dw::sim
