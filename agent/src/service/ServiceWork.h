#pragma once

#include <cstdint>

namespace dw {

// The service module's start-up steps and timed events whose work belongs to the task engine,
// the scheme configuration, the jobs, the logon sensor and the power events. All run on the
// message thread but powerEvent, which runs on the thread that delivers the broadcast (the
// machine waits for its answer before it sleeps, and the message thread may be waiting for that
// sleep to end); what it touches is serialised by the objects that hold it.
class ServiceWork {
 public:
  virtual ~ServiceWork() = default;
  // Reads the session times; records a wake when the last action was a full shutdown.
  virtual void restoreSession() = 0;
  // Applies the scheme of the service's current day and loads its tasks.
  virtual void applyCorrectScheme() = 0;
  virtual void loadJobs() = 0;
  virtual void startLogonSensor() = 0;
  // The 10-second task timer and the 60-second day timer (the job check; the service module
  // then checks the day).
  virtual void autoOverrideTimer() = 0;
  virtual void dailyTimer() = 0;
  // The service module moved to a new day: the day's session state is reset and the new day's
  // scheme applied.
  virtual void newDay() = 0;
  virtual void powerEvent(std::uint32_t eventCode) = 0;
  virtual void sessionChange(std::uint32_t eventCode) = 0;
};

}  // namespace dw
