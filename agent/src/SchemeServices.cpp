#include "SchemeServices.h"

namespace dw {

SchemeServices::SchemeServices(Host& host, int windowsFamily, std::filesystem::path weekFile,
                               std::string agentProgram, std::function<int()> today,
                               LogCallback log)
    : log_(std::move(log)),
      users_(host.registry(), host.files(), host.identity(), windowsFamily),
      impersonations_(host.identity(), users_, windowsFamily),
      sessionCopy_(impersonations_, host.processes(), host.session(), windowsFamily,
                   std::move(agentProgram)),
      idler_(host.session(), host.registry(), users_, sessionCopy_, log_),
      windows_(host.powerProfile(), host.registry(), host.identity(), users_, windowsFamily, log_),
      schemes_(std::move(weekFile), std::move(today), windows_, impersonations_, idler_, log_) {}

void SchemeServices::log(const std::string& line) const {
  if (log_) {
    log_(line);
  }
}

void SchemeServices::StartLogonSensor(asio::io_context& io, int logonInterval, int logoffInterval) {
  TavLogonSensor1 =
      std::make_unique<TTavLogonSensor>(std::make_unique<AsioIntervalTimer>(io), users_);
  TavLogonSensor1->SetOnLogon([this] { TavLogonSensor1Logon(); });
  TavLogonSensor1->SetOnLogoff([this] { TavLogonSensor1Logoff(); });
  TavLogonSensor1->SetCheckForLogonInterval(logonInterval);
  TavLogonSensor1->SetCheckForLogoffInterval(logoffInterval);
  TavLogonSensor1->Start();
}

void SchemeServices::TavLogonSensor1Logon() {
  log(std::string(31, '>'));
  log("Logon detected");
  schemes_.ApplyCorrectScheme();
}

}  // namespace dw
