#include "sim/ThreadIdentity.h"

#include <cstdlib>
#include <map>

namespace dw::sim {

namespace {

// Per thread, per machine root: one process may drive several machines (tests, tools).
thread_local std::map<std::string, std::string> impersonated;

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

}  // namespace dw::sim
