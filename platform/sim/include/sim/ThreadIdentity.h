#pragma once

#include <string>
#include <string_view>

#include "sim/Machine.h"

namespace dw::sim {

// The SID of this process's token: DOZEWELL_SID when set, else the local system account.
std::string processSid();

// The identity the calling thread acts as on a machine: the impersonated user, else the process's.
std::string threadSid(const Machine& machine);
void impersonateOnThread(const Machine& machine, std::string sid);
void revertThread(const Machine& machine);

// Privileges this process has enabled in its token on a machine.
void markPrivilegeEnabled(const Machine& machine, std::string_view privilege);
bool privilegeEnabled(const Machine& machine, std::string_view privilege);

}  // namespace dw::sim
