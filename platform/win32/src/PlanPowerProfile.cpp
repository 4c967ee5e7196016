/*
 * Maps the agent's numbered power schemes onto GUID power plans through a PowerPlanFunctions
 * table, so the same code runs against powrprof.dll or a test table. Every operation enumerates
 * the plans afresh and uses a plan's position in that list as its scheme index. A scheme's policy
 * becomes four idle times per power source (display, disk, standby, hibernate) through toPlan and
 * comes back through fromPlan, and kMapped ties each time to its plan setting so that reads and
 * writes walk the same list. Each Windows error code becomes a SysError named after the failing
 * call, and the first failure ends the operation.
 */
#include <vector>

#include "win32/PowerInformation.h"
#include "win32/PowerPlans.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// The plan settings of one power source.
struct PlanTimes {
  DWORD video = 0;
  DWORD disk = 0;
  DWORD standby = 0;
  DWORD hibernate = 0;
};

// One plan setting, located by subgroup and setting GUID, and the PlanTimes field that holds its
// value. The references point at the namespace-scope constants of planSetting.
struct MappedSetting {
  const GUID& subgroup;
  const GUID& setting;
  DWORD PlanTimes::*field;
};

// The order here is the order of the reads and writes for each power source. Standby and hibernate
// share the sleep subgroup.
const MappedSetting kMapped[] = {
    {planSetting::kVideoSubgroup, planSetting::kVideoIdle, &PlanTimes::video},
    {planSetting::kDiskSubgroup, planSetting::kDiskIdle, &PlanTimes::disk},
    {planSetting::kSleepSubgroup, planSetting::kStandbyIdle, &PlanTimes::standby},
    {planSetting::kSleepSubgroup, planSetting::kHibernateIdle, &PlanTimes::hibernate},
};

// A scheme's idle action and times on one source as plan times. A plan's hibernate time counts
// from the start of idleness, a scheme's from the start of standby.
Result<PlanTimes> toPlan(std::uint32_t action, std::uint32_t idle, std::uint32_t hibernateAfter,
                         std::uint32_t video, std::uint32_t disk) {
  // Display and disk times carry over unchanged. Standby and hibernate stay 0 (never) unless the
  // action below sets them.
  PlanTimes times{.video = video, .disk = disk};
  switch (action) {
    case PowerActionNone:
      break;
    case PowerActionSleep:
      times.standby = idle;
      // Example: idle 600 and hibernateAfter 1200 give standby 600 and hibernate 1800. A zero in
      // either leaves hibernate at 0.
      times.hibernate = idle > 0 && hibernateAfter > 0 ? idle + hibernateAfter : 0;
      break;
    case PowerActionHibernate:
      times.hibernate = idle;
      break;
    default:
      // Any other action is refused. writeScheme converts both sources before its first write, so
      // such a policy leaves the plan untouched.
      return SysError{ERROR_NOT_SUPPORTED, "The idle action " + std::to_string(action) +
                                               " has no power plan setting (only none, sleep "
                                               "and hibernate have)."};
  }
  return times;
}

// A scheme's view of one power source. The defaults (no action, zero times, working state) stand
// for a plan with neither standby nor hibernate set.
struct SourcePolicy {
  std::uint32_t action = PowerActionNone;
  std::uint32_t idle = 0;
  std::uint32_t hibernateAfter = 0;
  std::uint32_t minSleep = PowerSystemWorking;
  std::uint32_t maxSleep = PowerSystemWorking;
};

// Plan times back as a scheme's idle action, times and sleep states, as the scheme editor would
// set them for the same standby and hibernate times.
SourcePolicy fromPlan(const PlanTimes& times) {
  // Hibernate counts as first when it is set and standby is off or not earlier. The plan then
  // reads back as a scheme that hibernates straight from idleness.
  const bool hibernateFirst =
      times.hibernate > 0 && (times.standby == 0 || times.hibernate <= times.standby);
  if (hibernateFirst) {
    return {PowerActionHibernate, times.hibernate, 0, PowerSystemSleeping1, PowerSystemHibernate};
  }
  if (times.standby > 0) {
    // Here hibernate is either 0 or later than standby, so the difference cannot wrap. Example:
    // standby 600 with hibernate 1800 gives idle 600, after 1200 and a deepest state of hibernate,
    // which is the inverse of toPlan's sleep case.
    const auto after = times.hibernate > 0 ? times.hibernate - times.standby : 0;
    return {PowerActionSleep, times.standby, after, PowerSystemSleeping1,
            after > 0 ? PowerSystemHibernate : PowerSystemSleeping3};
  }
  return {};
}

