/*
 * Tests for SessionFile and for the day-first date text it uses. The file keeps saved times, a
 * shutdown marker and per-job last-performed times in an ini file. A failed write is reported
 * through an optional log callback, and the values stay in memory. Parsing accepts what the writer
 * produces, plus trimmed forms and forms with the time or its seconds left out. Each save rewrites
 * only its own keys, so other sections survive.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "PowerTestSupport.h"
#include "SessionFile.h"

namespace dw {
namespace {

using testing::At;

// Every write of the file that fails leaves one line in the debug log; the values stay in memory.
TEST(SessionFileTest, EachFailedWriteLogsOneLine) {
  TempDir folder{"session"};
  std::vector<std::string> log;
  // The folder named missing is never created, so every write fails while the object itself stays
  // usable.
  SessionFile session(folder / "missing" / "Session.ini",
                      [&log](const std::string& line) { log.push_back(line); });
  session.SaveTimes({At(2026, 12, 14, 22, 30), 0});
  session.SetShutdownMarker(true);
  // Two lines means SaveTimes and SetShutdownMarker each make exactly one write attempt.
  ASSERT_EQ(log.size(), 2u);
  for (const auto& line : log) {
    EXPECT_EQ(line,
              "Error writing the session file: " + (folder / "missing" / "Session.ini").string());
  }
}

TEST(SessionDateTimeTextTest, ReadsBackWhatItWrites) {
  // Includes zero and values far apart at both ends, to show that the round trip is exact down to
  // the second.
  const DateTime values[] = {0, At(2026, 12, 14, 22, 30, 5), At(1900, 1, 1),
                             At(9999, 12, 31, 23, 59, 59), At(1899, 12, 29, 6, 0)};
  for (const auto value : values) {
    SCOPED_TRACE(value);
    const auto text = SessionDateTimeText(value);
    EXPECT_EQ(SessionDateTimeFromText(text), value) << text;
  }
  // The day comes before the month, and every field is zero-padded to two digits.
  EXPECT_EQ(SessionDateTimeText(At(2026, 3, 4, 5, 6, 7)), "04/03/2026 05:06:07");
  EXPECT_EQ(LongTimeText(At(2026, 3, 4, 5, 6, 7)), "05:06:07");
}

TEST(SessionDateTimeTextTest, RefusesWhatItDoesNotWrite) {
  const struct {
    const char* text;
    std::optional<DateTime> expected;
  } cases[] = {
      {"14/12/2026", At(2026, 12, 14)},
      {" 14/12/2026 22:30 ", At(2026, 12, 14, 22, 30)},
      {"", std::nullopt},
      {"46000.5", std::nullopt},
      {"31/02/2026 10:00:00", std::nullopt},
      {"14/12/2026 24:00:00", std::nullopt},
      {"14/12/2026 10:00:00x", std::nullopt},
      {"14/12/2026 10:", std::nullopt},
      {"-1/12/2026", std::nullopt},
      {"14/12/99999999999", std::nullopt},
  };
  // Surrounding spaces and a missing time or missing seconds are accepted. Impossible days or
  // hours, trailing text, a cut-off time, a sign and an overlong year all give no value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SessionDateTimeFromText(c.text), c.expected);
  }
}

TEST(SessionFileTest, KeepsEachValueAcrossUpdatesOfTheOthers) {
  TempDir folder{"session"};
  const auto path = folder / "Session.ini";
  // Prefills another section and an unparsable Last Override, which must load as 0 instead of
  // failing.
  std::ofstream(path) << "[Other]\r\nKeep=1\r\n[Session]\r\nLast Override=garbage\r\n";
  SessionFile session(path);
  EXPECT_EQ(session.LoadTimes().lastOverride, 0);

  session.SaveTimes({At(2026, 12, 14, 22, 30), At(2026, 12, 14, 7, 0)});
  session.SetShutdownMarker(true);
  PCJobList jobs;
  jobs.Items()[0].SetLastPerformed(At(2026, 12, 1, 9, 0));
  session.SaveJobTimes(jobs);

  // A second object reads the file afresh, so the checks below show what reached the disk rather
  // than what one object kept.
  SessionFile reopened(path);
  EXPECT_EQ(reopened.LoadTimes().lastOverride, At(2026, 12, 14, 22, 30));
  EXPECT_EQ(reopened.LoadTimes().lastResume, At(2026, 12, 14, 7, 0));
  EXPECT_TRUE(reopened.ShutdownMarker());
  PCJobList loaded;
  reopened.LoadJobTimes(loaded);
  EXPECT_EQ(loaded.Items()[0].LastPerformed(), At(2026, 12, 1, 9, 0));
  IniFile ini;
  ASSERT_TRUE(ini.loadFromFile(path));
  // The unrelated section is still there after three separate saves.
  EXPECT_EQ(ini.readInteger("Other", "Keep", 0), 1);
}

}  // namespace
}  // namespace dw
