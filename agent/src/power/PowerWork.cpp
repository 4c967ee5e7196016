/*
 * Builds the power task engine, the power events and the maintenance jobs on the platform roles,
 * and forwards the service module's start-up steps, timers and power broadcasts to them. All the
 * parts live in one heap Parts object whose members reference each other, so they are built in
 * declaration order and share one clock and one log. The scheme commands are wrapped so that
 * changing or activating a scheme reloads the engine's tasks.
 */
#include "PowerWork.h"

#include "MaintenanceJobs.h"
#include "PlatformPower.h"
#include "PowerEvents.h"
#include "PowerTaskEngine.h"
#include "shared/WindowsFamily.h"

namespace dw {
namespace {

// The scheme commands, with the task engine told of a new week and of an activation.
class TaskSchemeCommands : public SchemeCommands {
 public:
  TaskSchemeCommands(SchemeCommands& schemes, PowerTaskEngine& engine)
      : schemes_(schemes), engine_(engine) {}

  SchemeName activeSchemeInfo() override { return schemes_.activeSchemeInfo(); }
  // The session times are cleared before the new week is written, and the tasks are reloaded
  // afterwards. The reload therefore reads the new file, and no old override or resume grace
  // carries over.
  void configureScheme(const std::vector<std::string>& weekFile) override {
    engine_.ResetSessionTimes();
    schemes_.configureScheme(weekFile);
    engine_.LoadDailyTasks();
  }
  std::string activateScheme() override {
    auto reply = schemes_.activateScheme();
    // Reloaded after the activation so today's tasks follow the scheme just made active.
    engine_.LoadDailyTasks();
    return reply;
  }
  std::vector<SchemeName> schemeNames(bool loggedOnUser) override {
    return schemes_.schemeNames(loggedOnUser);
  }
  std::optional<std::vector<std::string>> schemeSettings(std::string_view name) override {
    return schemes_.schemeSettings(name);
  }

 private:
  SchemeCommands& schemes_;
  PowerTaskEngine& engine_;
};

// Together with IsWindows9x this sets the flags in Parts. Idle time is used only outside Windows
// 9x and NT 4 or older, and power-state queries on all systems but Windows 95 and NT 4 or older.
bool isNt4OrOlder(int family) {
  return family == kWinNT4 || family == kWin32s;
}

}  // namespace

struct AgentPowerWork::Parts {
  // Members are initialised in their declaration order, which the references need. machinePower,
  // actions and session come before engine, engine before events, log before the runner's
  // callback, and runner before defrag.
  Parts(PowerWorkSetup setup, PowerWorkPlatform platform)
      : log(std::move(setup.log)),
        now(std::move(setup.now)),
        machinePower(platform.powerControl, platform.identity),
        powerInfo(platform.powerProfile, platform.network),
        defragMachine(platform.powerControl, platform.files),
        actions(setup.actionLog, now),
        session(setup.sessionFile, log),
        engine({.weekFile = setup.weekFile,
                .now = now,
                .today = std::move(setup.today),
                .log = log,
                .idle = platform.idle,
                .power = machinePower,
                .actions = actions,
                .session = session,
                .idleTimeSupported =
                    !IsWindows9x(setup.windowsFamily) && !isNt4OrOlder(setup.windowsFamily)}),
        events({.log = log,
                .engine = engine,
                .power = machinePower,
                .info = powerInfo,
                .actions = actions,
                .powerStateQueryable =
                    setup.windowsFamily != kWin95 && !isNt4OrOlder(setup.windowsFamily),
                .network = &platform.network}),
        runner(platform.processes,
               [this](std::string_view text) { log("Defrag: " + std::string(text)); }),
        defrag(defragMachine, runner, log, IsWindows9x(setup.windowsFamily)),
        jobs({.log = log,
              .now = now,
              .jobsFile = setup.jobsFile,
              .session = session,
              .defrag = defrag}) {}

  LogCallback log;
  DateTimeClock now;
  PlatformMachinePower machinePower;
  PlatformPowerInfo powerInfo;
  PlatformDefragMachine defragMachine;
  TActionLogFileWriter actions;
  SessionFile session;
  // Declared after the roles it references and before events, which holds a reference to it.
  PowerTaskEngine engine;
  PowerEvents events;
  PlatformProgramRunner runner;
  TDefragThread defrag;
  MaintenanceJobs jobs;
};

// Parts is kept on the heap, so the members' references to each other and the runner's captured
// this all point at one object.
AgentPowerWork::AgentPowerWork(PowerWorkSetup setup, PowerWorkPlatform platform)
    : parts_(std::make_unique<Parts>(std::move(setup), platform)) {}

AgentPowerWork::~AgentPowerWork() = default;

PowerCommands& AgentPowerWork::power() {
  return parts_->events;
}

JobCommands& AgentPowerWork::jobs() {
  return parts_->jobs;
}

std::unique_ptr<SchemeCommands> AgentPowerWork::withTasks(SchemeCommands& schemes) {
  // The wrapper keeps references to the given commands and to this engine, so both must outlive
  // it.
  return std::make_unique<TaskSchemeCommands>(schemes, parts_->engine);
}

void AgentPowerWork::Shutdown() {
  // Only the defrag worker is ended here; nothing else is stopped.
  parts_->defrag.Terminate();
}

void AgentPowerWork::restoreSession() {
  parts_->engine.Start();
}

void AgentPowerWork::applyCorrectScheme() {
  // The scheme itself is applied by the scheme configuration; here today's tasks follow it.
  parts_->engine.LoadDailyTasks();
}

void AgentPowerWork::loadJobs() {
  parts_->jobs.LoadJobs();
}

void AgentPowerWork::autoOverrideTimer() {
  parts_->engine.AutoOverrideTimerTimer();
}

void AgentPowerWork::dailyTimer() {
  parts_->jobs.CheckJobs();
}

void AgentPowerWork::newDay() {
  parts_->engine.NewDay();
}

void AgentPowerWork::powerEvent(std::uint32_t eventCode) {
  // The broadcast's answer is dropped, since PowerBroadcast grants every code anyway.
  parts_->events.PowerBroadcast(eventCode);
}

}  // namespace dw
