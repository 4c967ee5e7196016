// The real agent with a site key on a simulated PC, spoken to in raw bytes over loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AgentPcFixture.h"
#include "ProgramRun.h"
#include "RawClient.h"
#include "TestSupport.h"
#include "shared/SiteKey.h"

namespace dw {
namespace {

using namespace std::string_literals;

using testing::eventually;
using testing::runProgram;

constexpr auto kRefused = "FAIL: authentication required";

// One PC whose agent has a site key in its settings file, in its own process or in a swarm.
class AgentProcessAuthTest
    : public testing::AgentPcFixture<::testing::TestWithParam<testing::AgentRun>> {
 protected:
  void SetUp() override {
    createPc({"--windows", "5.1", "--user", "alice"});
    const auto settings = windows() / "dwAgent.INI";
    ASSERT_TRUE(std::filesystem::exists(settings));
    writeFile(settings, readFile(settings) + "Site Key=" + ToHex(key_) + "\r\n");
    powerOn(GetParam());
    greeted();
  }

  [[nodiscard]] std::filesystem::path windows() const { return root() / "C" / "WINDOWS"; }

  // A greeted client sending from its own loopback address (127.77.0.source).
  std::unique_ptr<RawClient> client(int source) {
    auto raw = std::make_unique<RawClient>();
    EXPECT_TRUE(raw->bindTo("127.77.0." + std::to_string(source)));
    EXPECT_TRUE(raw->connect(address_, kPort));
    EXPECT_EQ(raw->lines(3).size(), 3u);
    return raw;
  }
  // Asks for a challenge; none when the reply is not one.
  static std::optional<AuthBytes> challenge(RawClient& raw) {
    raw.sendLine("AUTH");
    const auto reply = raw.line().value_or("");
    if (!reply.starts_with("CHALLENGE ")) {
      ADD_FAILURE() << reply;
      return std::nullopt;
    }
    return AuthBytesFromHex(reply.substr(10));
  }
  static std::string answerLine(const SiteKey& key, const AuthBytes& challenge) {
    return "AUTH " + ToHex(AnswerChallenge(key, challenge));
  }
  // Authenticates with the right key; the reply to the answer.
  std::string authenticate(RawClient& raw) {
    const auto asked = challenge(raw);
    raw.sendLine(asked ? answerLine(key_, *asked) : "AUTH");
    return raw.line().value_or("");
  }
  // The files a guarded command could change: week, jobs, action log, settings, registry.
  std::map<std::string, std::string> state() const {
    std::map<std::string, std::string> files;
    for (const auto& folder : {windows(), root() / "registry"}) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "dwAgent.exe" && !name.ends_with(".log")) {
          files[entry.path().string()] = readFile(entry.path());
        }
      }
    }
    return files;
  }
  std::string powerState() {
    return runProgram({DW_DWSIM_PROGRAM, "power", fleet(), "PC", "state"}).output;
  }

  const SiteKey key_ = RandomSiteKey();
};

// Every guarded command, with the input it reads; each gets one failure line and does nothing.
const std::pair<const char*, std::string> kGuarded[] = {
    {"CONFIGSCHEME", "CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n\0\0\0\1[1]\r\n"s},
    {"ACTIVATESCHEME", "ACTIVATESCHEME\r\nAll\r\n"},
    {"CONFIGJOBS", "CONFIGJOBS\r\n\0\0\0\0"s},
    {"POWEROFF", "POWEROFF\r\n"},
    {"HIBERNATE", "HIBERNATE\r\n"},
    {"CLEAR EVENTS", "CLEAR EVENTS\r\n"},
    {"UNINSTALL", "uninstall\r\n"},
    {"DEFRAG", "DEFRAG\r\n"},
    {"LOG.ON", "LOG.ON\r\n"},
    {"LOG.OFF", "LOG.OFF\r\n"},
    {"EVENTS", "EVENTS\r\n0\r\n"},
    {"GETMAC", "GETMAC\r\n"},
    {"WAKE", "WAKE 02-44-57-00-00-07\r\n"},
};

TEST_P(AgentProcessAuthTest, RefusesEveryGuardedCommandUnauthenticatedAndChangesNothing) {
  const auto before = state();
  const auto raw = client(1);
  for (const auto& [name, bytes] : kGuarded) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(raw->send(bytes));
    EXPECT_EQ(raw->line(), kRefused);
  }
  // The open commands still answer, and Supports names the new one last.
  raw->sendLine("VER");
  EXPECT_EQ(raw->line(), std::string(kVersion));
  raw->sendLine("TEST");
  EXPECT_EQ(raw->line(), "Test OK");
  // What kept the PC awake is for anyone who may ask the PC's state.
  raw->sendLine("AWAKE 0");
  EXPECT_EQ(raw->line(), "NONE");
  raw->sendLine("Supports");
  const auto supported = raw->lines(19);
  ASSERT_EQ(supported.size(), 19u);
  EXPECT_EQ(supported.back(), "AUTH");
  EXPECT_EQ(state(), before);
  EXPECT_EQ(powerState(), "PC on\n");
}

