#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "CommandRoles.h"
#include "PowerRoles.h"
#include "SessionFile.h"
#include "shared/LogCallback.h"
#include "shared/uPCJobs.h"
#include "uDefrag.h"

namespace dw {

// Whether a job of this frequency is due now, given when it last ran (0 = never, which counts as
// 30 December 1899). Daily: the days of the week differ; weekly: the weeks of the month differ;
// monthly: the months differ; any other frequency: never. Only these numbers are compared.
[[nodiscard]] bool IsJobDue(std::uint8_t frequency, DateTime lastPerformed, DateTime now);
// The week of the month a day lies in: weeks run Monday to Sunday and belong to the month holding
// their Thursday, numbered from 1. 0 for an invalid value.
[[nodiscard]] int WeekOfMonth(DateTime value);

// The agent's maintenance jobs: the job list with its frequencies from the jobs file and its last
// runs in Session.ini, the check each minute, and the console's DEFRAG and CONFIGJOBS.
class MaintenanceJobs : public JobCommands {
 public:
  struct Collaborators {
    LogCallback log;
    DateTimeClock now;
    std::filesystem::path jobsFile;
    SessionFile& session;
    TDefragThread& defrag;
  };

  explicit MaintenanceJobs(Collaborators collaborators);

  // The job list afresh: frequencies from the jobs file, last runs from Session.ini.
  void LoadJobs();
  // Starts every job that is due.
  void CheckJobs();

  std::string defrag() override;
  void configureJobs(const std::vector<std::string>& jobsFile) override;

  // A copy of the job list, for status and tests.
  [[nodiscard]] PCJobList Jobs() const;

 private:
  void loadJobs();
  void saveJobTimes();

  Collaborators c_;
  mutable std::mutex mutex_;
  PCJobList jobs_;
};

}  // namespace dw
