#include "sim/ThreadIdentity.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "sim/Text.h"

namespace dw::sim {

namespace {

// Per thread, per machine root: one process may drive several machines (tests, tools).
thread_local std::map<std::string, std::string> impersonated;

// A token belongs to the process, so its enabled privileges are shared by all threads.
std::mutex privilegesMutex;
std::set<std::string> enabledPrivileges;  // machine root, "|", upper-case privilege name

std::string privilegeKey(const Machine& machine, std::string_view privilege) {
  return machine.root().string() + "|" + toUpper(privilege);
}

}  // namespace

std::string processSid() {
  const char* sid = std::getenv("DOZEWELL_SID");
  return (sid != nullptr && *sid != '\0') ? std::string(sid) : std::string(kSystemSid);
}

std::string threadSid(const Machine& machine) {
  const auto it = impersonated.find(machine.root().string());
  return it == impersonated.end() ? processSid() : it->second;
}

void impersonateOnThread(const Machine& machine, std::string sid) {
  impersonated[machine.root().string()] = std::move(sid);
}

void revertThread(const Machine& machine) {
  impersonated.erase(machine.root().string());
}

void markPrivilegeEnabled(const Machine& machine, std::string_view privilege) {
  std::lock_guard lock(privilegesMutex);
  enabledPrivileges.insert(privilegeKey(machine, privilege));
}

bool privilegeEnabled(const Machine& machine, std::string_view privilege) {
  std::lock_guard lock(privilegesMutex);
  return enabledPrivileges.count(privilegeKey(machine, privilege)) > 0;
}

}  // namespace dw::sim
