/*
 * Keeps power schemes, the active scheme and the administrator policy in the registry areas of the
 * calling identity and the machine, as the class comment describes. Each scheme is read from both
 * halves, and one that lacks either half or cannot be parsed is treated as missing. Writes check
 * first that the caller may write and that every stored user policy is of a current revision, then
 * write the keys in a fixed order. Execution requests are read from the machine's runtime and
 * grouped by program for powerRequests.
 */
#include <algorithm>
#include <functional>
#include <map>

#include "sim/ExecutionState.h"
#include "sim/RegistryPaths.h"
#include "sim/SimHost.h"
#include "sim/Text.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {

namespace {

// What the system starts with until an administrator changes it.
// What keeps the machine from its idle sleep; a user-present request only resets the idle timer.
constexpr std::uint32_t kHolding =
    execution::SystemRequired | execution::DisplayRequired | execution::AwayModeRequired;

// Returned by administratorPolicy while no AdminPolicy value is stored.
constexpr AdministratorPowerPolicy kDefaultAdminPolicy{
    PowerSystemSleeping1, PowerSystemHibernate, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF};

std::string schemeKey(std::string_view policiesKey, std::uint32_t index) {
  // Index 3 under a given key gives "<key>\3".
  return std::string(policiesKey) + "\\" + std::to_string(index);
}

RegValue bytesValue(std::span<const std::uint8_t> bytes) {
  return RegValue::binaryValue(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Used when stored text or bytes cannot be parsed.
SysError damaged() {
  return sysError(errc::InvalidData);
}

// The power profile, kept where the system keeps it: the calling identity's schemes in its hive
// (name, description, user policy), their machine policies in the machine hive, the active index
// in CurrentPowerPolicy. What is written straight into the registry is what these calls read.
class SimPowerProfile : public PowerProfile {
 public:
  SimPowerProfile(const Machine& machine, Registry& registry)
      : machine_(machine), registry_(registry) {}

  Result<std::vector<PowerSchemeEntry>> enumSchemes() override {
    auto names = registry_.subKeys(RegRoot::CurrentUser, regpath::kUserPowerPolicies);
    if (!names) {
      return names.error();
    }
    std::vector<PowerSchemeEntry> schemes;
    for (const auto& name : names.value()) {
      const auto index = parseInteger(name);
      // Only canonical decimal names count: "3" is accepted and "03" fails the round trip. Schemes
      // that fail to read are left out.
      if (!index || *index < 0 || *index > 0xFFFFFFFF || std::to_string(*index) != name) {
        continue;
      }
      auto scheme = readEntry(static_cast<std::uint32_t>(*index));
      if (scheme) {
        schemes.push_back(std::move(scheme).value());
      }
    }
    // Sorted by number, so scheme 10 follows scheme 2.
    std::sort(schemes.begin(), schemes.end(),
              [](const auto& a, const auto& b) { return a.index < b.index; });
    return schemes;
  }

  Result<std::uint32_t> activeScheme() override {
    auto value =
        registry_.readValue(RegRoot::CurrentUser, regpath::kUserPowerCfg, "CurrentPowerPolicy");
    if (!value) {
      return value.error();
    }
    // The index is stored as decimal text. Text that is not a number, or a number out of range,
    // gives InvalidData.
    const auto index = parseInteger(value.value().text);
    if (!index || *index < 0 || *index > 0xFFFFFFFF) {
      return damaged();
    }
    return static_cast<std::uint32_t>(*index);
  }

  Result<PowerPolicy> readScheme(std::uint32_t index) override {
    auto scheme = readEntry(index);
    if (!scheme) {
      return scheme.error();
    }
    return scheme.value().policy;
  }

  Result<void> writeScheme(std::uint32_t index, const std::string& name,
                           const std::string& description, const PowerPolicy& policy) override {
    if (!canUserWriteSchemes()) {
      return sysError(errc::AccessDenied);
    }
    if (auto current = storedRevisionsCurrent(); !current) {
      return current;
    }
    const std::string userKey = schemeKey(regpath::kUserPowerPolicies, index);
    const std::string machineKey = schemeKey(regpath::kMachinePowerPolicies, index);
    // The steps run in order and stop at the first failure; steps already done are not undone.
    const std::function<Result<void>()> steps[] = {
        [&] { return registry_.createKey(RegRoot::CurrentUser, userKey); },
        [&] {
          return registry_.writeValue(RegRoot::CurrentUser, userKey, "Name",
                                      RegValue::string(name));
        },
        [&] {
          return registry_.writeValue(RegRoot::CurrentUser, userKey, "Description",
                                      RegValue::string(description));
        },
        [&] {
          return registry_.writeValue(RegRoot::CurrentUser, userKey, "Policies",
                                      bytesValue(policy.user.toBytes()));
        },
        [&] { return registry_.createKey(RegRoot::LocalMachine, machineKey); },
        [&] {
          return registry_.writeValue(RegRoot::LocalMachine, machineKey, "Policies",
                                      bytesValue(policy.mach.toBytes()));
        },
    };
    for (const auto& step : steps) {
      if (auto done = step(); !done) {
        return done;
      }
    }
    return {};
  }

  Result<void> setActiveScheme(std::uint32_t index) override {
    // Only a scheme whose user and machine halves both read can become active. No write permission
    // is checked.
    if (auto scheme = readEntry(index); !scheme) {
      return scheme.error();
    }
    if (auto created = registry_.createKey(RegRoot::CurrentUser, regpath::kUserPowerCfg);
        !created) {
      return created;
    }
    return registry_.writeValue(RegRoot::CurrentUser, regpath::kUserPowerCfg, "CurrentPowerPolicy",
                                RegValue::string(std::to_string(index)));
  }

  bool canUserWriteSchemes() override {
    const std::string sid = threadSid(machine_);
    if (sid == kSystemSid) {
      return true;
    }
    const auto config = machine_.config();
    // A configuration that cannot be read denies the write.
    const SimUser* user = config ? config.value().findUserBySid(sid) : nullptr;
    return user != nullptr && user->canWritePowerSchemes;
  }

  Result<PowerCapabilities> capabilities() override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    return config.value().power;
  }

  Result<AdministratorPowerPolicy> administratorPolicy() override {
    auto value =
        registry_.readValue(RegRoot::LocalMachine, regpath::kMachinePowerCfg, "AdminPolicy");
    if (!value) {
      // A missing value gives the default policy, but a value that is present and cannot be parsed
      // is an error.
      return kDefaultAdminPolicy;
    }
    const auto policy = AdministratorPowerPolicy::fromBytes(value.value().binary);
    if (!policy) {
      return sysError(errc::StatusInvalidParameter);
    }
    return *policy;
  }

  Result<void> setAdministratorPolicy(const AdministratorPowerPolicy& policy) override {
    if (threadSid(machine_) != kSystemSid) {
      return sysError(errc::StatusAccessDenied);
    }
    // Each minimum must not exceed its maximum, and MaxSleep must not exceed PowerSystemMaximum.
    if (policy.MinSleep > policy.MaxSleep || policy.MaxSleep > PowerSystemMaximum ||
        policy.MinVideoTimeout > policy.MaxVideoTimeout ||
        policy.MinSpindownTimeout > policy.MaxSpindownTimeout) {
      return sysError(errc::StatusInvalidParameter);
    }
    if (auto created = registry_.createKey(RegRoot::LocalMachine, regpath::kMachinePowerCfg);
        !created) {
      return created;
    }
    return registry_.writeValue(RegRoot::LocalMachine, regpath::kMachinePowerCfg, "AdminPolicy",
                                bytesValue(policy.toBytes()));
  }

  Result<std::uint32_t> systemExecutionState() override {
    return ExecutionRequests(MachineRuntime(machine_.root())).combined();
  }

  // Each live request under the file name of its program; a thread of a process that is not the
  // machine's (a test's own) is named by nobody.
  Result<std::vector<PowerRequest>> powerRequests() override {
    const MachineRuntime runtime(machine_.root());
    const auto processes = runtime.processes().list();
    std::map<std::string, std::uint32_t> byProgram;
    for (const auto& request : ExecutionRequests(runtime).held()) {
      // Only holding flags count; a request that carries none of them is skipped.
      const std::uint32_t what = request.flags & kHolding;
      if (what == 0) {
        continue;
      }
      const auto process = std::find_if(processes.begin(), processes.end(),
                                        [&](const auto& p) { return p.pid == request.pid; });
      std::string program;
      if (process != processes.end()) {
        // The name follows the last backslash, or is the whole image when there is none. A pid
        // missing from the process table is grouped under an empty name.
        program = process->image.substr(process->image.find_last_of('\\') + 1);
      }
      // Requests of the same program merge by OR, and the map returns the programs in sorted
      // order.
      byProgram[program] |= what;
    }
    std::vector<PowerRequest> requests;
    for (const auto& [program, what] : byProgram) {
      requests.push_back({program, what});
    }
    return requests;
  }

  Result<bool> runsOnBattery() override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    return config.value().onBattery;
  }

 private:
  Result<PowerSchemeEntry> readEntry(std::uint32_t index) {
    const std::string userKey = schemeKey(regpath::kUserPowerPolicies, index);
    auto userPolicy = registry_.readValue(RegRoot::CurrentUser, userKey, "Policies");
    if (!userPolicy) {
      return userPolicy.error();
    }
    auto machinePolicy = registry_.readValue(
        RegRoot::LocalMachine, schemeKey(regpath::kMachinePowerPolicies, index), "Policies");
    if (!machinePolicy) {
      return machinePolicy.error();
    }
    const auto user = UserPowerPolicy::fromBytes(userPolicy.value().binary);
    const auto mach = MachinePowerPolicy::fromBytes(machinePolicy.value().binary);
    if (!user || !mach) {
      return damaged();
    }
    PowerSchemeEntry entry;
    entry.index = index;
    // Name and description are optional and read as empty when missing.
    entry.name = registry_.readValue(RegRoot::CurrentUser, userKey, "Name").valueOr({}).text;
    entry.description =
        registry_.readValue(RegRoot::CurrentUser, userKey, "Description").valueOr({}).text;
    entry.policy = PowerPolicy{*user, *mach};
    return entry;
  }

  // Policies of an older revision in the identity's hive make every write fail until they are
  // reset.
  Result<void> storedRevisionsCurrent() {
    // Every stored scheme is checked, not only the one being written. If the subkeys cannot be
    // listed the check passes; entries without Policies are skipped.
    auto names = registry_.subKeys(RegRoot::CurrentUser, regpath::kUserPowerPolicies);
    for (const auto& name : names.valueOr({})) {
      auto value = registry_.readValue(
          RegRoot::CurrentUser, std::string(regpath::kUserPowerPolicies) + "\\" + name, "Policies");
      if (!value) {
        continue;
      }
      const auto policy = UserPowerPolicy::fromBytes(value.value().binary);
      if (!policy || policy->Revision < 1) {
        return sysError(errc::RevisionMismatch);
      }
    }
    return {};
  }

  const Machine& machine_;
  Registry& registry_;
};

}  // namespace

std::unique_ptr<PowerProfile> makeSimPowerProfile(const Machine& machine, Registry& registry) {
  return std::make_unique<SimPowerProfile>(machine, registry);
}

}  // namespace dw::sim
