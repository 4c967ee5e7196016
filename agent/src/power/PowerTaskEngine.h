#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "PowerRoles.h"
#include "SessionFile.h"
#include "shared/LogCallback.h"
#include "shared/PowerActions.h"
#include "shared/uSchemeTasks.h"

namespace dw {

// The power task engine: carries out today's power tasks (shut down, hibernate, suspend) at their
// minute once the user has been idle long enough, keeps a repeating task in force for the rest of
// the day, and records every action in the action log. The timer ticks, the start-up steps and
// the scheme commands of the connections arrive on the service's message thread; resumes and
// suspend announcements on the thread that delivers the power broadcast. One lock serialises
// them, and no call holds it while it waits for the user's session or for the machine.
class PowerTaskEngine {
 public:
  struct Collaborators {
    std::filesystem::path weekFile;  // the weekly scheme file
    DateTimeClock now;
    // The service's current day (1 = Monday ... 7 = Sunday), whose tasks are loaded.
    std::function<int()> today;
    LogCallback log;
    UserIdle& idle;
    MachinePower& power;
    TActionLogFileWriter& actions;
    SessionFile& session;
    // False on systems without user idle time: tasks that need idle time never run there.
    bool idleTimeSupported = true;
  };

  explicit PowerTaskEngine(Collaborators collaborators);

  // The engine's part of the service start-up: the session times and the power-on after a
  // shutdown the agent ordered. Today's tasks come with the scheme applied next.
  void Start();

  // Today's tasks from the weekly scheme file; true when the file was read. Turns the task timer
  // on when there are tasks, off when the day has none, and leaves it when there is no file.
  bool LoadDailyTasks();
  // One tick of the 10-second task timer: the task check while the timer is on.
  void AutoOverrideTimerTimer();
  // The task check itself.
  void CheckTasks();
  // The service moved to a new day: Last Override is 0 again (the caller then applies the new
  // day's scheme).
  void NewDay();

  // A resume from suspend or hibernation: completes the last action record and holds off tasks
  // for a while.
  void ResumeDetected();
  // Both session times to 0 and saved (a new week of schemes arrived).
  void ResetSessionTimes();
  void SetShutdownMarker();
  // Appends a record with this code and the current date-time; a failure is logged and ignored.
  void RecordAction(std::uint8_t code);
  // Asks the machine to suspend or hibernate on the agent's own account, once the request's
  // action is recorded; returns after the wake, with the error text when the machine refused.
  std::optional<std::string> SleepAfterRecording(bool hibernate);
  // The system announces that it is suspending: an automatic suspend is recorded, unless the
  // agent asked for this sleep itself and has recorded it already. One sleep is one record,
  // the one the wake completes.
  void SuspendAnnounced();

  // Test and status views.
  [[nodiscard]] DateTime LastOverride() const;
  [[nodiscard]] DateTime LastResume() const;
  [[nodiscard]] int TaskCount() const;
  // The position of the repeating task in force in today's list; -1 for none.
  [[nodiscard]] int CurrentRepeatingTask() const;
  [[nodiscard]] bool TaskTimerEnabled() const;

 private:
  // What carrying out a task needs, taken from the list under the lock.
  struct TaskAction {
    std::uint8_t type = 0;
    std::int32_t idle = 0;
    DateTime time = 0;
  };

  [[nodiscard]] static TaskAction actionOf(const TSchemeTask& task);
  void findInitialRepeatingTask();
  void performTaskIfIdle(const TaskAction& task);
  [[nodiscard]] bool isIdleEnough(std::int32_t idleMinutes, std::uint32_t& idleSeconds);
  void performPowerTask(const TaskAction& task);
  void saveSessionTimes();

  Collaborators c_;
  mutable std::mutex mutex_;
  TSchemeTasks tasks_;
  int currentRepeating_ = -1;
  bool taskTimerEnabled_ = true;
  SessionFile::Times times_;
  // The agent's own sleep requests under way; the announcement comes on another thread while
  // the requesting one waits.
  std::atomic<int> ownSleeps_{0};
};

}  // namespace dw
