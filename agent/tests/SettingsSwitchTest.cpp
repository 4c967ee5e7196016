/*
 * Tests RunSettingsSwitch, which takes NAME=value words and writes the comms port and site key
 * into the settings file. It keeps the file's other keys. The fixture passes a callback that
 * records each file the switch asks to close to users and returns whether that works. This lets
 * tests check when restriction happens and make it fail. The result tells a written file, rejected
 * input and a file that could not be restricted apart.
 */
#include <gtest/gtest.h>

#include "SettingsSwitch.h"
#include "TestSupport.h"

namespace dw {
namespace {

// A valid key is 64 hex digits.
const std::string kKey(64, 'a');
// Existing content that every successful or refused run must leave in place.
const std::string kOther = "[Settings]\r\nDebug=1\r\n";

class SettingsSwitchTest : public ::testing::Test {
 protected:
  int run(std::vector<std::string> words, bool restrictable = true) {
    // Cleared first so that a non-empty error always comes from this run.
    error_.clear();
    return RunSettingsSwitch(
        words, file_,
        [&](const std::filesystem::path& file) {
          restricted_.push_back(file);
          return restrictable;
        },
        error_);
  }

  TempDir temp_{"settings-switch"};
  std::filesystem::path file_ = temp_ / "dwAgent.INI";
  std::vector<std::filesystem::path> restricted_;
  std::string error_;
};

TEST_F(SettingsSwitchTest, WritesWhatIsGivenAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::int32_t port;
    std::string key;
  };
  const Case cases[] = {
      {"both", {"PORT=6001", "SITEKEY=" + kKey}, 6001, kKey},
      {"names in any case, key in capitals",
       {"port=6002", "SiteKey=" + std::string(64, 'B')},
       6002,
       std::string(64, 'b')},
      {"empty values set nothing", {"PORT=", "SITEKEY="}, kDefaultCommsPort, ""},
      {"no words", {}, kDefaultCommsPort, ""},
  };
  // Each case starts from the same file and an empty record, so the count of restricted files
  // belongs to that case alone.
  for (const auto& [name, words, port, key] : cases) {
    SCOPED_TRACE(name);
    writeFile(file_, kOther);
    restricted_.clear();
    ASSERT_EQ(run(words), kSettingsWritten) << error_;
    const auto settings = LoadAgentSettings(file_);
    EXPECT_EQ(settings.commsPort, port);
    EXPECT_EQ(settings.siteKey, key);
    EXPECT_TRUE(settings.debug) << "other keys stay";
    EXPECT_EQ(restricted_.size(), key.empty() ? 0u : 1u) << "a file with a key is closed to users";
  }
}

TEST_F(SettingsSwitchTest, RefusesAnyValueItCannotTakeAndWritesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"port 0", {"PORT=0"}},
      {"port too high", {"PORT=65536"}},
      {"port not a number", {"PORT=59x0"}},
      {"key too short", {"SITEKEY=" + kKey.substr(1)}},
      {"key not hex", {"SITEKEY=" + std::string(64, 'g')}},
      {"a good port with a bad key", {"PORT=6001", "SITEKEY=0123"}},
      {"unknown name", {"KEY=" + kKey}},
      {"no equals sign", {"PORT"}},
  };
  // One bad word fails the whole call, even after a good one, and the file stays byte for byte as
  // it was.
  for (const auto& [name, words] : cases) {
    SCOPED_TRACE(name);
    writeFile(file_, kOther);
    EXPECT_EQ(run(words), kSettingsRejected);
    EXPECT_FALSE(error_.empty());
    EXPECT_EQ(readFile(file_), kOther);
  }
}

TEST_F(SettingsSwitchTest, AKeyThatCannotBeClosedToUsersFailsTheSwitch) {
  // The key is valid but the callback returns false, so the result is not written rather than
  // rejected.
  EXPECT_EQ(run({"SITEKEY=" + kKey}, false), kSettingsNotWritten);
  EXPECT_FALSE(error_.empty());
}

}  // namespace
}  // namespace dw
