/*
 * Puts the PC to sleep or into hibernation, shuts it down or restarts it, and sets the calling
 * thread's execution state. Each of these goes through one Windows call, and a failed call is
 * turned into an error result.
 */
#include <windows.h>
// powrprof.h needs windows.h first.
#include <powrprof.h>

#include "win32/Library.h"
#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

using SetSuspendStateFunction = BOOLEAN WINAPI(BOOLEAN, BOOLEAN, BOOLEAN);

class Win32PowerControl : public PowerControl {
 public:
  Result<void> setSuspendState(bool hibernate, bool force, bool disableWakeEvents) override {
    // SetSuspendState is looked up by name through powerProfileLibrary(); when it is not found,
    // the error names the call with ERROR_PROC_NOT_FOUND.
    auto* suspend = powerProfileLibrary().find<SetSuspendStateFunction>("SetSuspendState");
    if (suspend == nullptr) {
      return callError("SetSuspendState", ERROR_PROC_NOT_FOUND);
    }
    // Returns once the PC has woken again, or at once when it could not sleep.
    if (!suspend(hibernate, force, disableWakeEvents)) {
      return lastError();
    }
    return {};
  }

  Result<void> shutdown(const ShutdownRequest& request) override {
    auto message = wide(request.message);
    // An empty message is passed as null rather than as an empty string, and the reason code
    // always marks the shutdown as planned, with the major reason "other".
    if (!InitiateSystemShutdownExW(nullptr, message.empty() ? nullptr : message.data(),
                                   request.timeoutSeconds, request.force, request.reboot,
                                   SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_FLAG_PLANNED)) {
      return lastError();
    }
    return {};
  }

  Result<std::uint32_t> setThreadExecutionState(std::uint32_t flags) override {
    // SetThreadExecutionState answers the previous state and answers 0 only on failure, so 0 is
    // the error test; the flags are passed on unchanged as EXECUTION_STATE bits.
    const auto previous = SetThreadExecutionState(static_cast<EXECUTION_STATE>(flags));
    if (previous == 0) {
      return lastError();
    }
    return static_cast<std::uint32_t>(previous);
  }
};

}  // namespace

std::unique_ptr<PowerControl> makePowerControl() {
  return std::make_unique<Win32PowerControl>();
}

}  // namespace dw::win32
