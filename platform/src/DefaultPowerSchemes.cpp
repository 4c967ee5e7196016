/*
 * Builds the six default user power schemes from a table, once, on the first call. Each Row holds
 * the values that differ between schemes, and makeScheme puts them into a UserPowerPolicy whose
 * remaining fields are the same for all six.
 */
#include "platform/PowerPolicy.h"

namespace dw {

namespace {

struct Row {
  const char* name;
  const char* description;
  std::uint32_t idleDcFlags;
  std::uint32_t idleTimeoutAc, idleTimeoutDc;
  std::uint8_t throttleAc, throttleDc;
  std::uint32_t videoAc, videoDc;
  std::uint32_t spindownAc, spindownDc;
  std::uint8_t optimizeAc, optimizeDc;
  std::uint8_t fanAc, fanDc;
};

// Values follow the field order of Row. For "Portable/Laptop" this gives idleDcFlags 1, idle
// timeouts 1200 and 300, throttle 3 and 3, video 900 and 300, spindown 1800 and 300, optimize 1
// and 1, and fan 100 and 80.
constexpr Row kRows[] = {
    {"Home/Office Desk",
     "This scheme is suited to most home or desktop computers that are left plugged in all the "
     "time.",
     0, 0, 300, 0, 3, 1200, 300, 0, 600, 1, 1, 100, 80},
    {"Portable/Laptop",
     "This scheme is designed for extended battery life for portable computers on the road.", 1,
     1200, 300, 3, 3, 900, 300, 1800, 300, 1, 1, 100, 80},
    {"Presentation", "This scheme keeps the monitor on for doing presentations.", 1, 0, 900, 3, 2,
     0, 0, 0, 300, 1, 1, 80, 80},
    {"Always On",
     "This scheme keeps the computer running so that it can be accessed from the network.  Use "
     "this scheme if you do not have network wakeup hardware.",
     0, 0, 0, 0, 0, 1200, 900, 0, 1800, 0, 1, 100, 100},
    {"Minimal Power Management",
     "This scheme keeps the computer on and optimizes it for high performance.", 0, 0, 300, 3, 3,
     900, 300, 0, 900, 0, 1, 100, 100},
    {"Max Battery", "This scheme is extremely aggressive for saving power.", 5, 1200, 120, 3, 2,
     900, 60, 0, 180, 1, 1, 100, 50},
};

DefaultPowerScheme makeScheme(const Row& row) {
  UserPowerPolicy p;
  p.Revision = 1;
  // The AC idle action always has flags 1; only the DC flags come from the row.
  p.IdleAc = {PowerActionSleep, 1, 0};
  p.IdleDc = {PowerActionSleep, row.idleDcFlags, 0};
  p.IdleTimeoutAc = row.idleTimeoutAc;
  p.IdleTimeoutDc = row.idleTimeoutDc;
  p.IdleSensitivityAc = 50;
  p.IdleSensitivityDc = 50;
  p.ThrottlePolicyAc = row.throttleAc;
  p.ThrottlePolicyDc = row.throttleDc;
  p.MaxSleepAc = PowerSystemSleeping3;
  p.MaxSleepDc = PowerSystemSleeping3;
  p.VideoTimeoutAc = row.videoAc;
  p.VideoTimeoutDc = row.videoDc;
  p.SpindownTimeoutAc = row.spindownAc;
  p.SpindownTimeoutDc = row.spindownDc;
  p.OptimizeForPowerAc = row.optimizeAc;
  p.OptimizeForPowerDc = row.optimizeDc;
  p.FanThrottleToleranceAc = row.fanAc;
  p.FanThrottleToleranceDc = row.fanDc;
  p.ForcedThrottleAc = 100;
  p.ForcedThrottleDc = 100;
  return DefaultPowerScheme{row.name, row.description, p};
}

}  // namespace

const std::vector<DefaultPowerScheme>& defaultUserPowerSchemes() {
  // A function-local static is initialized once even with concurrent first callers, and the vector
  // keeps the table's order.
  static const std::vector<DefaultPowerScheme> schemes = [] {
    std::vector<DefaultPowerScheme> result;
    for (const auto& row : kRows) {
      result.push_back(makeScheme(row));
    }
    return result;
  }();
  return schemes;
}

}  // namespace dw