TEST_P(AgentProcessAuthTest, AcceptsTheRightAnswerForThisConnectionOnly) {
  const auto raw = client(2);
  EXPECT_EQ(authenticate(*raw), "AUTH OK");
  ASSERT_TRUE(raw->send("CONFIGJOBS\r\n\0\0\0\0"s));
  EXPECT_EQ(raw->line(), "OK");
  raw->sendLine("GETMAC");
  EXPECT_NE(raw->line().value_or(kRefused), kRefused);

  // A recorded session (its right answer, then POWEROFF), replayed on another connection after
  // that connection's own challenge, does nothing.
  const auto recorded = client(3);
  const auto recordedChallenge = challenge(*recorded);
  ASSERT_TRUE(recordedChallenge);
  const auto replay = client(4);
  ASSERT_TRUE(challenge(*replay));
  replay->sendLine(answerLine(key_, *recordedChallenge));
  EXPECT_EQ(replay->line(), "AUTH FAILED");
  replay->sendLine("POWEROFF");
  EXPECT_EQ(replay->line(), kRefused);
  EXPECT_EQ(powerState(), "PC on\n");
}

TEST_P(AgentProcessAuthTest, RefusesWrongAnswers) {
  struct Case {
    const char* name;
    // The answer line, given the connection's challenge and another connection's.
    std::function<std::string(const AuthBytes& own, const AuthBytes& foreign)> answer;
  };
  const Case cases[] = {
      {"wrong key",
       [](const AuthBytes& own, const AuthBytes&) { return answerLine(RandomSiteKey(), own); }},
      {"another connection's challenge",
       [this](const AuthBytes&, const AuthBytes& foreign) { return answerLine(key_, foreign); }},
      {"right length, wrong bytes",
       [](const AuthBytes&, const AuthBytes&) { return "AUTH " + std::string(64, '0'); }},
      {"too short", [](const AuthBytes&, const AuthBytes&) { return "AUTH abcd"s; }},
      {"not hex",
       [](const AuthBytes&, const AuthBytes&) { return "AUTH " + std::string(64, 'g'); }},
  };
  int source = 10;
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    const auto raw = client(++source);
    const auto foreignClient = client(++source);
    const auto own = challenge(*raw);
    const auto foreign = challenge(*foreignClient);
    ASSERT_TRUE(own && foreign);
    raw->sendLine(answer(*own, *foreign));
    EXPECT_EQ(raw->line(), "AUTH FAILED");
    raw->sendLine("CLEAR EVENTS");
    EXPECT_EQ(raw->line(), kRefused);
  }

  // A challenge answers once: the right answer after a wrong one is refused.
  const auto raw = client(++source);
  const auto asked = challenge(*raw);
  ASSERT_TRUE(asked);
  raw->sendLine("AUTH " + std::string(64, '1'));
  EXPECT_EQ(raw->line(), "AUTH FAILED");
  raw->sendLine(answerLine(key_, *asked));
  EXPECT_EQ(raw->line(), "AUTH FAILED");
}

TEST_P(AgentProcessAuthTest, ClosesAfterRepeatedWrongAnswersAndLocksTheAddressOut) {
  const auto raw = client(50);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(challenge(*raw));
    raw->sendLine("AUTH " + std::string(64, '0'));
    EXPECT_EQ(raw->line(), "AUTH FAILED");
  }
  EXPECT_TRUE(raw->closedByAgent());
  // The same address is refused a challenge for a while; another address is not.
  const auto again = client(50);
  again->sendLine("AUTH");
  EXPECT_EQ(again->line(), "AUTH FAILED");
  EXPECT_TRUE(again->closedByAgent());
  const auto elsewhere = client(51);
  EXPECT_EQ(authenticate(*elsewhere), "AUTH OK");
}

// Without a key, AUTH is an unknown word as before: no reply at all, so a client that sends VER
// after it reads the version first and knows the agent wants no key.
class AgentProcessKeylessTest
    : public testing::AgentPcFixture<::testing::TestWithParam<testing::AgentRun>> {};

TEST_P(AgentProcessKeylessTest, AnswersNothingToAuth) {
  createPc({"--windows", "5.1"});
  powerOn(GetParam());
  const auto raw = greeted();
  raw->sendLine("AUTH");
  raw->sendLine("AUTH " + std::string(64, '0'));
  raw->sendLine("VER");
  EXPECT_EQ(raw->line(), std::string(kVersion));
}

INSTANTIATE_TEST_SUITE_P(AgentProcess, AgentProcessAuthTest,
                         ::testing::ValuesIn(testing::kAgentRuns),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(AgentProcess, AgentProcessKeylessTest,
                         ::testing::ValuesIn(testing::kAgentRuns),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace dw
