/*
 * Builds the power pieces that PowerBench.cpp drives: an action log on disk, the EVENTS command
 * over it, and a task engine whose timer tick is timed in CPU time. Rig wires a PowerTaskEngine to
 * a StillMachine whose power calls do nothing, to a file-backed action log and to a session file.
 * All of them read the time through lambdas that return Rig::now, so a caller moves the clock by
 * assigning now. EventsCommands puts a Rig behind PowerEvents. Only suspendState, macAddress and
 * events reach it; the other commands are stubs.
 */
#include "PowerBenchParts.h"

#include <ctime>

#include "PowerEvents.h"
#include "PowerTaskEngine.h"
#include "shared/AtomicFile.h"

namespace dw::bench {
namespace {

constexpr DateTime kMonday = 46370;  // 14 December 2026

class StillMachine : public MachinePower, public MachinePowerInfo, public UserIdle {
 public:
  void EnableShutdownPrivilege() override {}
  std::optional<std::string> PowerOff() override { return std::nullopt; }
  std::optional<std::string> Shutdown() override { return std::nullopt; }
  std::optional<std::string> SetSuspendState(bool) override { return std::nullopt; }
  ExecutionState SystemExecutionState() override { return {0, ""}; }
  bool CanSleep() override { return true; }
  std::vector<std::array<std::uint8_t, 6>> MacAddresses() override { return {}; }
  std::uint32_t GetUserIdleSeconds() override { return 0; }
  void ResetIdleTimers() override {}
};

// The engine and its collaborators, with the debug log off.
struct Rig {
  // Members are built in declaration order: now, machine, actions, session, engine. The engine
  // comes last because it holds references to the others. The lambdas capture this and read now at
  // each call.
  explicit Rig(const std::filesystem::path& folder)
      : actions(folder / kActionLogFileName, [this] { return now; }),
        session(folder / "Session.ini"),
        engine({.weekFile = folder / "dwAgent.sch",
                .now = [this] { return now; },
                .log = [](std::string_view) {},
                .idle = machine,
                .power = machine,
                .actions = actions,
                .session = session}) {}

  // DateTime counts days, so + 0.5 is noon.
  DateTime now = kMonday + 0.5;
  StillMachine machine;
  TActionLogFileWriter actions;
  SessionFile session;
  PowerTaskEngine engine;
};

class EventsCommands : public PowerCommands {
 public:
  // rig_ is declared before events_, so the references handed to PowerEvents point at an
  // already-built rig.
  explicit EventsCommands(const std::filesystem::path& folder)
      : rig_(folder),
        events_({.log = [](std::string_view) {},
                 .engine = rig_.engine,
                 .power = rig_.machine,
                 .info = rig_.machine,
                 .actions = rig_.actions}) {}

  SuspendStateInfo suspendState() override { return events_.suspendState(); }
  std::optional<std::string> macAddress() override { return events_.macAddress(); }
  void powerOff() override {}
  void hibernate() override {}
  std::optional<std::string> events(std::string_view since) override {
    return events_.events(since);
  }
  void clearEvents() override {}
  std::string wake(std::string_view) override { return "OK"; }

 private:
  Rig rig_;
  PowerEvents events_;
};

// CPU time of the whole process, all threads, in microseconds, not wall time.
double processCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

}  // namespace

std::uintmax_t WriteActionLog(const std::filesystem::path& file, int records) {
  TActionLogStreamWriter log;
  for (int i = 0; i < records; ++i) {
    // Records are 0.1 day apart and end just before kMonday. With 100,000 records the first is
    // 10,000 days earlier and the last 0.1 day earlier. Each wake follows its suspend by 0.01 day,
    // or 14.4 minutes.
    const DateTime at = kMonday - records / 10.0 + i / 10.0;
    log.Append(kActionSuspend, at);
    log.Append(kActionWakeUp, at + 0.01);
  }
  const auto& bytes = log.bytes();
  (void)writeFileAtomically(
      file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // The in-memory size is returned even if the write failed; callers compare replies against it.
  return bytes.size();
}

std::unique_ptr<PowerCommands> MakeEventsCommands(const std::filesystem::path& folder) {
  return std::make_unique<EventsCommands>(folder);
}

double TaskTickMicroseconds(const std::filesystem::path& folder, int tasks, int ticks) {
  IniFile week;
  week.writeString("1", "Name", "Busy day");
  TSchemeTasks list;
  for (int i = 0; i < tasks; ++i) {
    auto& task = list.AddTask();
    // Types cycle 0 to 3, offsets step by 29 minutes, and every third task repeats.
    task.SetTaskType(static_cast<std::uint8_t>(i % 4));
    task.SetOffset((i * 29) % TSchemeTask::kMinutesPerDay);
    task.SetIdle(30);
    task.SetRepeat(i % 3 == 0);
  }
  list.SaveToIni(week, "1 Tasks");
  (void)week.saveToFile(folder / "dwAgent.sch");
  Rig rig(folder);
  rig.now = kMonday + 0.5 + 30.0 / 86400;  // 12:00:30, no task's minute
  // Start and load before the clock is read, so setup is not measured.
  rig.engine.Start();
  rig.engine.LoadDailyTasks();
  const double start = processCpuMicroseconds();
  for (int i = 0; i < ticks; ++i) {
    rig.engine.AutoOverrideTimerTimer();
  }
  // The mean CPU time per tick, not a median.
  return (processCpuMicroseconds() - start) / ticks;
}

}  // namespace dw::bench
