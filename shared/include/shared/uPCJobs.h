#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/DateTime.h"
#include "shared/IniFile.h"

namespace dw {

// Maintenance jobs the console gives a PC. The jobs file is INI text: section "Jobs" with one
// "<type> Frequency" integer key per job type; the agent keeps each job's last run in its session
// file under "<type> Last Performed".

inline constexpr std::uint8_t kJobDefrag = 0;
// Every job type there is, in the order the lists hold them.
inline constexpr std::array<std::uint8_t, 1> kJobTypes = {kJobDefrag};

// Frequencies; any other value means the job never runs.
inline constexpr std::uint8_t kJobNever = 0;
inline constexpr std::uint8_t kJobDaily = 1;
inline constexpr std::uint8_t kJobWeekly = 2;
inline constexpr std::uint8_t kJobMonthly = 3;

inline constexpr const char* kJobsSection = "Jobs";

[[nodiscard]] std::string JobFrequencyKey(std::uint8_t jobType);
[[nodiscard]] std::string JobLastPerformedKey(std::uint8_t jobType);

// A job setting of one PC: its type and how often it runs.
class TPCJobInfo {
 public:
  explicit TPCJobInfo(std::uint8_t jobType);

  [[nodiscard]] std::uint8_t JobType() const { return jobType_; }
  [[nodiscard]] std::uint8_t Frequency() const { return frequency_; }
  // Set when the frequency was changed to a different value.
  [[nodiscard]] bool Modified() const { return modified_; }

  void SetFrequency(std::uint8_t frequency);
  void ClearModified() { modified_ = false; }

 protected:
  void resetSetting();

 private:
  std::uint8_t jobType_;
  std::uint8_t frequency_ = kJobNever;
  bool modified_ = false;
};

// The agent's job: a setting plus when the agent last started it (0 = never).
class TPCJobAction : public TPCJobInfo {
 public:
  explicit TPCJobAction(std::uint8_t jobType);

  [[nodiscard]] DateTime LastPerformed() const { return lastPerformed_; }
  void SetLastPerformed(DateTime when) { lastPerformed_ = when; }
  // Frequency 0, not modified, never performed.
  void Reset();

 private:
  DateTime lastPerformed_ = 0;
};

// Sets the job's frequency from a jobs file; a missing file, section or key, a value that is not
// a number or one that does not fit a frequency gives 0 (never).
void ReadJobFrequency(const IniFile& jobsFile, TPCJobInfo& job);

// The jobs file the console sends: section "Jobs" with each job's frequency.
[[nodiscard]] IniFile JobsFile(std::span<const TPCJobInfo> jobs);

// The agent's job list: one job of each type.
class PCJobList {
 public:
  // Date-time text of the session file, in the format the platform writes; none when unreadable.
  using ParseDateTime = std::function<std::optional<DateTime>(std::string_view)>;
  using FormatDateTime = std::function<std::string(DateTime)>;

  PCJobList();

  void Reset();
  // Each job's frequency from the jobs file.
  void LoadFrequencies(const IniFile& jobsFile);
  // Each job's last-performed time from the session file; missing or unreadable gives 0.
  void LoadLastPerformed(const IniFile& session, const ParseDateTime& parse);
  // Writes every job's last-performed time into the session file.
  void SaveLastPerformed(IniFile& session, const FormatDateTime& format) const;

  [[nodiscard]] std::span<TPCJobAction> Items() { return jobs_; }
  [[nodiscard]] std::span<const TPCJobAction> Items() const { return jobs_; }

 private:
  std::vector<TPCJobAction> jobs_;
};

}  // namespace dw