bool sameGuid(const GUID& a, const GUID& b) {
  return IsEqualGUID(a, b) != 0;
}

class PlanPowerProfile : public PowerInformation {
 public:
  explicit PlanPowerProfile(PowerPlanFunctions functions) : f_(std::move(functions)) {}

  // Each scheme's index is its position in this enumeration. A failure to read any plan's name,
  // description or times ends the whole listing with that error.
  Result<std::vector<PowerSchemeEntry>> enumSchemes() override {
    auto plans = enumeratePlans();
    if (!plans) {
      return plans.error();
    }
    std::vector<PowerSchemeEntry> schemes;
    for (std::uint32_t index = 0; index < plans.value().size(); ++index) {
      const auto& plan = plans.value()[index];
      std::wstring name;
      std::wstring description;
      if (auto code = f_.readName(plan, name); code != ERROR_SUCCESS) {
        return callError("PowerReadFriendlyName", code);
      }
      if (auto code = f_.readDescription(plan, description); code != ERROR_SUCCESS) {
        return callError("PowerReadDescription", code);
      }
      auto policy = readPolicy(plan);
      if (!policy) {
        return policy.error();
      }
      schemes.push_back({index, narrow(name), narrow(description), policy.value()});
    }
    return schemes;
  }

  Result<std::uint32_t> activeScheme() override {
    auto plans = enumeratePlans();
    if (!plans) {
      return plans.error();
    }
    auto active = activePlan();
    if (!active) {
      return active.error();
    }
    for (std::uint32_t index = 0; index < plans.value().size(); ++index) {
      if (sameGuid(plans.value()[index], active.value())) {
        return index;
      }
    }
    // The active plan's GUID is absent from the enumeration just taken, so it has no scheme index.
    return callError("PowerEnumerate", ERROR_NOT_FOUND);
  }

  Result<PowerPolicy> readScheme(std::uint32_t index) override {
    auto plan = planAt(index);
    if (!plan) {
      return plan.error();
    }
    return readPolicy(plan.value());
  }

  Result<void> writeScheme(std::uint32_t index, const std::string& name,
                           const std::string& description, const PowerPolicy& policy) override {
    // Both sources are converted before any call, so an unsupported idle action fails without a
    // write.
    const auto& user = policy.user;
    const auto& machine = policy.mach;
    auto ac = toPlan(user.IdleAc.Action, user.IdleTimeoutAc, machine.DozeS4TimeoutAc,
                     user.VideoTimeoutAc, user.SpindownTimeoutAc);
    auto dc = toPlan(user.IdleDc.Action, user.IdleTimeoutDc, machine.DozeS4TimeoutDc,
                     user.VideoTimeoutDc, user.SpindownTimeoutDc);
    if (!ac || !dc) {
      // Whichever conversion failed supplies the error, and ac's is reported when both failed.
      return ac ? dc.error() : ac.error();
    }
    auto plans = enumeratePlans();
    if (!plans) {
      return plans.error();
    }
    auto active = activePlan();
    if (!active) {
      return active.error();
    }
    GUID plan = active.value();
    // An index inside the list names an existing plan. Any index at or past the count creates one
    // new plan copied from the active one, and duplicate writes the new GUID into plan.
    if (index < plans.value().size()) {
      plan = plans.value()[index];
    } else if (auto code = f_.duplicate(active.value(), plan); code != ERROR_SUCCESS) {
      return callError("PowerDuplicateScheme", code);
    }
    // Name, description, AC times and DC times are written in that order. A failure stops there
    // and leaves the earlier writes in the plan.
    if (auto code = f_.writeName(plan, wide(name)); code != ERROR_SUCCESS) {
      return callError("PowerWriteFriendlyName", code);
    }
    if (auto code = f_.writeDescription(plan, wide(description)); code != ERROR_SUCCESS) {
      return callError("PowerWriteDescription", code);
    }
    if (auto written = writeTimes(plan, ac.value(), true); !written) {
      return written;
    }
    if (auto written = writeTimes(plan, dc.value(), false); !written) {
      return written;
    }
    // Windows applies a changed setting of the active plan only when the plan is set again.
    if (sameGuid(plan, active.value())) {
      return setPlanActive(plan);
    }
    return {};
  }

  Result<void> setActiveScheme(std::uint32_t index) override {
    auto plan = planAt(index);
    if (!plan) {
      return plan.error();
    }
    return setPlanActive(plan.value());
  }

  bool canUserWriteSchemes() override { return f_.mayCreate() == ERROR_SUCCESS; }

