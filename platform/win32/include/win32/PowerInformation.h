#pragma once

#include "platform/Power.h"

namespace dw::win32 {

// What both kinds of power profile ask the same way on every Windows: the capabilities, the
// administrator policy and the execution state, through powrprof.dll. The schemes are each
// kind's own.
class PowerInformation : public PowerProfile {
 public:
  Result<PowerCapabilities> capabilities() override;
  Result<AdministratorPowerPolicy> administratorPolicy() override;
  Result<void> setAdministratorPolicy(const AdministratorPowerPolicy& policy) override;
  Result<std::uint32_t> systemExecutionState() override;
  // Windows tells a service what all programs ask for together (the system execution state), not
  // who asks: the per-process list behind "powercfg /requests" comes through an information level
  // whose layout is not documented. So this gives at most one request, without a program name,
  // holding what the execution state holds (system, display, away mode).
  Result<std::vector<PowerRequest>> powerRequests() override;
  Result<bool> runsOnBattery() override;
};

}  // namespace dw::win32
