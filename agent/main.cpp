#include <libintl.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "HostHelpers.h"
#include "Install9x.h"
#include "PendingCommands.h"
#include "ServiceHelpers.h"
#include "ServiceSwitches.h"
#include "srvmain.h"

namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

int runService(dw::Host& host, const std::string& program) {
  const auto paths = dw::AgentPaths::forProgram(program, dw::GetAgentDataFolder(host.files()));
  dw::PendingServiceWork work;
  dw::StoringSchemeCommands schemes(paths.weekFile);
  dw::IdlePowerCommands power;
  dw::StoringJobCommands jobs(paths.jobsFile);
  dw::TdwAgentServ service(host, paths, work, schemes, power, jobs);
  const auto result = host.serviceFramework().run(dw::kAgentServiceName, service);
  if (!result) {
    std::cerr << "dwAgent: " << dw::errorText(result.error()) << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  textdomain("dwagent");
  const auto word = argc > 1 ? upper(argv[1]) : std::string();
  if (word == "/DEBUG") {
    return 0;
  }
  auto host = dw::openHost();
  if (!host) {
    std::cerr << "dwAgent: " << dw::errorText(host.error()) << "\n";
    return 0;
  }
  auto& h = *host.value();
  const auto program = h.files().programPath();
  if (word == "/INSTALL9X") {
    dw::Install9x(h.files(), h.serviceControl(), h.processes(), dw::GetWindowsFamily(h.system()),
                  program);
  } else if (word == "/IDLETIME" || word == "/RESETIDLE") {
    // The session helper modes belong to the idle-time hand-over, not built yet.
  } else if (!dw::RunServiceSwitch(word, h.serviceControl(), program)) {
    runService(h, program);
  }
  return 0;
}
