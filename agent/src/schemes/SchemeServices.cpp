/*
 * Builds the agent's user-session, impersonation, session-copy, idle-time, Windows scheme and
 * scheme-configuration objects over one machine's platform interfaces, keeps them in a private
 * Parts record and hands out references to them. The logon sensor is made only when
 * StartLogonSensor is called. Each logon it reports writes a marker line to the log and then runs
 * the handler that the latest call supplied.
 */
#include "SchemeServices.h"

#include <asio/io_context.hpp>

#include "SchemeConfiguration.h"
#include "TavLogonSensor.h"
#include "UserSessions.h"
#include "WindowsSchemeAdapter.h"
#include "uIdler.h"

namespace dw {

// Members are built in declaration order, and each constructor takes only members declared above
// it, so moving one up would hand a constructor an unbuilt object. Destruction runs from the
// bottom, so the sensor goes before the users lookup it was given.
struct SchemeServices::Parts {
  Parts(SchemePlatform platform, int windowsFamily, std::filesystem::path weekFile,
        std::string agentProgram, std::function<int()> today, const LogCallback& log)
      : users(platform.registry, platform.files, platform.identity, windowsFamily),
        impersonations(platform.identity, users, windowsFamily),
        sessionCopy(impersonations, platform.processes, platform.session, windowsFamily,
                    std::move(agentProgram), log),
        idler(platform.session, platform.registry, users, sessionCopy, log),
        windows(platform.powerProfile, platform.registry, platform.identity, users, windowsFamily,
                log),
        schemes(std::move(weekFile), std::move(today), windows, impersonations, idler, log) {}

  UserLookup users;
  ImpersonationMaker impersonations;
  SessionCopy sessionCopy;
  TIdler idler;
  WindowsSchemeAdapter windows;
  SchemeConfiguration schemes;
  std::unique_ptr<TTavLogonSensor> TavLogonSensor1;
};

// log_ is declared before parts_ in the class, so it already holds the moved callback when Parts
// receives it by reference.
SchemeServices::SchemeServices(SchemePlatform platform, int windowsFamily,
                               std::filesystem::path weekFile, std::string agentProgram,
                               std::function<int()> today, LogCallback log)
    : log_(std::move(log)),
      parts_(std::make_unique<Parts>(platform, windowsFamily, std::move(weekFile),
                                     std::move(agentProgram), std::move(today), log_)) {}

SchemeServices::~SchemeServices() = default;

SchemeCommands& SchemeServices::Commands() {
  return parts_->schemes;
}

SchemeConfiguration& SchemeServices::Schemes() {
  return parts_->schemes;
}

ImpersonationFactory& SchemeServices::Impersonations() {
  return parts_->impersonations;
}

UserIdle& SchemeServices::Idle() {
  return parts_->idler;
}

LoggedOnUser& SchemeServices::User() {
  return parts_->users;
}

// Lines are dropped when no callback was given.
void SchemeServices::log(const std::string& line) const {
  if (log_) {
    log_(line);
  }
}

void SchemeServices::ApplyCorrectScheme() {
  parts_->schemes.ApplyCorrectScheme();
}

void SchemeServices::StartLogonSensor(asio::io_context& io, std::function<void()> onLogon) {
  StartLogonSensor(io, std::move(onLogon), kServiceLogonInterval, kServiceLogoffInterval);
}

// A second call replaces the handler and destroys the earlier sensor when the new one is assigned.
// The sensor's callbacks capture this, so they reach this object for as long as it owns the
// sensor.
void SchemeServices::StartLogonSensor(asio::io_context& io, std::function<void()> onLogon,
                                      int logonInterval, int logoffInterval) {
  onLogon_ = std::move(onLogon);
  auto& sensor = parts_->TavLogonSensor1;
  sensor =
      std::make_unique<TTavLogonSensor>(std::make_unique<AsioIntervalTimer>(io), parts_->users);
  sensor->SetOnLogon([this] { TavLogonSensor1Logon(); });
  sensor->SetOnLogoff([this] { TavLogonSensor1Logoff(); });
  sensor->SetOnDebug(log_);
  sensor->SetCheckForLogonInterval(logonInterval);
  sensor->SetCheckForLogoffInterval(logoffInterval);
  sensor->Start();
}

void SchemeServices::TavLogonSensor1Logon() {
  // A row of 31 '>' marks each logon in the log before the handler runs.
  log(std::string(31, '>'));
  log("Logon detected");
  onLogon_();
}

}  // namespace dw
