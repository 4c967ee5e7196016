/*
 * Tests how the agent reads and writes its settings file in a fresh temporary folder.
 * LoadAgentSettings reads the port, the debug flag and the log size cap, and falls back to 5960,
 * off and 512000 when there is no file, no such key, a value that is not a whole number, or keys
 * outside the Settings section. SaveLoggingSettings rewrites only the logging keys and leaves
 * every other key and section as it was.
 */
#include <gtest/gtest.h>

#include "AgentSettings.h"
#include "TestSupport.h"

namespace dw {
namespace {

class AgentSettingsTest : public ::testing::Test {
 protected:
  void write(const std::string& text) { writeFile(file_, text); }
  std::string read() const { return readFile(file_); }

  // Members are initialised in declaration order, so dir_ and file_ can be built from temp_, and
  // each test starts with no settings file.
  TempDir temp_{"settings"};
  std::filesystem::path dir_ = temp_.path();
  std::filesystem::path file_ = dir_ / "dwAgent.INI";
};

TEST_F(AgentSettingsTest, LoadsWhatTheServiceStartsWith) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::int32_t port;
    bool debug;
    std::int32_t size;
  };
  // Section and key names match in any case, and blanks around '=' are allowed. Any nonzero Debug
  // is on, so 7 gives true. A partly numeric value such as 60x falls back to the default instead
  // of giving 60.
  const Case cases[] = {
      {"no file", std::nullopt, 5960, false, 512000},
      {"empty file", "", 5960, false, 512000},
      {"all keys", "[Settings]\r\nComms Port=6001\r\nDebug=1\r\nDebugFileSize=0\r\n", 6001, true,
       0},
      {"any case, any spacing", "[settings]\ncomms port = 6002\ndebug=7\n", 6002, true, 512000},
      {"not numbers", "[Settings]\nComms Port=60x\nDebug=yes\nDebugFileSize=1.5\n", 5960, false,
       512000},
      {"other section", "[Other]\nComms Port=6003\n", 5960, false, 512000},
  };
  for (const auto& [name, text, port, debug, size] : cases) {
    SCOPED_TRACE(name);
    // Removed first so that the no-file case does not read what the case before it wrote.
    std::filesystem::remove(file_);
    if (text) {
      write(*text);
    }
    const auto settings = LoadAgentSettings(file_);
    EXPECT_EQ(settings.commsPort, port);
    EXPECT_EQ(settings.debug, debug);
    EXPECT_EQ(settings.debugFileSize, size);
  }
}

TEST_F(AgentSettingsTest, SavesTheLoggingKeysAndKeepsTheRest) {
  write("[Settings]\r\nComms Port=6001\r\nDebug=0\r\n\r\n[Extra]\r\nA=b\r\n");
  AgentSettings settings;
  settings.commsPort = 1;  // never written by the agent
  settings.debug = true;
  settings.debugFile = "/data/dwAgent.log";
  ASSERT_TRUE(SaveLoggingSettings(file_, settings));
  // DebugFileSize is written with its default 512000 although the file had no such key. DebugFile
  // comes after the section's existing keys, and each section ends with a blank line, hence the
  // extra CRLF after A=b.
  EXPECT_EQ(read(),
            "[Settings]\r\nComms Port=6001\r\nDebug=1\r\nDebugFileSize=512000\r\n"
            "DebugFile=/data/dwAgent.log\r\n\r\n[Extra]\r\nA=b\r\n\r\n");
  const auto loaded = LoadAgentSettings(file_);
  EXPECT_EQ(loaded.commsPort, 6001);
  EXPECT_TRUE(loaded.debug);
}

TEST_F(AgentSettingsTest, SaveFailsWhenTheFolderIsMissing) {
  EXPECT_FALSE(SaveLoggingSettings(dir_ / "missing" / "dwAgent.INI", AgentSettings{}));
}

}  // namespace
}  // namespace dw
