#pragma once

#include "PowerRoles.h"
#include "UserSessions.h"
#include "platform/Files.h"
#include "platform/Network.h"
#include "platform/Power.h"
#include "platform/Processes.h"
#include "platform/Sessions.h"
#include "shared/LogCallback.h"
#include "uDefrag.h"

namespace dw {

// The power roles answered by the platform.

class PlatformMachinePower : public MachinePower {
 public:
  PlatformMachinePower(PowerControl& control, Identity& identity);

  void EnableShutdownPrivilege() override;
  std::optional<std::string> PowerOff() override;
  std::optional<std::string> Shutdown() override;
  std::optional<std::string> SetSuspendState(bool hibernate) override;

 private:
  PowerControl& control_;
  Identity& identity_;
};

class PlatformPowerInfo : public MachinePowerInfo {
 public:
  PlatformPowerInfo(PowerProfile& profile, Network& network);

  ExecutionState SystemExecutionState() override;
  bool CanSleep() override;
  std::vector<std::array<std::uint8_t, 6>> MacAddresses() override;

 private:
  PowerProfile& profile_;
  Network& network_;
};

class PlatformDefragMachine : public DefragMachine {
 public:
  PlatformDefragMachine(PowerControl& control, Files& files);

  StateChange SetThreadExecutionState(std::uint32_t flags) override;
  std::filesystem::path SystemDirectory() override;
  std::vector<char> FixedDrives() override;

 private:
  PowerControl& control_;
  Files& files_;
};

// The scheme in force is the logged-on user's (the system account's with nobody logged on), read
// as that user.
class PlatformAwakeSources : public AwakeSources {
 public:
  PlatformAwakeSources(PowerProfile& profile, InteractiveSession& session,
                       ImpersonationFactory& impersonations);

  std::optional<std::uint32_t> IdleSleepSeconds() override;
  std::vector<PowerRequest> PowerRequests() override;
  std::vector<OtherSession> OtherSessions() override;

 private:
  PowerProfile& profile_;
  InteractiveSession& session_;
  ImpersonationFactory& impersonations_;
};

// Starts the program as the agent itself; progress and failures go to the log as "RunAs: " lines.
class PlatformProgramRunner : public ProgramRunner {
 public:
  PlatformProgramRunner(ProcessLauncher& launcher, LogCallback log);

  std::optional<std::string> Start(const std::filesystem::path& program,
                                   const std::string& parameters) override;
  void WaitForExit() override;

 private:
  ProcessLauncher& launcher_;
  LogCallback log_;
  std::unique_ptr<Process> process_;
};

}  // namespace dw
