#include "sim/IdleSleep.h"

#include <algorithm>

#include "sim/PowerManager.h"
#include "sim/SimHost.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {

IdleSleeper::IdleSleeper(Machine machine) : machine_(std::move(machine)) {}

std::optional<PowerState> IdleSleeper::sleepIfIdle() {
  if (!MachineRuntime(machine_.root()).isOn()) {
    return std::nullopt;
  }
  const auto config = machine_.config();
  if (!config) {
    return std::nullopt;
  }
  const MachineConfig& c = config.value();
  const auto sleep = activeIdleSleep(c);
  if (!sleep) {
    return std::nullopt;
  }
  // The session's idle time, as the machine's programs read it, restarted by a wake.
  const std::int64_t lastInput = c.session.lastInputMs != 0 ? c.session.lastInputMs : c.bootedMs;
  const std::int64_t idleSince = std::max(lastInput, c.resumedMs);
  if (utcNowMs() - idleSince < std::int64_t{sleep->seconds} * 1000) {
    return std::nullopt;
  }
  // A user of another session, connected or with programs left running, counts as present.
  if (!c.otherSessions.empty()) {
    return std::nullopt;
  }
  auto registry = makeSimRegistry(machine_);
  const auto requests = makeSimPowerProfile(machine_, *registry)->powerRequests();
  if (!requests || !requests.value().empty()) {
    return std::nullopt;
  }
  if (!PowerManager(machine_).suspend(sleep->hibernate)) {
    return std::nullopt;
  }
  return sleep->hibernate ? PowerState::Hibernated : PowerState::Suspended;
}

// The scheme in force is the logged-on user's; with nobody logged on, the one the system account
// set.
std::optional<IdleSleep> IdleSleeper::activeIdleSleep(const MachineConfig& config) {
  const SimUser* user =
      config.session.user.empty() ? nullptr : config.findUser(config.session.user);
  impersonateOnThread(machine_, user != nullptr ? user->sid : std::string(kSystemSid));
  auto registry = makeSimRegistry(machine_);
  auto profile = makeSimPowerProfile(machine_, *registry);
  const auto active = profile->activeScheme();
  const auto policy =
      active ? profile->readScheme(active.value()) : Result<PowerPolicy>(active.error());
  revertThread(machine_);
  if (!policy) {
    return std::nullopt;
  }
  return idleSleepOf(policy.value().user, config.onBattery);
}

}  // namespace dw::sim
