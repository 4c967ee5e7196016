/*
 * Keeps one job record per job type, each with a frequency and a last-performed time, and moves
 * them to and from INI files under one section. The two values are stored under separate keys
 * built from the job's number, so they can live in different files. JobsFile writes frequencies
 * only, while the session file holds the times.
 */
#include "shared/uPCJobs.h"

#include <cmath>
#include <limits>

namespace dw {

// Job type 3 gives the key "3 Frequency", and its time goes under "3 Last Performed".
std::string JobFrequencyKey(std::uint8_t jobType) {
  return std::to_string(jobType) + " Frequency";
}

std::string JobLastPerformedKey(std::uint8_t jobType) {
  return std::to_string(jobType) + " Last Performed";
}

TPCJobInfo::TPCJobInfo(std::uint8_t jobType) : jobType_(jobType) {}

// Marks the record modified only when the value actually changes.
void TPCJobInfo::SetFrequency(std::uint8_t frequency) {
  if (frequency != frequency_) {
    frequency_ = frequency;
    modified_ = true;
  }
}

// Also clears modified_, so a reset record does not count as changed.
void TPCJobInfo::resetSetting() {
  frequency_ = kJobNever;
  modified_ = false;
}

TPCJobAction::TPCJobAction(std::uint8_t jobType) : TPCJobInfo(jobType) {}

void TPCJobAction::Reset() {
  resetSetting();
  lastPerformed_ = 0;
}

void ReadJobFrequency(const IniFile& jobsFile, TPCJobInfo& job) {
  const auto value = jobsFile.readInteger(kJobsSection, JobFrequencyKey(job.JobType()), kJobNever);
  // Cut to a byte, 258 would turn into a weekly job; out of range means never instead.
  const bool fits = value >= 0 && value <= std::numeric_limits<std::uint8_t>::max();
  job.SetFrequency(fits ? static_cast<std::uint8_t>(value) : kJobNever);
}

IniFile JobsFile(std::span<const TPCJobInfo> jobs) {
  IniFile ini;
  for (const auto& job : jobs) {
    ini.writeInteger(kJobsSection, JobFrequencyKey(job.JobType()), job.Frequency());
  }
  return ini;
}

PCJobList::PCJobList() {
  for (const auto type : kJobTypes) {
    jobs_.emplace_back(type);
  }
}

void PCJobList::Reset() {
  for (auto& job : jobs_) {
    job.Reset();
  }
}

void PCJobList::LoadFrequencies(const IniFile& jobsFile) {
  for (auto& job : jobs_) {
    ReadJobFrequency(jobsFile, job);
  }
}

void PCJobList::LoadLastPerformed(const IniFile& session, const ParseDateTime& parse) {
  for (auto& job : jobs_) {
    const auto text = session.readString(kJobsSection, JobLastPerformedKey(job.JobType()), "");
    // An empty, unparsable or non-finite time all become 0.
    const auto when = text.empty() ? std::nullopt : parse(text);
    job.SetLastPerformed(when && std::isfinite(*when) ? *when : 0);
  }
}

// Every job is written, including one never performed, as whatever format gives for 0.
void PCJobList::SaveLastPerformed(IniFile& session, const FormatDateTime& format) const {
  for (const auto& job : jobs_) {
    session.writeString(kJobsSection, JobLastPerformedKey(job.JobType()),
                        format(job.LastPerformed()));
  }
}

}  // namespace dw
