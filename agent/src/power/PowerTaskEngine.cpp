/*
 * Runs today's power tasks on a timer. LoadDailyTasks fills the task list from the weekly scheme
 * file and picks the repeating task already in force. Each CheckTasks pass finds due tasks under
 * the mutex, then, without holding it, checks the user's idle time and carries out a shutdown,
 * hibernate or suspend. The session times (last resume, last override) hold tasks off for a few
 * minutes after a wake or an action, and they are saved to the session file on every change. Every
 * action goes into the action log first, and the shutdown marker and the ownSleeps_ counter let
 * Start and SuspendAnnounced tell the agent's own actions from the system's.
 */
#include "PowerTaskEngine.h"

#include <exception>
#include <string>

#include "shared/IniFile.h"
#include "shared/uPowerSchemes.h"

namespace dw {
namespace {

// DateTime counts in days, so one minute is 1/1440 of a day; the two graces are 2 and 5 of these
// minutes.
constexpr DateTime kMinute = 1.0 / (24 * 60);
constexpr DateTime kResumeGrace = 2 * kMinute;
constexpr DateTime kOverrideGrace = 5 * kMinute;
// Tasks of this type are skipped both as timed tasks and as candidates for the repeating task.
constexpr std::uint8_t kWakeEventType = 3;

// Only the day's name and tasks matter here, not the Windows settings a scheme falls back on.
class NoActivePolicy : public ActivePolicySource {
 public:
  // Returning none makes the scheme load only the day's name and tasks.
  std::optional<PowerPolicy> readActivePolicy() override { return std::nullopt; }
};

}  // namespace

PowerTaskEngine::PowerTaskEngine(Collaborators collaborators) : c_(std::move(collaborators)) {}

void PowerTaskEngine::Start() {
  {
    const std::lock_guard lock(mutex_);
    times_ = {};
    times_ = c_.session.LoadTimes();
  }
  // The marker is set just before an agent-ordered shutdown. Finding it at start records the
  // matching wake-up, and clearing it keeps a later ordinary restart from recording another.
  if (c_.session.ShutdownMarker()) {
    c_.log("--  Resarting after a full shutdown --");
    RecordAction(kActionWakeUp);
    c_.session.SetShutdownMarker(false);
  }
}

bool PowerTaskEngine::LoadDailyTasks() {
  const std::lock_guard lock(mutex_);
  c_.log("Loading Daily Tasks");
  // These are cleared before the file is read, so a missing file leaves no tasks and no repeating
  // task, while taskTimerEnabled_ keeps its last value.
  currentRepeating_ = -1;
  tasks_.Clear();
  IniFile week;
  if (!week.loadFromFile(c_.weekFile)) {
    return false;
  }
  const int today = c_.today();
  c_.log("Loading daily tasks for: " + std::string(EnglishDayName(today)));
  TPowerScheme scheme;
  NoActivePolicy settingsNotNeeded;
  scheme.LoadDayFromWeek(week.lines(), today, settingsNotNeeded);
  if (!scheme.Name().empty()) {
    c_.log("Daily tasks loaded from scheme: '" + scheme.Name() + "'");
    tasks_.CopyFrom(&scheme.Tasks());
  } else {
    c_.log("No scheme for today - no daily tasks to load");
  }
  // An empty day turns the timer off, so AutoOverrideTimerTimer skips CheckTasks entirely.
  if (tasks_.Count() == 0) {
    taskTimerEnabled_ = false;
  } else {
    findInitialRepeatingTask();
    taskTimerEnabled_ = true;
  }
  c_.log("Completed Loading Daily Tasks");
  return true;
}

void PowerTaskEngine::findInitialRepeatingTask() {
  c_.log("Checking for an initial repeating task");
  const auto calendar = decodeDateTime(c_.now()).value_or(CalendarDateTime{});
  // This is the number of minutes since midnight, compared with each task's offset; at 14:30 it is
  // 870.
  const int minutes = calendar.hour * 60 + calendar.minute;
  currentRepeating_ = -1;
  for (int i = 0; i < tasks_.Count(); ++i) {
    const auto& task = *tasks_.Item(i);
    // The last repeating, non-wake task in list order whose offset has already passed wins. With
    // offsets 600 and 840 in that order at 14:30, index 1 is chosen.
    if (task.TaskType() != kWakeEventType && task.Repeat() && task.Offset() < minutes) {
      currentRepeating_ = i;
    }
  }
  if (currentRepeating_ >= 0) {
    c_.log("   Initial repeating task activates after: " +
           LongTimeText(tasks_.Item(currentRepeating_)->Time()));
  } else {
    c_.log("   No initial repeating task");
  }
  c_.log("Initial Repeating Task Check completed");
}

void PowerTaskEngine::AutoOverrideTimerTimer() {
  {
    const std::lock_guard lock(mutex_);
    // Only the flag is read under the lock; CheckTasks takes the lock itself for each step.
    if (!taskTimerEnabled_) {
      return;
    }
  }
  CheckTasks();
}

// Which task is due is decided under the lock; the idle check and the power action run without
// it, since both may block (the session copy; the sleep until the wake) while the resume
// broadcast and the scheme commands need the engine.
void PowerTaskEngine::CheckTasks() {
  c_.log(">>>>>>>>>>>>");
  c_.log("Checking tasks");
  try {
    bool timedTaskChecked = false;
    // The lock is taken afresh and the count re-read for each index, because a scheme command may
    // reload the list between two tasks while an action runs unlocked.
    for (int i = 0;; ++i) {
      std::optional<TaskAction> due;
      {
        const std::lock_guard lock(mutex_);
        if (i >= tasks_.Count()) {
          break;
        }
        const auto& task = *tasks_.Item(i);
        const auto now = c_.now();
        c_.log("   Checking task: " + std::to_string(i + 1));
        c_.log("   Time now is: " + LongTimeText(now));
        c_.log("   Task activates at: " + LongTimeText(task.Time()));
        if (task.TaskType() == kWakeEventType) {
          c_.log("   Task is a wake event - skipping");
          // continue leaves the locked scope, so the lock is released before the next index.
          continue;
        }
        if (task.IsTaskDue(now)) {
          // A due task that repeats becomes the repeating task in force; one that does not repeat
          // clears it, so an earlier repeating task stops applying.
          currentRepeating_ = task.Repeat() ? i : -1;
          c_.log("   Checking Timed task..");
          // The task's type, idle minutes and time are copied out so the action can run after the
          // lock is released, even if the list changes meanwhile.
          due = actionOf(task);
        }
      }
      if (due) {
        performTaskIfIdle(*due);
        timedTaskChecked = true;
      }
    }
    std::optional<TaskAction> repeating;
    {
      const std::lock_guard lock(mutex_);
      // The repeating task runs only on ticks where no timed task came due, so it never runs in
      // the same tick as a due one.
      if (!timedTaskChecked && currentRepeating_ >= 0) {
        c_.log("   Checking repeating task..");
        repeating = actionOf(*tasks_.Item(currentRepeating_));
      }
    }
    if (repeating) {
      performTaskIfIdle(*repeating);
    }
  } catch (const std::exception& error) {
    c_.log(std::string("Error checking tasks: ") + error.what());
  }
  c_.log("Tasks checked");
  c_.log(">>>>>>>>>>>>");
}

PowerTaskEngine::TaskAction PowerTaskEngine::actionOf(const TSchemeTask& task) {
  return {task.TaskType(), task.Idle(), task.Time()};
}

bool PowerTaskEngine::isIdleEnough(std::int32_t idleMinutes, std::uint32_t& idleSeconds) {
  idleSeconds = 0;
  // A task with no idle requirement runs regardless of idle-time support and of the grace periods,
  // and it reports 0 idle seconds.
  if (idleMinutes <= 0) {
    return true;
  }
  if (!c_.idleTimeSupported) {
    c_.log(
        "   Operating system does not support user idle time functions - cannot determine idle "
        "time so cancelling task");
    return false;
  }
  // Idle time is queried before the lock is taken, because the query may block on the user's
  // session.
  idleSeconds = c_.idle.GetUserIdleSeconds();
  // Both sides are widened to 64 bits so the minutes-to-seconds product cannot overflow; a
  // 10-minute task needs 600 seconds.
  if (static_cast<std::int64_t>(idleSeconds) < static_cast<std::int64_t>(idleMinutes) * 60) {
    return false;
  }
  const auto now = c_.now();
  const std::lock_guard lock(mutex_);
  // Even when the user is idle enough, a task waits 2 minutes after the last resume and 5 minutes
  // after the last action; after a resume at 08:00, nothing runs before 08:02.
  return !(times_.lastResume + kResumeGrace > now) && !(times_.lastOverride + kOverrideGrace > now);
}

void PowerTaskEngine::performTaskIfIdle(const TaskAction& task) {
  std::uint32_t idleSeconds = 0;
  if (!isIdleEnough(task.idle, idleSeconds)) {
    c_.log("  PC is not idle enough or has just resumed");
    c_.log("     PC is " + std::to_string(idleSeconds) + " seconds idle.");
    c_.log("     Task requires PC to be: " +
           std::to_string(static_cast<std::int64_t>(task.idle) * 60) + " seconds idle");
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    // Stamped and saved before the action, so the 5-minute override grace holds off the following
    // 10-second ticks, including the repeating task. Being in the session file, it also survives a
    // restart.
    times_.lastOverride = c_.now();
    saveSessionTimes();
  }
  // Type 0 is a shutdown and 1 a hibernate; any other type is logged as a suspend here, although
  // performPowerTask acts only on 2.
  const char* what = task.type == 0   ? "   Power task: Shutting down after: "
                     : task.type == 1 ? "   Power task: Hibernating after: "
                                      : "   Power task: Suspending after: ";
  c_.log(what + LongTimeText(task.time) +
         " - User has been idle for : " + std::to_string(idleSeconds) + " seconds");
  // The idle timers are reset before the action, so the machine counts as just used again.
  c_.idle.ResetIdleTimers();
  performPowerTask(task);
}

void PowerTaskEngine::performPowerTask(const TaskAction& task) {
  c_.log("     Enabling Shutdown Privileges");
  c_.power.EnableShutdownPrivilege();
  switch (task.type) {
    case 0: {
      // The record and then the marker are both written before PowerOff, because nothing after a
      // successful power-off is sure to run; Start uses the marker to record the wake-up.
      RecordAction(kActionShutdown);
      c_.log("     Initiating System shutdown");
      SetShutdownMarker();
      if (const auto error = c_.power.PowerOff()) {
        c_.log("     There was an error shutting down the PC: " + *error);
      } else {
        c_.log("     System shutdown Initiated ok");
      }
      break;
    }
    case 1:
      RecordAction(kActionHibernate);
      // Going through SleepAfterRecording keeps the suspend announcement from adding an automatic
      // record for this sleep; the call returns only after the wake or a refusal.
      if (const auto error = SleepAfterRecording(true)) {
        c_.log("Auto - Hibernate failed: " + *error);
      }
      break;
    case 2:
      RecordAction(kActionSuspend);
      if (const auto error = SleepAfterRecording(false)) {
        c_.log("Auto Suspend failed: " + *error);
      }
      break;
    default:
      c_.log("Unknown Task Type: " + std::to_string(task.type));
      break;
  }
}

void PowerTaskEngine::NewDay() {
  const std::lock_guard lock(mutex_);
  // Clearing the last override lets the new day's first task run without waiting out yesterday's
  // 5-minute grace.
  times_.lastOverride = 0;
  saveSessionTimes();
  c_.log("New day: " + std::string(EnglishDayName(c_.today())));
}

void PowerTaskEngine::ResumeDetected() {
  // The wake-up is recorded before the lock is taken, since RecordAction does not lock; the resume
  // time set below starts the 2-minute grace.
  RecordAction(kActionWakeUp);
  const std::lock_guard lock(mutex_);
  times_.lastResume = c_.now();
  saveSessionTimes();
}

void PowerTaskEngine::ResetSessionTimes() {
  const std::lock_guard lock(mutex_);
  times_ = {};
  saveSessionTimes();
}

void PowerTaskEngine::saveSessionTimes() {
  // Every caller here holds the lock, so the two times are saved as a consistent pair.
  c_.session.SaveTimes(times_);
}

void PowerTaskEngine::SetShutdownMarker() {
  c_.session.SetShutdownMarker(true);
}

void PowerTaskEngine::RecordAction(std::uint8_t code) {
  // A failed append is logged with the file path and otherwise ignored, and the action itself
  // still goes ahead.
  if (!c_.actions.Append(code, c_.now())) {
    c_.log("Could not write to the action log: " + c_.actions.path().string());
  }
}

std::optional<std::string> PowerTaskEngine::SleepAfterRecording(bool hibernate) {
  // The counter stays above zero for the whole blocking call, during which the suspend broadcast
  // arrives on another thread; it is atomic because that thread reads it without the lock.
  ++ownSleeps_;
  auto error = c_.power.SetSuspendState(hibernate);
  --ownSleeps_;
  return error;
}

void PowerTaskEngine::SuspendAnnounced() {
  // Zero means the system, not the agent, started this suspend.
  if (ownSleeps_ == 0) {
    RecordAction(kActionAutoSuspend);
  }
}

DateTime PowerTaskEngine::LastOverride() const {
  const std::lock_guard lock(mutex_);
  return times_.lastOverride;
}

DateTime PowerTaskEngine::LastResume() const {
  const std::lock_guard lock(mutex_);
  return times_.lastResume;
}

int PowerTaskEngine::TaskCount() const {
  const std::lock_guard lock(mutex_);
  return tasks_.Count();
}

bool PowerTaskEngine::TaskTimerEnabled() const {
  const std::lock_guard lock(mutex_);
  return taskTimerEnabled_;
}

int PowerTaskEngine::CurrentRepeatingTask() const {
  const std::lock_guard lock(mutex_);
  return currentRepeating_;
}

}  // namespace dw
