/*
 * Tests the job settings. TPCJobInfo holds a frequency and a modified flag. PCJobList holds one
 * defrag job: it reads the job's frequency from a jobs INI text, and it reads and writes the job's
 * last-run time in a session INI through date functions the caller passes in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/uPCJobs.h"

namespace dw {
namespace {

// The modified flag is set only when the frequency really changes. Setting the value the job
// already has leaves the flag clear, both at construction and after ClearModified.
TEST(PCJobInfo, SetFrequencyMarksOnlyRealChanges) {
  TPCJobInfo job(kJobDefrag);
  EXPECT_EQ(job.JobType(), kJobDefrag);
  EXPECT_EQ(job.Frequency(), kJobNever);
  EXPECT_FALSE(job.Modified());

  job.SetFrequency(kJobNever);
  EXPECT_FALSE(job.Modified());
  job.SetFrequency(kJobWeekly);
  EXPECT_TRUE(job.Modified());
  job.ClearModified();
  job.SetFrequency(kJobWeekly);
  EXPECT_FALSE(job.Modified());
  EXPECT_EQ(job.Frequency(), kJobWeekly);
}

// Every malformed, missing or out-of-range value falls back to kJobNever. Section and key names
// match in any case, and spaces around '=' and CRLF line ends are accepted. 4 is kept as given,
// but 258 does not fit the uint8_t frequency and is rejected.
TEST(PCJobList, ReadsFrequenciesFromAnyJobsText) {
  struct Case {
    const char* text;
    std::uint8_t frequency;
  };
  const Case cases[] = {
      {"[Jobs]\r\n0 Frequency=2\r\n", kJobWeekly},
      {"[jobs]\n0 FREQUENCY = 3", kJobMonthly},
      {"", kJobNever},
      {"[Other]\n0 Frequency=2", kJobNever},
      {"[Jobs]\n1 Frequency=2", kJobNever},
      {"[Jobs]\n0 Frequency=often", kJobNever},
      {"[Jobs]\n0 Frequency=2.5", kJobNever},
      {"[Jobs]\n0 Frequency=", kJobNever},
      {"[Jobs]\n0 Frequency=4", 4},
      {"[Jobs]\n0 Frequency=258", kJobNever},
      {"[Jobs]\n0 Frequency=-1", kJobNever},
      {"\x01\xFF[Jobs\n0 Frequency=2\n[", kJobNever},
  };
  for (const auto& [text, frequency] : cases) {
    SCOPED_TRACE(text);
    PCJobList jobs;
    jobs.LoadFrequencies(IniFile::fromText(text));
    // Whatever the text holds, the list keeps exactly its single defrag job.
    ASSERT_EQ(jobs.Items().size(), 1u);
    EXPECT_EQ(jobs.Items()[0].JobType(), kJobDefrag);
    EXPECT_EQ(jobs.Items()[0].Frequency(), frequency);
  }
}

// What JobsFile writes for the console must read back unchanged through LoadFrequencies. A monthly
// job is written as "0 Frequency=3", followed by an empty line.
TEST(PCJobList, ConsoleTextRoundTripsToTheAgent) {
  std::vector<TPCJobInfo> settings = {TPCJobInfo(kJobDefrag)};
  settings[0].SetFrequency(kJobMonthly);
  const auto lines = JobsFile(settings).lines();
  EXPECT_EQ(lines, (std::vector<std::string>{"[Jobs]", "0 Frequency=3", ""}));

  PCJobList jobs;
  jobs.LoadFrequencies(IniFile::fromLines(lines));
  EXPECT_EQ(jobs.Items()[0].Frequency(), kJobMonthly);
}

TEST(PCJobList, LastPerformedTimesInTheSessionFile) {
  const PCJobList::ParseDateTime parse = [](std::string_view text) {
    return dateTimeFromText(text);
  };
  const PCJobList::FormatDateTime format = [](DateTime when) { return dateTimeToText(when); };
  struct Case {
    const char* session;
    DateTime lastPerformed;
  };
  const Case cases[] = {
      {"[Jobs]\n0 Last Performed=46000.5", 46000.5},
      {"[Jobs]\n0 Last Performed=yesterday", 0},
      {"[Jobs]\n0 Last Performed=", 0},
      {"[Session]\nLast Resume=46000.5", 0},
  };
  for (const auto& [session, lastPerformed] : cases) {
    SCOPED_TRACE(session);
    PCJobList jobs;
    // A non-zero start value shows that a missing or unreadable entry resets the time to 0 instead
    // of keeping the old one.
    jobs.Items()[0].SetLastPerformed(1234);
    jobs.LoadLastPerformed(IniFile::fromText(session), parse);
    EXPECT_EQ(jobs.Items()[0].LastPerformed(), lastPerformed);
  }

  // Saving must leave the session file's other sections alone, and the saved time must parse back
  // exactly.
  PCJobList jobs;
  jobs.Items()[0].SetLastPerformed(46001.25);
  IniFile session = IniFile::fromText("[Session]\nLastActionWasShutdown=1");
  jobs.SaveLastPerformed(session, format);
  EXPECT_EQ(session.readString("Session", "LastActionWasShutdown", ""), "1");
  PCJobList reloaded;
  reloaded.LoadLastPerformed(IniFile::fromText(session.text()), parse);
  EXPECT_EQ(reloaded.Items()[0].LastPerformed(), 46001.25);
}

// The reference stays valid across Reset, so Reset changes the existing item in place.
TEST(PCJobList, ResetForgetsFrequencyModifiedAndLastRun) {
  PCJobList jobs;
  auto& job = jobs.Items()[0];
  job.SetFrequency(kJobDaily);
  job.SetLastPerformed(46000);
  jobs.Reset();
  EXPECT_EQ(job.Frequency(), kJobNever);
  EXPECT_FALSE(job.Modified());
  EXPECT_EQ(job.LastPerformed(), 0);
}

}  // namespace
}  // namespace dw
