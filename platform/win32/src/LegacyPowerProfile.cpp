/*
 * Serves the agent's power schemes on Windows 2000, XP and Server 2003 through the legacy scheme
 * functions of powrprof.dll, which are looked up by name on every call through the shared library
 * handle. Policies cross the boundary as raw bytes: POWER_POLICY is copied byte for byte to and
 * from the byte form of PowerPolicy. Enumeration fills a vector through a callback that receives
 * the vector's address as its context value. A missing function gives ERROR_PROC_NOT_FOUND named
 * after the call, and a failing one gives the thread's last error.
 */
#include <windows.h>
// powrprof.h needs windows.h first.
#include <powrprof.h>

#include <cstring>
#include <vector>

#include "win32/Library.h"
#include "win32/PowerInformation.h"
#include "win32/PowerPlans.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// Both conversions below copy kSize bytes between POWER_POLICY and PowerPolicy's byte form, so the
// two must have exactly the same size for the copy to cover the whole structure.
static_assert(sizeof(POWER_POLICY) == PowerPolicy::kSize);

using EnumFunction = BOOLEAN WINAPI(PWRSCHEMESENUMPROC, LPARAM);
using GetActiveFunction = BOOLEAN WINAPI(PUINT);
using ReadFunction = BOOLEAN WINAPI(UINT, PPOWER_POLICY);
using WriteFunction = BOOLEAN WINAPI(PUINT, LPWSTR, LPWSTR, PPOWER_POLICY);
using SetActiveFunction = BOOLEAN WINAPI(UINT, PGLOBAL_POWER_POLICY, PPOWER_POLICY);
using CanWriteFunction = BOOLEAN WINAPI();

PowerPolicy fromWindows(const POWER_POLICY& raw) {
  std::array<std::uint8_t, PowerPolicy::kSize> bytes{};
  std::memcpy(bytes.data(), &raw, bytes.size());
  return *PowerPolicy::fromBytes(bytes);
}

POWER_POLICY toWindows(const PowerPolicy& policy) {
  const auto bytes = policy.toBytes();
  POWER_POLICY raw{};
  std::memcpy(&raw, bytes.data(), bytes.size());
  return raw;
}

// Calls a function of the power profile library; its failure carries the thread's last error.
template <class Function, class... Args>
Result<void> call(const char* name, Args... args) {
  // The lookup runs on every call, so a function absent from this Windows fails only the
  // operations that use it.
  auto* function = powerProfileLibrary().find<Function>(name);
  if (function == nullptr) {
    return callError(name, ERROR_PROC_NOT_FOUND);
  }
  // These functions return a BOOLEAN, and zero means failure with the reason left in GetLastError.
  if (!function(args...)) {
    return lastError();
  }
  return {};
}

// Callback of EnumPwrSchemes, called once per scheme. Its context is the address of the caller's
// vector, and returning TRUE lets the enumeration go on. Null name or description pointers become
// empty strings.
BOOLEAN CALLBACK collect(UINT index, DWORD, LPWSTR name, DWORD, LPWSTR description,
                         PPOWER_POLICY policy, LPARAM context) {
  auto& schemes = *reinterpret_cast<std::vector<PowerSchemeEntry>*>(context);
  schemes.push_back({index, narrow(name != nullptr ? name : L""),
                     narrow(description != nullptr ? description : L""), fromWindows(*policy)});
  return TRUE;
}

// The schemes of the calling identity through the power scheme functions of Windows 2000, XP and
// Server 2003, which keep them in the registry layout the agent also writes directly.
class LegacyPowerProfile : public PowerInformation {
 public:
  Result<std::vector<PowerSchemeEntry>> enumSchemes() override {
    std::vector<PowerSchemeEntry> schemes;
    auto listed =
        call<EnumFunction>("EnumPwrSchemes", &collect, reinterpret_cast<LPARAM>(&schemes));
    if (!listed) {
      return listed.error();
    }
    return schemes;
  }

  Result<std::uint32_t> activeScheme() override {
    UINT index = 0;
    if (auto got = call<GetActiveFunction>("GetActivePwrScheme", &index); !got) {
      return got.error();
    }
    return static_cast<std::uint32_t>(index);
  }

  Result<PowerPolicy> readScheme(std::uint32_t index) override {
    POWER_POLICY raw{};
    if (auto read = call<ReadFunction>("ReadPwrScheme", static_cast<UINT>(index), &raw); !read) {
      return read.error();
    }
    return fromWindows(raw);
  }

  Result<void> writeScheme(std::uint32_t index, const std::string& name,
                           const std::string& description, const PowerPolicy& policy) override {
    // WritePwrScheme takes the scheme index by pointer, so it gets a local UINT instead of the
    // parameter.
    UINT slot = index;
    auto wideName = wide(name);
    auto wideDescription = wide(description);
    auto raw = toWindows(policy);
    return call<WriteFunction>("WritePwrScheme", &slot, wideName.data(), wideDescription.data(),
                               &raw);
  }

  Result<void> setActiveScheme(std::uint32_t index) override {
    // Both optional policy pointers are left null, so only the index selects the scheme to make
    // active.
    return call<SetActiveFunction>("SetActivePwrScheme", static_cast<UINT>(index),
                                   static_cast<PGLOBAL_POWER_POLICY>(nullptr),
                                   static_cast<PPOWER_POLICY>(nullptr));
  }

  bool canUserWriteSchemes() override {
    return call<CanWriteFunction>("CanUserWritePwrScheme").ok();
  }
};

}  // namespace

std::unique_ptr<PowerProfile> makeLegacyPowerProfile() {
  return std::make_unique<LegacyPowerProfile>();
}

}  // namespace dw::win32
