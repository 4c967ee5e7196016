#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CommandRoles.h"
#include "SchemePlatform.h"
#include "shared/LogCallback.h"

namespace asio {
class io_context;
}

namespace dw {

class ImpersonationFactory;
class LoggedOnUser;
class SchemeConfiguration;
class UserIdle;

// The scheme side of the service's start-up steps and events.
class SchemeApplier {
 public:
  virtual ~SchemeApplier() = default;
  // Applies the scheme of the service's current day.
  virtual void ApplyCorrectScheme() = 0;
  // Starts noticing logons on the service's loop; each logon is logged and runs onLogon.
  virtual void StartLogonSensor(asio::io_context& io, std::function<void()> onLogon) = 0;
};

// The agent's user-session, idle-time and scheme objects, assembled over one machine. The
// header stays free of the scheme model so that the service's start-up code can include it
// beside the platform's host.
class SchemeServices : public SchemeApplier {
 public:
  static constexpr int kServiceLogonInterval = 30000;
  static constexpr int kServiceLogoffInterval = 15000;

  // agentProgram is the agent's own program file, which the session copy runs; today gives the
  // service's current day (1 = Monday ... 7 = Sunday), which every scheme look-up uses.
  SchemeServices(SchemePlatform platform, int windowsFamily, std::filesystem::path weekFile,
                 std::string agentProgram, std::function<int()> today, LogCallback log);
  ~SchemeServices();
  SchemeServices(const SchemeServices&) = delete;
  SchemeServices& operator=(const SchemeServices&) = delete;

  [[nodiscard]] SchemeCommands& Commands();
  [[nodiscard]] SchemeConfiguration& Schemes();
  [[nodiscard]] UserIdle& Idle();
  [[nodiscard]] LoggedOnUser& User();
  [[nodiscard]] ImpersonationFactory& Impersonations();

  void ApplyCorrectScheme() override;

  // At the service's intervals.
  void StartLogonSensor(asio::io_context& io, std::function<void()> onLogon) override;
  void StartLogonSensor(asio::io_context& io, std::function<void()> onLogon, int logonInterval,
                        int logoffInterval);
  void TavLogonSensor1Logon();
  void TavLogonSensor1Logoff() {}

 private:
  struct Parts;

  void log(const std::string& line) const;

  LogCallback log_;
  std::function<void()> onLogon_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace dw
