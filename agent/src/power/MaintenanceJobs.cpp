/*
 * Decides when maintenance jobs are due and runs them. Frequencies come from the jobs file and
 * last-run times from the session file. The minute check marks each due job as performed and saves
 * the times. One mutex guards the job list: the public methods take it, and the private loadJobs
 * and saveJobTimes expect it held. DEFRAG wakes the defrag worker directly, and CONFIGJOBS stores
 * the new file and reloads the list.
 */
#include "MaintenanceJobs.h"

#include "ReceivedFiles.h"
#include "shared/IniFile.h"

namespace dw {
namespace {

constexpr const char* kDashLine = "-----------------------";

CalendarDateTime calendarOf(DateTime value) {
  return decodeDateTime(value).value_or(CalendarDateTime{});
}

}  // namespace

int WeekOfMonth(DateTime value) {
  const int day = dayOfWeek(value);
  // A day of the week of 0 marks a value that cannot be used.
  if (day == 0) {
    return 0;
  }
  // Steps to the Thursday of the value's week, with Monday as day 1. For example, a Saturday (6)
  // goes back 5 days to Monday, then forward 3 to Thursday. If that Thursday is the 9th, the week
  // is (9-1)/7+1 = 2.
  const auto thursday = decodeDateTime(dateOf(value) - (day - 1) + 3);
  return thursday ? (thursday->day - 1) / 7 + 1 : 0;
}

bool IsJobDue(std::uint8_t frequency, DateTime lastPerformed, DateTime now) {
  if (!decodeDateTime(lastPerformed)) {
    // A last run that cannot be decoded is treated as never run (0).
    lastPerformed = 0;
  }
  switch (frequency) {
    case kJobDaily:
      // Only the weekday is compared, so a job last run on the same weekday a week ago is not due.
      return dayOfWeek(lastPerformed) != dayOfWeek(now);
    case kJobWeekly:
      // Likewise, the same week number in another month counts as not due.
      return WeekOfMonth(lastPerformed) != WeekOfMonth(now);
    case kJobMonthly:
      return calendarOf(lastPerformed).month != calendarOf(now).month;
    default:
      return false;
  }
}

MaintenanceJobs::MaintenanceJobs(Collaborators collaborators) : c_(std::move(collaborators)) {}

void MaintenanceJobs::LoadJobs() {
  const std::lock_guard lock(mutex_);
  loadJobs();
}

void MaintenanceJobs::loadJobs() {
  jobs_.Reset();
  IniFile file;
  if (file.loadFromFile(c_.jobsFile)) {
    jobs_.LoadFrequencies(file);
    c_.session.LoadJobTimes(jobs_);
  }
}

void MaintenanceJobs::saveJobTimes() {
  c_.session.SaveJobTimes(jobs_);
}

void MaintenanceJobs::CheckJobs() {
  const std::lock_guard lock(mutex_);
  for (auto& job : jobs_.Items()) {
    // now is read for each job, so each gets its own time stamp.
    const auto now = c_.now();
    if (!IsJobDue(job.Frequency(), job.LastPerformed(), now)) {
      continue;
    }
    if (job.JobType() == kJobDefrag) {
      c_.log("Starting Defrag Thread");
      // A busy worker is defragmenting right now, which is what the job asks for: the job counts
      // as performed and waits for its next period.
      if (const auto result = c_.defrag.Wake()) {
        c_.log(result->success ? "Defrag Thread started successfully"
                               : "Error starting Defrag Thread: " + result->error);
      } else {
        c_.log("Defrag Thread is busy - a defragmentation is already running");
      }
    }
    // The job is marked and saved even when the worker failed to start, so a failed job waits for
    // its next period.
    job.SetLastPerformed(now);
    saveJobTimes();
  }
}

std::string MaintenanceJobs::defrag() {
  const auto result = c_.defrag.Wake();
  if (!result) {
    // No result means the worker is busy.
    return "BUSY";
  }
  return result->success ? "OK" : "FAIL: " + result->error;
}

void MaintenanceJobs::configureJobs(const std::vector<std::string>& lines) {
  c_.log(kDashLine);
  c_.log("Received ConfigJobs Command");
  c_.log("New Job Details:");
  c_.log("   Jobs: ");
  for (const auto& line : lines) {
    c_.log("     " + line);
  }
  c_.log("Saving the Job details to file");
  if (!StoreReceivedLines(c_.jobsFile, lines)) {
    c_.log("Error writing the jobs file: " + c_.jobsFile.string());
  }
  {
    const std::lock_guard lock(mutex_);
    // The times are cleared and saved before reloading, so the reloaded jobs find no earlier last
    // runs.
    jobs_.Reset();
    saveJobTimes();
    loadJobs();
  }
  c_.log("Replying to console");
  c_.log("ConfigJobs complete");
  c_.log(kDashLine);
}

PCJobList MaintenanceJobs::Jobs() const {
  const std::lock_guard lock(mutex_);
  // The copy is made under the lock, so callers never see a half-reloaded list.
  return jobs_;
}

}  // namespace dw
