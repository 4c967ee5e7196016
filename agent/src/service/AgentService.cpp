/*
 * Assembles the agent service over one host: finds its paths and Windows family, opens the debug
 * log, builds the scheme services and the power work, joins them in the service work, and hands
 * all of them to the service handler. Members are initialised in declaration order, so every
 * reference and lambda here reaches only members built earlier.
 */
#include "AgentService.h"

#include "HostHelpers.h"
#include "ServiceHelpers.h"
#include "shared/ClockDateTime.h"

namespace dw {

// The day and log lambdas capture this and read day_ and log_ only when called. Both are declared
// before schemes_ and power_, so they exist by the time those objects use them.
AgentService::AgentService(Host& host, const std::string& program, asio::io_context& loop)
    : paths_(AgentPaths::forProgram(host.files(), program, GetAgentDataFolder(host.files()))),
      windowsFamily_(GetWindowsFamily(host.system())),
      log_(AgentLogIdentity(host, paths_), host.clock(),
           [&host, family = windowsFamily_](const std::filesystem::path& file) {
             // Each log file the debug log creates is granted agent access, using the family
             // copied into the lambda.
             GrantAgentAccess(host.files(), host.identity(), family, file.string());
           }),
      schemes_(
          {host.registry(), host.files(), host.identity(), host.session(), host.processes(),
           host.powerProfile()},
          windowsFamily_, paths_.weekFile, program, [this] { return day_.current(); },
          [this](const std::string& line) { log_.WriteToLog(line); }),
      power_({.weekFile = paths_.weekFile,
              .jobsFile = paths_.jobsFile,
              .sessionFile = paths_.hostDataFolder / "Session.ini",
              .actionLog = std::filesystem::path(host.files().windowsDirectory()) / "DWActions.dat",
              .awakeLog = std::filesystem::path(host.files().windowsDirectory()) / "DWAwake.dat",
              .ownProgram = SystemFileName(program),
              .now = [&host] { return LocalDateTimeOf(host.clock().localTime()); },
              .today = [this] { return day_.current(); },
              .log = [this](const std::string& line) { log_.WriteToLog(line); },
              .windowsFamily = windowsFamily_},
             {host.powerControl(), host.powerProfile(), host.identity(), host.session(),
              host.network(), host.files(), host.processes(), schemes_.Idle(),
              schemes_.Impersonations()}),
      work_(power_, schemes_, loop),
      schemeCommands_(power_.withTasks(schemes_.Commands())),
      service_(std::make_unique<TdwAgentServ>(host, paths_, loop, log_, day_, work_,
                                              *schemeCommands_, power_.power(), power_.jobs())) {}

// Runs before any member is destroyed, so the power work's workers end while the scheme services
// and log they use still exist.
AgentService::~AgentService() {
  power_.Shutdown();
}

}  // namespace dw
