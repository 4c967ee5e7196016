/*
 * Tests the awake-entry helpers: a tab-separated line form that reads back and refuses malformed
 * lines, the merging of per-minute records into entries, and bounding the list by age and by byte
 * size. Times are day fractions measured from a fixed evening. shown() prints each entry as whole
 * seconds so that float sums of minutes compare equal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shared/AwakeEntries.h"

namespace dw {
namespace {

// One minute as a fraction of a day, 1/1440.
constexpr DateTime kMinute = 1.0 / (24 * 60);
const DateTime kEvening = encodeDateTime({2026, 12, 14, 18, 0, 0, 0}).value();

// Entries as "start-end causes", in whole seconds from the evening: sums of minutes differ in
// their last bits.
std::vector<std::string> shown(const std::vector<AwakeEntry>& entries) {
  std::vector<std::string> lines;
  for (const auto& e : entries) {
    // For example, an end three minutes after the evening prints as 180.
    std::string line = std::to_string(std::lround((e.start - kEvening) * 86400)) + "-" +
                       std::to_string(std::lround((e.end - kEvening) * 86400));
    for (const auto& cause : e.causes) {
      line += " " + cause;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(AwakeEntries, LinesReadBackAndOthersAreRefused) {
  const AwakeEntry entry{kEvening, kEvening + 3 * kMinute, {"program Up\tdater.exe", "unknown"}};
  const std::string line =
      awakeEntryLine({kEvening,
                      kEvening + 3 * kMinute,
                      {awakeCause::make(awakeCause::kProgram, "Up\tdater.exe"), "unknown"}});
  // The tab inside the program name comes back as a space, because tabs separate the fields of the
  // line.
  EXPECT_EQ(parseAwakeEntryLine(line),
            (AwakeEntry{kEvening, kEvening + 3 * kMinute, {"program Up dater.exe", "unknown"}}));
  EXPECT_EQ(awakeMinutes(*parseAwakeEntryLine(line)), 3);

  const std::string start = dateTimeToText(kEvening);
  const std::string end = dateTimeToText(kEvening + kMinute);
  struct Case {
    const char* name;
    std::string line;
  };
  // Each line is start, end and then causes, all tab-separated. Every case lacks a needed part or
  // breaks a range.
  const Case cases[] = {
      {"no cause", start + "\t" + end},
      {"an empty cause", start + "\t" + end + "\t"},
      {"end before start", end + "\t" + start + "\tunknown"},
      {"a start that is no date-time", "yesterday\t" + end + "\tunknown"},
      {"out of range", "1e9\t1e9\tunknown"},
      {"empty", ""},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(parseAwakeEntryLine(text), std::nullopt) << name;
  }
  // The kind is the text before the first space and the name is the rest. A cause with no space
  // has an empty name.
  EXPECT_EQ(awakeCause::kindOf("program Media Player.exe"), "program");
  EXPECT_EQ(awakeCause::nameOf("program Media Player.exe"), "Media Player.exe");
  EXPECT_EQ(awakeCause::nameOf("unknown"), "");
}

TEST(AwakeEntries, MinutesMergeWhileTheyFollowOnWithTheSameCauses) {
  struct Minute {
    DateTime end;
    std::vector<std::string> causes;
  };
  struct Case {
    const char* name;
    std::vector<Minute> minutes;
    std::vector<AwakeEntry> expected;
  };
  const std::vector<std::string> a{"program A.exe"};
  const std::vector<std::string> ab{"program A.exe", "remote carol"};
  const std::vector<std::string> ba{"remote carol", "program A.exe"};
  const DateTime t = kEvening;
  // Each minute is given by its end, and a new entry starts one minute before it. A change of
  // causes instead starts at the previous end, t. Causes keep the order in which they were first
  // seen.
  const Case cases[] = {
      {"three in a row",
       {{t, a}, {t + kMinute, a}, {t + 2 * kMinute, a}},
       {{t - kMinute, t + 2 * kMinute, a}}},
      {"a tick a little late still follows on",
       {{t, a}, {t + 1.4 * kMinute, a}},
       {{t - kMinute, t + 1.4 * kMinute, a}}},
      {"causes in any order are the same",
       {{t, ab}, {t + kMinute, ba}},
       {{t - kMinute, t + kMinute, ab}}},
      {"other causes start anew",
       {{t, a}, {t + kMinute, ab}},
       {{t - kMinute, t, a}, {t, t + kMinute, ab}}},
      {"a gap starts anew",
       {{t, a}, {t + 5 * kMinute, a}},
       {{t - kMinute, t, a}, {t + 4 * kMinute, t + 5 * kMinute, a}}},
  };
  for (const auto& c : cases) {
    std::vector<AwakeEntry> entries;
    for (const auto& m : c.minutes) {
      addAwakeMinute(entries, m.end, m.causes);
    }
    EXPECT_EQ(shown(entries), shown(c.expected)) << c.name;
  }
}

TEST(AwakeEntries, TheBoundDropsTheOldestFirst) {
  std::vector<AwakeEntry> entries;
  // 101 entries, one per day at the same minute, oldest first.
  for (int day = 100; day >= 0; --day) {
    entries.push_back({kEvening - day, kEvening - day + kMinute, {"unknown"}});
  }
  auto byDays = entries;
  // Ninety days back from the bound keeps days 90 to 0, which is 91 entries, so the first ten are
  // dropped.
  boundAwakeEntries(byDays, kEvening + kMinute, 90, 1024 * 1024);
  ASSERT_EQ(byDays.size(), 91u);
  EXPECT_EQ(byDays.front(), entries[10]);

  // Each line counts with its CR LF; the newest five fit, the sixth does not.
  std::size_t newestFive = 0;
  for (std::size_t i = entries.size() - 5; i < entries.size(); ++i) {
    newestFive += awakeEntryLine(entries[i]).size() + 2;
  }
  const std::size_t sixth = awakeEntryLine(entries[entries.size() - 6]).size() + 2;
  auto byBytes = entries;
  // One byte short of the newest six, so exactly five remain.
  boundAwakeEntries(byBytes, kEvening + kMinute, 90, newestFive + sixth - 1);
  ASSERT_EQ(byBytes.size(), 5u);
  EXPECT_EQ(byBytes.front(), entries[entries.size() - 5]);
}

}  // namespace
}  // namespace dw
