#include <windows.h>

#include <mutex>

#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

constexpr DWORD kWaitHintMs = 3000;

// Runs one service of this process under the service control manager. The dispatcher calls
// plain functions without a context, so the running framework is reached through one pointer;
// a process runs one service.
class Win32ServiceFramework : public ServiceFramework {
 public:
  Result<void> run(std::string_view serviceName, ServiceHandler& handler) override {
    name_ = wide(serviceName);
    handler_ = &handler;
    running_ = this;
    SERVICE_TABLE_ENTRYW table[] = {{name_.data(), &serviceMain}, {nullptr, nullptr}};
    // Returns once the service has stopped; fails at once (1063) for a program that the service
    // control manager did not start.
    const bool dispatched = StartServiceCtrlDispatcherW(table);
    running_ = nullptr;
    if (!dispatched) {
      return lastError();
    }
    return result_;
  }

  void setAcceptStopAndPause(bool accept) override {
    const std::lock_guard lock(mutex_);
    acceptStop_ = accept;
    report(status_.dwCurrentState, 0);
  }

  void reportStatus(ServiceState state, std::uint32_t waitHintMs) override {
    const std::lock_guard lock(mutex_);
    report(static_cast<DWORD>(state), waitHintMs);
  }

 private:
  static void WINAPI serviceMain(DWORD, LPWSTR*) { running_->serve(); }

  static DWORD WINAPI control(DWORD code, DWORD eventType, LPVOID, LPVOID context) {
    return static_cast<Win32ServiceFramework*>(context)->onControl(code, eventType);
  }

  void serve() {
    handle_ = RegisterServiceCtrlHandlerExW(name_.c_str(), &control, this);
    if (handle_ == nullptr) {
      result_ = lastError();
      return;
    }
    reportStatus(ServiceState::StartPending, kWaitHintMs);
    handler_->start();
    reportStatus(ServiceState::Running, 0);
    handler_->run();
    reportStatus(ServiceState::Stopped, 0);
  }

  DWORD onControl(DWORD code, DWORD eventType) {
    switch (code) {
      case SERVICE_CONTROL_INTERROGATE:
        return NO_ERROR;
      case SERVICE_CONTROL_STOP:
      case SERVICE_CONTROL_PAUSE:
        // A request that crossed the change of the accepted controls is refused here too.
        if (!accepting()) {
          return ERROR_CALL_NOT_IMPLEMENTED;
        }
        return code == SERVICE_CONTROL_STOP ? stop() : pause();
      case SERVICE_CONTROL_SHUTDOWN:
        return stop();
      case SERVICE_CONTROL_CONTINUE:
        handler_->continueRequested();
        reportStatus(ServiceState::Running, 0);
        return NO_ERROR;
      case SERVICE_CONTROL_POWEREVENT:
        handler_->powerEvent(eventType);
        return NO_ERROR;
      case SERVICE_CONTROL_SESSIONCHANGE:
        handler_->sessionChange(eventType);
        return NO_ERROR;
      default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
  }

  DWORD stop() {
    reportStatus(ServiceState::StopPending, kWaitHintMs);
    handler_->stopRequested();
    return NO_ERROR;
  }

  DWORD pause() {
    handler_->pauseRequested();
    reportStatus(ServiceState::Paused, 0);
    return NO_ERROR;
  }

  bool accepting() {
    const std::lock_guard lock(mutex_);
    return acceptStop_;
  }

  // Stop and pause are offered only while accepted, so that the control manager itself refuses
  // them meanwhile; nothing is offered while starting or stopping.
  void report(DWORD state, DWORD waitHintMs) {
    status_.dwServiceType = SERVICE_WIN32;
    status_.dwCurrentState = state;
    status_.dwWaitHint = waitHintMs;
    status_.dwWin32ExitCode = NO_ERROR;
    const bool steady = state == SERVICE_RUNNING || state == SERVICE_PAUSED;
    status_.dwControlsAccepted =
        steady
            ? SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_POWEREVENT | SERVICE_ACCEPT_SESSIONCHANGE |
                  (acceptStop_ ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE : 0)
            : 0;
    status_.dwCheckPoint = steady || state == SERVICE_STOPPED ? 0 : status_.dwCheckPoint + 1;
    if (handle_ != nullptr) {
      SetServiceStatus(handle_, &status_);
    }
  }

  static inline Win32ServiceFramework* running_ = nullptr;
  std::wstring name_;
  ServiceHandler* handler_ = nullptr;
  SERVICE_STATUS_HANDLE handle_ = nullptr;
  Result<void> result_;
  std::mutex mutex_;
  SERVICE_STATUS status_{};
  bool acceptStop_ = true;
};

}  // namespace

std::unique_ptr<ServiceFramework> makeServiceFramework() {
  return std::make_unique<Win32ServiceFramework>();
}

}  // namespace dw::win32
