#pragma once

#include <asio/io_context.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SchemeConfiguration.h"
#include "SchemePlatform.h"
#include "TavLogonSensor.h"
#include "UserProfile.h"
#include "WindowsSchemeAdapter.h"
#include "shared/uPowerSchemes.h"
#include "uIdler.h"

namespace dw {

// The agent's user-session, idle-time and scheme objects, assembled over one machine.
class SchemeServices {
 public:
  static constexpr int kServiceLogonInterval = 30000;
  static constexpr int kServiceLogoffInterval = 15000;

  // today gives the service's current day (1 = Monday ... 7 = Sunday); agentProgram is the
  // agent's own program file, which the session copy runs.
  SchemeServices(SchemePlatform platform, int windowsFamily, std::filesystem::path weekFile,
                 std::string agentProgram, std::function<int()> today, LogCallback log);

  [[nodiscard]] SchemeConfiguration& Schemes() { return schemes_; }
  [[nodiscard]] UserIdleTime& Idle() { return idler_; }
  [[nodiscard]] LoggedOnUser& User() { return users_; }

  // Starts noticing logons on the service's loop; each logon applies the correct scheme.
  void StartLogonSensor(asio::io_context& io, int logonInterval = kServiceLogonInterval,
                        int logoffInterval = kServiceLogoffInterval);
  void TavLogonSensor1Logon();
  void TavLogonSensor1Logoff() {}

 private:
  void log(const std::string& line) const;

  LogCallback log_;
  UserLookup users_;
  ImpersonationMaker impersonations_;
  SessionCopy sessionCopy_;
  TIdler idler_;
  WindowsSchemeAdapter windows_;
  SchemeConfiguration schemes_;
  std::unique_ptr<TTavLogonSensor> TavLogonSensor1;
};

}  // namespace dw
