#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CommandRoles.h"
#include "SchemePlatform.h"

namespace asio {
class io_context;
}

namespace dw {

class LoggedOnUser;
class SchemeConfiguration;
class UserIdle;

// The scheme side of the service's start-up steps and events.
class SchemeApplier {
 public:
  virtual ~SchemeApplier() = default;
  // Applies the day's scheme (1 = Monday ... 7 = Sunday), which becomes the current day.
  virtual void ApplyCorrectScheme(int day) = 0;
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

  // agentProgram is the agent's own program file, which the session copy runs.
  SchemeServices(SchemePlatform platform, int windowsFamily, std::filesystem::path weekFile,
                 std::string agentProgram, std::function<void(const std::string&)> log);
  ~SchemeServices();
  SchemeServices(const SchemeServices&) = delete;
  SchemeServices& operator=(const SchemeServices&) = delete;

  [[nodiscard]] SchemeCommands& Commands();
  [[nodiscard]] SchemeConfiguration& Schemes();
  [[nodiscard]] UserIdle& Idle();
  [[nodiscard]] LoggedOnUser& User();

  // The service's current day (1 = Monday ... 7 = Sunday), which every scheme look-up uses.
  void SetCurrentDay(int day) { day_ = day; }
  void ApplyCorrectScheme(int day) override;

  // At the service's intervals.
  void StartLogonSensor(asio::io_context& io, std::function<void()> onLogon) override;
  void StartLogonSensor(asio::io_context& io, std::function<void()> onLogon, int logonInterval,
                        int logoffInterval);
  void TavLogonSensor1Logon();
  void TavLogonSensor1Logoff() {}

 private:
  struct Parts;

  void log(const std::string& line) const;

  std::function<void(const std::string&)> log_;
  std::function<void()> onLogon_;
  std::atomic<int> day_{1};
  std::unique_ptr<Parts> parts_;
};

}  // namespace dw