 private:
  // Asks for plan 0, 1, ... until the function answers ERROR_NO_MORE_ITEMS, and any other code
  // ends with an error. Each operation calls this anew, so indices follow the current order of the
  // plans.
  Result<std::vector<GUID>> enumeratePlans() {
    std::vector<GUID> plans;
    for (ULONG index = 0;; ++index) {
      GUID plan{};
      const auto code = f_.enumerate(index, plan);
      if (code == ERROR_NO_MORE_ITEMS) {
        return plans;
      }
      if (code != ERROR_SUCCESS) {
        return callError("PowerEnumerate", code);
      }
      plans.push_back(plan);
    }
  }

  Result<GUID> planAt(std::uint32_t index) {
    auto plans = enumeratePlans();
    if (!plans) {
      return plans.error();
    }
    if (index >= plans.value().size()) {
      // ERROR_NOT_FOUND reports an index at or past the plan count.
      return callError("PowerEnumerate", ERROR_NOT_FOUND);
    }
    return plans.value()[index];
  }

  Result<GUID> activePlan() {
    GUID plan{};
    if (auto code = f_.getActive(plan); code != ERROR_SUCCESS) {
      return callError("PowerGetActiveScheme", code);
    }
    return plan;
  }

  Result<void> setPlanActive(const GUID& plan) {
    if (auto code = f_.setActive(plan); code != ERROR_SUCCESS) {
      return callError("PowerSetActiveScheme", code);
    }
    return {};
  }

  Result<PlanTimes> readTimes(const GUID& plan, bool ac) {
    PlanTimes times;
    for (const auto& mapped : kMapped) {
      // The pointer to member writes each read value straight into its PlanTimes field.
      if (auto code = f_.readValue(plan, mapped.subgroup, mapped.setting, ac, times.*mapped.field);
          code != ERROR_SUCCESS) {
        return callError(ac ? "PowerReadACValueIndex" : "PowerReadDCValueIndex", code);
      }
    }
    return times;
  }

  Result<void> writeTimes(const GUID& plan, const PlanTimes& times, bool ac) {
    for (const auto& mapped : kMapped) {
      if (auto code = f_.writeValue(plan, mapped.subgroup, mapped.setting, ac, times.*mapped.field);
          code != ERROR_SUCCESS) {
        return callError(ac ? "PowerWriteACValueIndex" : "PowerWriteDCValueIndex", code);
      }
    }
    return {};
  }

  Result<PowerPolicy> readPolicy(const GUID& plan) {
    auto ac = readTimes(plan, true);
    if (!ac) {
      return ac.error();
    }
    auto dc = readTimes(plan, false);
    if (!dc) {
      return dc.error();
    }
    // Fields not set here keep PowerPolicy's defaults. Only the mapped times, the idle action and
    // the sleep states come from the plan.
    PowerPolicy policy;
    policy.user.Revision = 1;
    policy.mach.Revision = 1;
    const auto acPolicy = fromPlan(ac.value());
    const auto dcPolicy = fromPlan(dc.value());
    policy.user.VideoTimeoutAc = ac.value().video;
    policy.user.VideoTimeoutDc = dc.value().video;
    policy.user.SpindownTimeoutAc = ac.value().disk;
    policy.user.SpindownTimeoutDc = dc.value().disk;
    policy.user.IdleAc.Action = acPolicy.action;
    policy.user.IdleDc.Action = dcPolicy.action;
    policy.user.IdleTimeoutAc = acPolicy.idle;
    policy.user.IdleTimeoutDc = dcPolicy.idle;
    // The doze timeout mirrors the idle timeout, and the hibernate delay goes to DozeS4Timeout,
    // the field that writeScheme hands to toPlan.
    policy.mach.DozeTimeoutAc = acPolicy.idle;
    policy.mach.DozeTimeoutDc = dcPolicy.idle;
    policy.mach.DozeS4TimeoutAc = acPolicy.hibernateAfter;
    policy.mach.DozeS4TimeoutDc = dcPolicy.hibernateAfter;
    policy.mach.MinSleepAc = acPolicy.minSleep;
    policy.mach.MinSleepDc = dcPolicy.minSleep;
    policy.user.MaxSleepAc = acPolicy.maxSleep;
    policy.user.MaxSleepDc = dcPolicy.maxSleep;
    return policy;
  }

  PowerPlanFunctions f_;
};

}  // namespace

std::unique_ptr<PowerProfile> makePlanPowerProfile(PowerPlanFunctions functions) {
  return std::make_unique<PlanPowerProfile>(std::move(functions));
}

}  // namespace dw::win32
