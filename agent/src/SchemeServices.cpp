/*
 * Builds the agent's user, idle, session-copy, power and scheme objects over one machine's
 * platform, then starts the logon sensor that reapplies the scheme. In the initialiser list, each
 * object takes references to objects listed before it. Every object shares the same log callback.
 */
#include "SchemeServices.h"

namespace dw {

SchemeServices::SchemeServices(SchemePlatform platform, int windowsFamily,
                               std::filesystem::path weekFile, std::string agentProgram,
                               std::function<int()> today, LogCallback log)
    : log_(std::move(log)),
      users_(platform.registry, platform.files, platform.identity, windowsFamily),
      impersonations_(platform.identity, users_, windowsFamily),
      sessionCopy_(impersonations_, platform.processes, platform.session, windowsFamily,
                   std::move(agentProgram)),
      idler_(platform.session, platform.registry, users_, sessionCopy_, log_),
      windows_(platform.powerProfile, platform.registry, platform.identity, users_, windowsFamily,
               log_),
      schemes_(std::move(weekFile), std::move(today), windows_, impersonations_, idler_, log_) {}

void SchemeServices::log(const std::string& line) const {
  // log_ may be empty; the line is then dropped instead of calling an empty std::function, which
  // would throw.
  if (log_) {
    log_(line);
  }
}

void SchemeServices::StartLogonSensor(asio::io_context& io, int logonInterval, int logoffInterval) {
  // Replaces any sensor from an earlier call. Its timer runs on the given io_context, so the
  // callbacks come on whichever thread runs that loop.
  TavLogonSensor1 =
      std::make_unique<TTavLogonSensor>(std::make_unique<AsioIntervalTimer>(io), users_);
  TavLogonSensor1->SetOnLogon([this] { TavLogonSensor1Logon(); });
  TavLogonSensor1->SetOnLogoff([this] { TavLogonSensor1Logoff(); });
  TavLogonSensor1->SetCheckForLogonInterval(logonInterval);
  TavLogonSensor1->SetCheckForLogoffInterval(logoffInterval);
  // The handlers and intervals are set before Start, so the first check already uses them.
  TavLogonSensor1->Start();
}

void SchemeServices::TavLogonSensor1Logon() {
  // A row of 31 '>' marks each logon in the debug log.
  log(std::string(31, '>'));
  log("Logon detected");
  schemes_.ApplyCorrectScheme();
}

}  // namespace dw
