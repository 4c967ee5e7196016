// Windows has no message catalogue library: the agent's texts stay English there.
#if __has_include(<libintl.h>)
#include <libintl.h>
#define DW_AGENT_TEXT_DOMAIN 1
#endif

#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "HostHelpers.h"
#include "Install9x.h"
#include "PowerWork.h"
#include "SchemeServiceWork.h"
#include "SchemeServices.h"
#include "ServiceHelpers.h"
#include "ServiceSwitches.h"
#include "SettingsSwitch.h"
#include "platform/TextCase.h"
#include "shared/ClockDateTime.h"
#include "srvmain.h"
#include "uIdler.h"

namespace {

int runService(dw::Host& host, const std::string& program) {
  const auto paths =
      dw::AgentPaths::forProgram(host.files(), program, dw::GetAgentDataFolder(host.files()));
  const int windowsFamily = dw::GetWindowsFamily(host.system());
  // The message loop and the debug log come first: every area below runs timers on the loop and
  // writes the log, so they must go before these do.
  asio::io_context loop;
  dw::DebugLog log(dw::AgentLogIdentity(host, paths), host.clock(),
                   [&host, windowsFamily](const std::filesystem::path& file) {
                     dw::GrantAgentAccess(host.files(), host.identity(), windowsFamily,
                                          file.string());
                   });
  const dw::LogCallback toLog = [&log](const std::string& line) { log.WriteToLog(line); };
  dw::ServiceDay day;
  const auto today = [&day] { return day.current(); };
  dw::SchemeServices schemes({host.registry(), host.files(), host.identity(), host.session(),
                              host.processes(), host.powerProfile()},
                             windowsFamily, paths.weekFile, program, today, toLog);
  dw::AgentPowerWork power(
      {.weekFile = paths.weekFile,
       .jobsFile = paths.jobsFile,
       .sessionFile = paths.hostDataFolder / "Session.ini",
       .actionLog = std::filesystem::path(host.files().windowsDirectory()) / "DWActions.dat",
       .awakeLog = std::filesystem::path(host.files().windowsDirectory()) / "DWAwake.dat",
       .ownProgram = dw::SystemFileName(program),
       .now = [&host] { return dw::LocalDateTimeOf(host.clock().localTime()); },
       .today = today,
       .log = toLog,
       .windowsFamily = windowsFamily},
      {host.powerControl(), host.powerProfile(), host.identity(), host.session(), host.network(),
       host.files(), host.processes(), schemes.Idle(), schemes.Impersonations()});
  dw::SchemeServiceWork work(power, schemes, loop);
  const auto schemeCommands = power.withTasks(schemes.Commands());
  dw::TdwAgentServ service(host, paths, loop, log, day, work, *schemeCommands, power.power(),
                           power.jobs());
  const auto result = host.serviceFramework().run(dw::kAgentServiceName, service);
  power.Shutdown();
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
