#include <windows.h>

#include "win32/PowerPlans.h"
#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

class Win32Clock : public Clock {
 public:
  LocalTime localTime() override {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth,  now.wDay,    now.wDayOfWeek,
            now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
  }
  std::uint32_t tickCount() override { return GetTickCount(); }
};

class Win32Beeper : public Beeper {
 public:
  void beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override {
    Beep(frequencyHz, durationMs);
  }
};

class Win32SystemInfo : public SystemInfo {
 public:
  Result<OsVersion> osVersion() override {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
      return lastError();
    }
    return OsVersion{info.dwPlatformId,  info.dwMajorVersion, info.dwMinorVersion,
                     info.dwBuildNumber, info.wProductType,   narrow(info.szCSDVersion)};
  }
};

// A service hears power broadcasts through its control handler (ServiceHandler::powerEvent); the
// Windows host runs the agent only, which has no window to hear them otherwise.
class Win32PowerBroadcasts : public PowerBroadcasts {
 public:
  Result<void> listen(std::function<void(std::uint32_t)>) override {
    return win32Error(ERROR_CALL_NOT_IMPLEMENTED);
  }
  void stopListening() override {}
};

}  // namespace

std::unique_ptr<Clock> makeClock() {
  return std::make_unique<Win32Clock>();
}

std::unique_ptr<Beeper> makeBeeper() {
  return std::make_unique<Win32Beeper>();
}

std::unique_ptr<SystemInfo> makeSystemInfo() {
  return std::make_unique<Win32SystemInfo>();
}

std::unique_ptr<PowerBroadcasts> makePowerBroadcasts() {
  return std::make_unique<Win32PowerBroadcasts>();
}

// Power plans came with Windows Vista (NT 6.0); before it, the legacy scheme functions.
std::unique_ptr<PowerProfile> makePowerProfile(SystemInfo& system) {
  const auto version = system.osVersion();
  if (version && version.value().major < 6) {
    return makeLegacyPowerProfile();
  }
  return makePlanPowerProfile(loadPowerPlanFunctions());
}

}  // namespace dw::win32
