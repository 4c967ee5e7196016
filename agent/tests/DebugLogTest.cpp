/*
 * Tests DebugLog against a fixed clock in a fresh folder. Each line is the program name, the date
 * and time, and the message, joined by " - " and ended with CRLF. A header is written when the log
 * creates the file or a write asks for one, and nothing is written while logging is off. The
 * callback counts how often it is called.
 */
#include <gtest/gtest.h>

#include "DebugLog.h"
#include "TestSupport.h"

namespace dw {
namespace {

class DebugLogTest : public ::testing::Test {
 protected:
  std::string content() const { return readFile(file_); }

  TempDir temp_{"log"};
  std::filesystem::path dir_ = temp_.path();
  std::filesystem::path file_ = dir_ / "dwAgent.log";
  int granted_ = 0;
  FixedClock clock_;
  DebugLog log_{{"dwAgent.exe", "5.3.2.0", "Windows XP"},
                clock_,
                [this](const std::filesystem::path&) { ++granted_; }};
};

constexpr const char* kHeader =
    "===================================================================\r\n"
    "dwAgent.exe - 13/12/2026 09:05:07 - dwAgent v5.3.2.0\r\n"
    "dwAgent.exe - 13/12/2026 09:05:07 - Running on: Windows XP\r\n";

TEST_F(DebugLogTest, WritesHeaderOnCreationAndWhenForced) {
  log_.configure(true, file_, 0);
  log_.WriteToLog("Service Starting");
  // An empty message gives a bare CRLF with no prefix.
  log_.WriteToLog("");
  log_.WriteToLog("Logging enabled remotely", true);
  EXPECT_EQ(content(), std::string(kHeader) +
                           "dwAgent.exe - 13/12/2026 09:05:07 - Service Starting\r\n"
                           "\r\n" +
                           kHeader +
                           "dwAgent.exe - 13/12/2026 09:05:07 - Logging enabled remotely\r\n");
  // The access list is set once, on the file the log created; the later lines leave it alone.
  EXPECT_EQ(granted_, 1);
}

TEST_F(DebugLogTest, WritesNothingWhileOff) {
  log_.configure(false, file_, 0);
  log_.WriteToLog("Service Starting", true);
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(granted_, 0);
}

TEST_F(DebugLogTest, StartsAnewOnceTheCapIsReached) {
  struct Case {
    const char* name;
    std::size_t existing;
    std::int64_t limit;
    bool truncated;
  };
  const Case cases[] = {
      {"below the cap", 99, 100, false},
      {"exactly at the cap", 100, 100, true},
      {"over the cap", 150, 100, true},
      {"no cap", 1000000, 0, false},
  };
  for (const auto& [name, existing, limit, truncated] : cases) {
    SCOPED_TRACE(name);
    writeFile(file_, std::string(existing, 'x'));
    // The cap is the third argument of configure. A file of at least that size is started over,
    // and 0 means no cap.
    log_.configure(true, file_, limit);
    log_.WriteToLog("next");
    const std::string line = "dwAgent.exe - 13/12/2026 09:05:07 - next\r\n";
    if (truncated) {
      // For example, a 100-byte file at a cap of 100 becomes the notice "Filesize: 100 >
      // MaxFileSize 100", then the header, then the new line.
      EXPECT_EQ(content(), "*** File Truncated ***\r\nFilesize: " + std::to_string(existing) +
                               " > MaxFileSize " + std::to_string(limit) + "\r\n" + kHeader + line);
    } else {
      EXPECT_EQ(content(), std::string(existing, 'x') + line);
    }
  }
}

TEST_F(DebugLogTest, SwallowsAnUnwritableFile) {
  // The write fails without an error reaching the test, and the missing folder is not created.
  log_.configure(true, dir_ / "missing" / "dwAgent.log", 0);
  log_.WriteToLog("lost");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace dw
