// Windows has no message catalogue library: the agent's texts stay English there.
#if __has_include(<libintl.h>)
#include <libintl.h>
#define DW_AGENT_TEXT_DOMAIN 1
#endif

#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "AgentService.h"
#include "HostHelpers.h"
#include "Install9x.h"
#include "ServiceHelpers.h"
#include "ServiceSwitches.h"
#include "SessionCopy.h"
#include "SettingsSwitch.h"
#include "platform/TextCase.h"
#include "srvmain.h"

namespace {

int runService(dw::Host& host, const std::string& program) {
  // The message loop comes first: every area of the service runs timers on it.
  asio::io_context loop;
  dw::AgentService agent(host, program, loop);
  const auto result = host.serviceFramework().run(dw::kAgentServiceName, agent.service());
  if (!result) {
    std::cerr << "dwAgent: " << dw::errorText(result.error()) << "\n";
  }
  return 0;
}

// "/SETTINGS PORT=n SITEKEY=hex": the installer hands its settings over before the service
// starts; the exit code tells it whether they were taken.
int runSettingsSwitch(dw::Host& host, const std::string& program,
                      std::span<const std::string> words) {
  const auto paths = dw::AgentPaths::forProgram(host.files(), program, {});
  const int windowsFamily = dw::GetWindowsFamily(host.system());
  std::string error;
  const int code = dw::RunSettingsSwitch(
      words, paths.settings,
      [&](const std::filesystem::path& file) {
        return dw::RestrictToAdministrators(host.files(), host.identity(), windowsFamily,
                                            file.string());
      },
      error);
  if (code != dw::kSettingsWritten) {
    std::cerr << "dwAgent: /SETTINGS: " << error << "\n";
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef DW_AGENT_TEXT_DOMAIN
  textdomain("dwagent");
#endif
  const auto word = argc > 1 ? dw::toUpper(argv[1]) : std::string();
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
  if (word == "/SETTINGS") {
    const std::vector<std::string> words(argv + 2, argv + argc);
    return runSettingsSwitch(h, program, words);
  }
  if (word == "/INSTALL9X") {
    dw::Install9x(h.files(), h.serviceControl(), h.processes(), dw::GetWindowsFamily(h.system()),
                  program);
  } else if (dw::RunSessionCopyMode(word, h.session(), h.registry())) {
    // The session copy has handed its result over; it never starts the service.
  } else if (!dw::RunServiceSwitch(word, h.serviceControl(), program)) {
    runService(h, program);
  }
  return 0;
}
