/*
 * Connects to the service control manager of the local machine or of a named one, and through it
 * creates, describes, starts, stops, deletes and queries services by name.
 * Win32ServiceControl::open gives a Win32ServiceManager that holds the manager handle. Each of the
 * manager's methods opens the named service afresh with only the rights its call needs. Failures
 * are taken from the thread's last error.
 */
#include <windows.h>

#include "win32/Owned.h"
#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

Result<void> succeeded(BOOL ok) {
  // Turns a BOOL answered by the service API into a result, taking the thread's last error on
  // failure.
  return ok ? Result<void>() : Result<void>(lastError());
}

class Win32ServiceManager : public ServiceManager {
 public:
  explicit Win32ServiceManager(ServiceHandle manager) : manager_(std::move(manager)) {}

  Result<void> createService(const ServiceConfig& config) override {
    // A service gets a process of its own or shares one, and the interactive flag is added on top
    // of either.
    DWORD type = config.ownProcess ? SERVICE_WIN32_OWN_PROCESS : SERVICE_WIN32_SHARE_PROCESS;
    if (config.interactive) {
      type |= SERVICE_INTERACTIVE_PROCESS;
    }
    // The account and password are null, so the service runs as LocalSystem; no load order group,
    // tag or dependencies are set.
    const ServiceHandle service(
        CreateServiceW(manager_.get(), wide(config.name).c_str(), wide(config.displayName).c_str(),
                       SERVICE_ALL_ACCESS, type, static_cast<DWORD>(config.startType),
                       static_cast<DWORD>(config.errorControl), wide(config.commandLine).c_str(),
                       nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service) {
      return lastError();
    }
    // Without a description the created service has none. With a description, a failure to set it
    // fails the call even though the service already exists.
    if (config.description.empty()) {
      return {};
    }
    return describe(service.get(), config.description);
  }

  Result<void> setDescription(std::string_view name, std::string_view description) override {
    auto service = open(name, SERVICE_CHANGE_CONFIG);
    if (!service) {
      return service.error();
    }
    return describe(service.value().get(), description);
  }

  Result<void> startService(std::string_view name) override {
    auto service = open(name, SERVICE_START);
    if (!service) {
      return service.error();
    }
    return succeeded(StartServiceW(service.value().get(), 0, nullptr));
  }

  Result<ServiceState> stopService(std::string_view name) override {
    auto service = open(name, SERVICE_STOP | SERVICE_QUERY_STATUS);
    if (!service) {
      return service.error();
    }
    SERVICE_STATUS status{};
    // The status answered is the one right after the stop request, which may still be StopPending
    // rather than Stopped; queryState must be asked again to see the end.
    if (!ControlService(service.value().get(), SERVICE_CONTROL_STOP, &status)) {
      return lastError();
    }
    return static_cast<ServiceState>(status.dwCurrentState);
  }

  Result<void> deleteService(std::string_view name) override {
    // DELETE access alone is enough. The service is only marked for deletion and goes away once
    // every handle to it is closed, this one included.
    auto service = open(name, DELETE);
    if (!service) {
      return service.error();
    }
    return succeeded(DeleteService(service.value().get()));
  }

  Result<ServiceState> queryState(std::string_view name) override {
    auto service = open(name, SERVICE_QUERY_STATUS);
    if (!service) {
      return service.error();
    }
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service.value().get(), &status)) {
      return lastError();
    }
    return static_cast<ServiceState>(status.dwCurrentState);
  }

 private:
  Result<ServiceHandle> open(std::string_view name, DWORD access) {
    ServiceHandle service(OpenServiceW(manager_.get(), wide(name).c_str(), access));
    if (!service) {
      return lastError();
    }
    return service;
  }

  static Result<void> describe(SC_HANDLE service, std::string_view text) {
    auto description = wide(text);
    // lpDescription points into the local wide string, which lives until the call returns; an
    // empty text clears the description.
    SERVICE_DESCRIPTIONW info{description.data()};
    return succeeded(ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &info));
  }

  ServiceHandle manager_;
};

class Win32ServiceControl : public ServiceControl {
 public:
  Result<std::unique_ptr<ServiceManager>> open(std::string_view machineName,
                                               ServiceManagerAccess access) override {
    const auto machine = wide(machineName);
    // Any access other than All asks only to connect and to enumerate, which is enough to open
    // existing services but not to create new ones.
    const DWORD rights = access == ServiceManagerAccess::All
                             ? SC_MANAGER_ALL_ACCESS
                             : SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE;
    ServiceHandle manager(
        OpenSCManagerW(machine.empty() ? nullptr : machine.c_str(), nullptr, rights));
    if (!manager) {
      return lastError();
    }
    return std::unique_ptr<ServiceManager>(
        std::make_unique<Win32ServiceManager>(std::move(manager)));
  }
};

}  // namespace

std::unique_ptr<ServiceControl> makeServiceControl() {
  return std::make_unique<Win32ServiceControl>();
}

}  // namespace dw::win32
