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
};

}  // namespace dw::win32
