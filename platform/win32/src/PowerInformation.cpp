/*
 * Holds the power queries that both profile kinds share, reading hardware capabilities,
 * administrator policy and execution state from powrprof.dll and battery status from the system.
 * powrprof.dll is opened once through a function-local static, and each caller looks its function
 * up by name, so a missing export becomes an ERROR_PROC_NOT_FOUND error rather than a load
 * failure. CallNtPowerInformation answers NTSTATUS codes, which become errors carrying ntdll's
 * messages, while the other calls report through the thread's last error.
 */
#include "win32/PowerInformation.h"

#include <windows.h>
// powrprof.h needs windows.h first.
#include <powrprof.h>

#include <vector>

#include "win32/Library.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

constexpr ULONG kAdministratorPowerPolicy = 9;
constexpr ULONG kSystemExecutionState = 16;

using CallNtPowerInformationFunction = LONG WINAPI(POWER_INFORMATION_LEVEL, PVOID, ULONG, PVOID,
                                                   ULONG);
using GetPwrCapabilitiesFunction = BOOLEAN WINAPI(PSYSTEM_POWER_CAPABILITIES);

Result<void> powerInformation(ULONG level, void* input, ULONG inputSize, void* output,
                              ULONG outputSize) {
  auto* call = powerProfileLibrary().find<CallNtPowerInformationFunction>("CallNtPowerInformation");
  if (call == nullptr) {
    return callError("CallNtPowerInformation", ERROR_PROC_NOT_FOUND);
  }
  const LONG status =
      call(static_cast<POWER_INFORMATION_LEVEL>(level), input, inputSize, output, outputSize);
  // A negative NTSTATUS is a failure. Zero and positive values (success and informational codes)
  // pass as success.
  if (status < 0) {
    return ntStatusError(static_cast<std::uint32_t>(status));
  }
  return {};
}

}  // namespace

const Library& powerProfileLibrary() {
  // Built on first use and kept for the rest of the program, and C++ constructs it only once even
  // under concurrent first calls.
  static const Library library(L"powrprof.dll");
  return library;
}

Result<PowerCapabilities> PowerInformation::capabilities() {
  auto* call = powerProfileLibrary().find<GetPwrCapabilitiesFunction>("GetPwrCapabilities");
  if (call == nullptr) {
    return callError("GetPwrCapabilities", ERROR_PROC_NOT_FOUND);
  }
  SYSTEM_POWER_CAPABILITIES raw{};
  if (!call(&raw)) {
    return callError("GetPwrCapabilities", GetLastError());
  }
  PowerCapabilities capabilities;
  capabilities.powerButtonPresent = raw.PowerButtonPresent != 0;
  capabilities.sleepButtonPresent = raw.SleepButtonPresent != 0;
  capabilities.systemS1 = raw.SystemS1 != 0;
  capabilities.systemS2 = raw.SystemS2 != 0;
  capabilities.systemS3 = raw.SystemS3 != 0;
  capabilities.systemS4 = raw.SystemS4 != 0;
  capabilities.systemS5 = raw.SystemS5 != 0;
  capabilities.hiberFilePresent = raw.HiberFilePresent != 0;
  // The record has no wake-on-LAN field: that is the adapter's setting, which the host does not
  // ask, so the answer keeps the interface's default.
  return capabilities;
}

Result<AdministratorPowerPolicy> PowerInformation::administratorPolicy() {
  // The policy travels as a raw block of kSize bytes that AdministratorPowerPolicy decodes. The
  // read passes no input buffer.
  std::array<std::uint8_t, AdministratorPowerPolicy::kSize> bytes{};
  if (auto read = powerInformation(kAdministratorPowerPolicy, nullptr, 0, bytes.data(),
                                   static_cast<ULONG>(bytes.size()));
      !read) {
    return read.error();
  }
  return *AdministratorPowerPolicy::fromBytes(bytes);
}

Result<void> PowerInformation::setAdministratorPolicy(const AdministratorPowerPolicy& policy) {
  auto bytes = policy.toBytes();
  // Writing uses the same level, with the bytes as input and no output buffer.
  return powerInformation(kAdministratorPowerPolicy, bytes.data(), static_cast<ULONG>(bytes.size()),
                          nullptr, 0);
}

Result<std::uint32_t> PowerInformation::systemExecutionState() {
  ULONG state = 0;
  if (auto read = powerInformation(kSystemExecutionState, nullptr, 0, &state, sizeof state);
      !read) {
    return read.error();
  }
  return static_cast<std::uint32_t>(state);
}

Result<std::vector<PowerRequest>> PowerInformation::powerRequests() {
  auto state = systemExecutionState();
  if (!state) {
    return state.error();
  }
  // Only these three bits count as a held request, and any other bits of the state are left out.
  constexpr std::uint32_t kHolding =
      execution::SystemRequired | execution::DisplayRequired | execution::AwayModeRequired;
  std::vector<PowerRequest> requests;
  if ((state.value() & kHolding) != 0) {
    // The execution state names no requester, so at most one request is returned, with an empty
    // name and the held bits. None is returned when no bit is held.
    requests.push_back({"", state.value() & kHolding});
  }
  return requests;
}

Result<bool> PowerInformation::runsOnBattery() {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) {
    return lastError();
  }
  // 255 (unknown) counts as mains: a desktop without a battery reports that.
  return status.ACLineStatus == 0;
}

}  // namespace dw::win32
