#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "CommandRoles.h"
#include "PowerRoles.h"
#include "ServiceWork.h"
#include "UserSessions.h"
#include "platform/Files.h"
#include "platform/Network.h"
#include "platform/Power.h"
#include "platform/Processes.h"
#include "platform/Sessions.h"
#include "shared/LogCallback.h"

namespace dw {

// Where the power areas keep their files, and what they take from the service module.
struct PowerWorkSetup {
  std::filesystem::path weekFile;     // the weekly scheme file
  std::filesystem::path jobsFile;     // the jobs file
  std::filesystem::path sessionFile;  // Session.ini in the data folder
  std::filesystem::path actionLog;    // DWActions.dat in the Windows folder
  std::filesystem::path awakeLog;     // DWAwake.dat beside it
  std::string ownProgram;             // the agent's program file name
  // The local date-time in its stored form (days since 1899-12-30).
  std::function<double()> now;
  // The service's current day (1 = Monday ... 7 = Sunday).
  std::function<int()> today;
  LogCallback log;
  int windowsFamily = 0;
};

// The areas of the platform the power work reaches.
struct PowerWorkPlatform {
  PowerControl& powerControl;
  PowerProfile& powerProfile;
  Identity& identity;
  InteractiveSession& session;
  Network& network;
  Files& files;
  ProcessLauncher& processes;
  UserIdle& idle;  // the logged-on user's idle time
  ImpersonationFactory& impersonations;
};

// The task engine, the power events and the maintenance jobs, assembled on the platform: the
// service module's start-up steps and timers that belong to them, the power and job commands,
// and the scheme commands' effect on today's tasks.
class AgentPowerWork : public ServiceWork {
 public:
  AgentPowerWork(PowerWorkSetup setup, PowerWorkPlatform platform);
  ~AgentPowerWork() override;

  [[nodiscard]] PowerCommands& power();
  [[nodiscard]] JobCommands& jobs();
  // Wraps the scheme commands so that a new week clears the session times and reloads today's
  // tasks, and an activation reloads them.
  [[nodiscard]] std::unique_ptr<SchemeCommands> withTasks(SchemeCommands& schemes);
  // Ends the defrag worker once its running program is done; after this nothing logs any more.
  void Shutdown();

  void restoreSession() override;
  void applyCorrectScheme() override;
  void loadJobs() override;
  void startLogonSensor() override {}
  void autoOverrideTimer() override;
  void dailyTimer() override;
  void newDay() override;
  void powerEvent(std::uint32_t eventCode) override;
  void sessionChange(std::uint32_t) override {}

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace dw
