#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace dw {

// Service states, numbered as the system numbers them.
enum class ServiceState : std::uint32_t {
  Stopped = 1,
  StartPending = 2,
  StopPending = 3,
  Running = 4,
  ContinuePending = 5,
  PausePending = 6,
  Paused = 7,
};

enum class ServiceStartType : std::uint32_t {
  Automatic = 2,
  Demand = 3,
  Disabled = 4,
};

enum class ServiceErrorControl : std::uint32_t {
  Ignore = 0,
  Normal = 1,
  Severe = 2,
  Critical = 3,
};

struct ServiceConfig {
  std::string name;
  std::string displayName;
  std::string description;
  std::string commandLine;  // program path (as the service's machine sees it) and arguments
  ServiceStartType startType = ServiceStartType::Automatic;
  ServiceErrorControl errorControl = ServiceErrorControl::Normal;
  bool ownProcess = true;
  bool interactive = false;
};

// The service control manager of one machine.
class ServiceManager {
 public:
  virtual ~ServiceManager() = default;

  // ServiceExists when the name is taken; ServiceMarkedForDelete while a deleted one lingers.
  virtual Result<void> createService(const ServiceConfig& config) = 0;
  virtual Result<void> setDescription(std::string_view name, std::string_view description) = 0;
  // ServiceDoesNotExist for an unknown name, ServiceAlreadyRunning.
  virtual Result<void> startService(std::string_view name) = 0;
  // Sends the stop control; gives the state reported back. ServiceNotActive when not running,
  // ServiceCannotAcceptControl while the service refuses stops or is starting or stopping,
  // ServiceRequestTimeout when it does not answer.
  virtual Result<ServiceState> stopService(std::string_view name) = 0;
  // Marks the service for deletion; it goes once it has stopped.
  virtual Result<void> deleteService(std::string_view name) = 0;
  virtual Result<ServiceState> queryState(std::string_view name) = 0;
};

enum class ServiceManagerAccess {
  Connect,  // connect and query
  All,      // full access: create, delete, start, stop
};

// Opens the service control manager of this machine (empty name) or of a machine by name.
// AccessDenied without the rights asked for; RpcServerUnavailable when the machine does not answer.
class ServiceControl {
 public:
  virtual ~ServiceControl() = default;
  virtual Result<std::unique_ptr<ServiceManager>> open(std::string_view machineName,
                                                       ServiceManagerAccess access) = 0;
};

// Session change event codes (sessionChange).
namespace sessionEvent {
inline constexpr std::uint32_t Logon = 5;
inline constexpr std::uint32_t Logoff = 6;
}  // namespace sessionEvent

// What a service program does on the framework's requests. The framework calls these on its own
// thread, one at a time, while run() goes on; implementations hand work to their event loop.
// The system waits for each call: powerEvent(Suspend) returns before the machine sleeps, so
// what must be recorded before the sleep is done in the call itself (under the recorder's own
// lock), not posted to a loop that may be the very thread asking to suspend.
class ServiceHandler {
 public:
  virtual ~ServiceHandler() = default;

  // The start-up steps (listening and the like). The service counts as running once this has
  // returned, so that whoever started it (a power-on, say) finds it ready.
  virtual void start() {}
  // The service's work; returns when the service has been told to stop.
  virtual void run() = 0;
  // A stop request (also at system shutdown); the framework has checked that stops are accepted.
  virtual void stopRequested() = 0;
  virtual void pauseRequested() = 0;
  virtual void continueRequested() = 0;
  // A power broadcast (powerEvent codes of Power.h).
  virtual void powerEvent(std::uint32_t eventCode) = 0;
  // A logon session change (logon, logoff and the like).
  virtual void sessionChange(std::uint32_t eventCode) = 0;
};

// The service side of the service control manager: runs a service program's handler and carries
// its status reports.
class ServiceFramework {
 public:
  virtual ~ServiceFramework() = default;

  // Runs the named service: handler.start(), then running is reported, then handler.run() until
  // it returns, then stopped is reported. Requests arrive from the moment start() is called.
  virtual Result<void> run(std::string_view serviceName, ServiceHandler& handler) = 0;
  // While false, stop and pause requests are refused (ServiceCannotAcceptControl to the sender).
  virtual void setAcceptStopAndPause(bool accept) = 0;
  virtual void reportStatus(ServiceState state, std::uint32_t waitHintMs) = 0;
};

}  // namespace dw
