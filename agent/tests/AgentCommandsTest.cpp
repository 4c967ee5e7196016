/*
 * Tests AgentCommands through a ProtocolSession that is fed each input whole. Fake host, scheme,
 * power and job roles note their calls in one shared transcript. run() replays each reply's steps
 * in order, noting the bytes sent before running the step's action, so tests see both the wire
 * output and how replies interleave with side effects. The limits of 64 bytes per line and 4096
 * per block let the framing tests trip them with short inputs.
 */
#include <gtest/gtest.h>

#include "AgentCommands.h"
#include "TestSupport.h"

namespace dw {
namespace {

using namespace std::string_literals;

// Fakes of the command roles that note every call in one transcript, so that tests see the
// order of replies and actions.
struct Transcript {
  std::vector<std::string> events;
  void note(std::string event) { events.push_back(std::move(event)); }
};

struct FakeHost : HostCommands {
  Transcript& t;
  // This is set to a path so LOG.ON reports success; a test resets it to get the failure reply.
  std::optional<std::string> logPath = "/data/dwAgent.log";
  // False makes LOG.OFF answer that the agent cannot write its own log.
  bool logOffSaves = true;
  explicit FakeHost(Transcript& transcript) : t(transcript) {}
  void beep() override { t.note("beep"); }
  std::optional<std::string> logOn() override {
    t.note("logOn");
    return logPath;
  }
  bool logOff() override {
    t.note("logOff");
    return logOffSaves;
  }
  std::string version() override { return "5.3.2.0"; }
  void uninstall() override { t.note("uninstall"); }
  void clientConnected() override { t.note("connected"); }
  void clientDisconnected() override { t.note("disconnected"); }
};

struct FakeSchemes : SchemeCommands {
  Transcript& t;
  explicit FakeSchemes(Transcript& transcript) : t(transcript) {}
  SchemeName activeSchemeInfo() override { return {"Office", "None"}; }
  void configureScheme(const std::vector<std::string>& week) override {
    t.note("configureScheme " + std::to_string(week.size()));
  }
  std::string activateScheme() override { return "Not found"; }
  std::vector<SchemeName> schemeNames(bool loggedOn) override {
    if (loggedOn) {
      return {{"Mine", ""}};
    }
    return {{"Home/Office Desk", "desk"}, {"Always On", ""}};
  }
  std::optional<std::vector<std::string>> schemeSettings(std::string_view name) override {
    if (name != "Always On") {
      return std::nullopt;
    }
    return std::vector<std::string>{"Name=Always On", "VideoTimeoutAC=1200"};
  }
};

struct FakePower : PowerCommands {
  Transcript& t;
  explicit FakePower(Transcript& transcript) : t(transcript) {}
  // The suspend-state case shows the first value sent in unsigned decimal, 2147483650, and true
  // sent as 1.
  SuspendStateInfo suspendState() override { return {0x80000002, true}; }
  // With no address, GETMAC sends nothing at all, as the no-adapter case shows with VER answered
  // next.
  std::optional<std::string> macAddress() override { return std::nullopt; }
  void powerOff() override { t.note("powerOff"); }
  void hibernate() override { t.note("hibernate"); }
  std::optional<std::string> events(std::string_view since) override {
    // This since value stands for no events, and the command answers NONE.
    if (since == "99999") {
      return std::nullopt;
    }
    // The payload is five bytes with a NUL inside, so the EVENTS reply frames it with the length
    // prefix \0\0\0\5 rather than ending at the NUL.
    return "PW\0\r\n"s;
  }
  void clearEvents() override { t.note("clearEvents"); }
  std::string wake(std::string_view mac) override {
    t.note("wake " + std::string(mac));
    return "OK";
  }
};

struct FakeJobs : JobCommands {
  Transcript& t;
  explicit FakeJobs(Transcript& transcript) : t(transcript) {}
  // BUSY is passed straight through as the DEFRAG reply.
  std::string defrag() override { return "BUSY"; }
  void configureJobs(const std::vector<std::string>& jobs) override {
    // Only the first job line is noted, which is enough to show that the block reached the
    // handler.
    t.note("configureJobs " + (jobs.empty() ? std::string() : jobs.front()));
  }
};

// One connection's protocol run synchronously: replies are noted as "send:" events between the
// actions that the replies carry.
class AgentCommandsTest : public ::testing::Test {
 protected:
  // sent collects the bytes of every reply across commands; closed and bad record how the run
  // stopped.
  struct Outcome {
    std::string sent;
    bool closed = false;
    bool bad = false;
  };

  Outcome run(std::string_view input) {
    // Each run gets a new session, so no framing state carries between cases, while the transcript
    // and the fakes do carry over.
    ProtocolSession session(commands_, {.maxLine = 64, .maxBlock = 4096});
    session.feed(input);
    Outcome outcome;
    CommandReply reply;
    for (;;) {
      // next fills reply when a command is complete, or reports that it needs more input or that
      // the framing broke.
      const auto next = session.next(reply);
      if (next == ProtocolSession::Next::NeedMore) {
        // Running out of input ends the run without closing; a command still waiting for its block
        // has sent nothing.
        return outcome;
      }
      if (next == ProtocolSession::Next::Bad) {
        outcome.bad = true;
        return outcome;
      }
      // Bytes are noted before the step's action runs, so the transcript shows each reply ahead of
      // the action it carries.
      for (const auto& step : reply.steps()) {
        outcome.sent += step.bytes;
        // Empty bytes are not noted, so steps that only act, such as CLEAR EVENTS, leave just the
        // action.
        if (!step.bytes.empty()) {
          transcript_.note("send:" + step.bytes);
        }
        if (step.action) {
          step.action();
        }
      }
      // A closing reply stops the run, so input after it, such as VER after BYE, is never handled.
      if (reply.closes()) {
        outcome.closed = true;
        return outcome;
      }
    }
  }

  Transcript transcript_;
  FakeHost host_{transcript_};
  FakeSchemes schemes_{transcript_};
  FakePower power_{transcript_};
  FakeJobs jobs_{transcript_};
  FixedClock clock_;
  DebugLog log_{{"dwAgent.exe", "5.3.2.0", "Windows XP"}, clock_, nullptr};
  AgentCommands commands_{host_, schemes_, power_, jobs_, log_};
};

TEST_F(AgentCommandsTest, GreetsWithNameVersionAndEmptyLine) {
  EXPECT_EQ(commands_.connected("127.0.1.5"),
            "Tollerwick Dozewell Service\r\nVersion: 5.3.2.0\r\n\r\n");
  commands_.disconnected("");
  EXPECT_EQ(transcript_.events, (std::vector<std::string>{"connected", "disconnected"}));
}

TEST_F(AgentCommandsTest, RepliesAsEachCommandPrescribes) {
  struct Case {
    const char* name;
    std::string input;
    std::string sent;
  };
  // Each case runs in a new session; for example, CONFIGSCHEME with only two of its four count
  // bytes sends nothing yet, while four zero bytes, a count of 0, complete it with OK.
  const Case cases[] = {
      {"supports in table order", "supports\r\n",
       "BYE\r\nGETACTIVESCHEME\r\nCONFIGSCHEME\r\nACTIVATESCHEME\r\nGetSchemeNames\r\n"
       "GetSchemeSettings\r\nSupports\r\nGetLoggedOnSchemeNames\r\nSUSPENDSTATE\r\nGETMAC\r\n"
       "POWEROFF\r\nEVENTS\r\nDEFRAG\r\nCLEAR EVENTS\r\nCONFIGJOBS\r\nHIBERNATE\r\nWAKE\r\n"},
      {"active scheme", "GETACTIVESCHEME\r\n", "Office\r\nNone\r\n"},
      {"config scheme, count 0", "CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n\0\0\0\0"s, "OK\r\n"},
      {"config scheme waits for its block", "CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n\0\0"s, ""},
      {"activate reads one line", "ACTIVATESCHEME\r\nAll\r\n", "Not found\r\n"},
      {"scheme names", "GetSchemeNames\r\n", "Home/Office Desk\r\ndesk\r\nAlways On\r\n\r\n"},
      {"logged-on scheme names", "GetLoggedOnSchemeNames\r\n", "Mine\r\n\r\n"},
      {"settings found", "GetSchemeSettings\r\nAlways On\r\n",
       "OK\r\nOK\r\n[General]\r\nName=Always On\r\nVideoTimeoutAC=1200\r\n\r\n"},
      {"settings match letter case", "GetSchemeSettings\r\nalways on\r\n", "Not Found\r\n"},
      {"suspend state", "SUSPENDSTATE\r\n", "2147483650\r\n1\r\n"},
      {"no adapter, no reply", "GETMAC\r\nVER\r\n", "5.3.2.0\r\n"},
      {"events", "EVENTS\r\n0\r\n", "OK\r\n\0\0\0\5PW\0\r\nOK\r\n"s},
      {"no events", "EVENTS\r\n99999\r\n", "NONE\r\n"},
      {"defrag", "DEFRAG\r\n", "BUSY\r\n"},
      {"clear events sends nothing", "CLEAR EVENTS\r\n", ""},
      {"ver", "VER\r\n", "5.3.2.0\r\n"},
      {"test, cleaned", "  te\tst \r\n", "Test OK\r\n"},
      {"lower case and trailing text", "getactivescheme please\r\n", "Office\r\nNone\r\n"},
      {"word without blank is unknown", "GETACTIVESCHEMES\r\nVER\r\n", "5.3.2.0\r\n"},
      {"empty lines skipped", "\r\n\r\n\nVER\r\n", "5.3.2.0\r\n"},
      {"unknown word", "HELLO\r\n", ""},
      {"binary garbage", "\x01\xfe\xff\x00\x7f\r\n"s, ""},
      {"log off", "log.off\r\n", "OK, Logging Disabled\r\n"},
      {"log on", "LOG.ON\r\n", "OK, logging to /data/dwAgent.log\r\n"},
      {"wake takes the rest of its line", "wake 00-16-3e-0a-bc-ff\r\n", "OK\r\n"},
  };
  // Every case must leave the session open and the framing good, including unknown words and
  // binary garbage, which get no reply.
  for (const auto& [name, input, sent] : cases) {
    SCOPED_TRACE(name);
    const auto outcome = run(input);
    EXPECT_EQ(outcome.sent, sent);
    EXPECT_FALSE(outcome.closed);
    EXPECT_FALSE(outcome.bad);
  }
}

TEST_F(AgentCommandsTest, LoggingFailuresAreAnswered) {
  // Both failures get an explanatory reply instead of being dropped.
  host_.logPath.reset();
  host_.logOffSaves = false;
  EXPECT_EQ(run("LOG.ON\r\nLOG.OFF\r\n").sent,
            "Sorry, can't create a log file there.  Logging disabled\r\n"
            "Logging disabled for this session.  Seems I can't write to my own log file\r\n");
}

TEST_F(AgentCommandsTest, ByeClosesFromTheTableOrTheCleanedLine) {
  // BYE closes whether it matches the table directly or only after the tab is trimmed; either way
  // nothing is sent, and the VER after it is never answered.
  for (const auto* input : {"BYE\r\nVER\r\n", "bye\t\r\nVER\r\n"}) {
    SCOPED_TRACE(input);
    const auto outcome = run(input);
    EXPECT_TRUE(outcome.closed);
    EXPECT_EQ(outcome.sent, "");
  }
}

TEST_F(AgentCommandsTest, WakeHandsOnWhatFollowsTheWord) {
  // The argument is everything after WAKE and one blank: a bare WAKE passes empty text, further
  // blanks are kept as in " x y", and WAKEUP is not the WAKE command.
  run("WAKE 00-16-3E-0A-BC-FF\r\nWAKE\r\nWAKE  x y\r\nWAKEUP 1\r\n");
  EXPECT_EQ(transcript_.events,
            (std::vector<std::string>{"wake 00-16-3E-0A-BC-FF", "send:OK\r\n", "wake ",
                                      "send:OK\r\n", "wake  x y", "send:OK\r\n"}));
}

TEST_F(AgentCommandsTest, ActionsRunAfterTheirReplyIsSent) {
  // POWEROFF's action runs between Sending Command and Command Sent, while HIBERNATE and UNINSTALL
  // send their single reply first and then act.
  run("POWEROFF\r\nHIBERNATE\r\nUNINSTALL\r\n");
  EXPECT_EQ(transcript_.events,
            (std::vector<std::string>{"send:Sending Command\r\n", "powerOff",
                                      "send:Command Sent\r\n", "send:Sending Command\r\n",
                                      "hibernate", "send:Stopping\r\n", "uninstall"}));
}

TEST_F(AgentCommandsTest, BlocksReachTheirHandlers) {
  // The four bytes after each command's lines count the block's lines: 2 for the two CONFIGSCHEME
  // lines and 1 for the single CONFIGJOBS line, after which CLEAR EVENTS is read as the next
  // command.
  run("CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n\0\0\0\2[Monday]\r\nName=A\r\n"
      "CONFIGJOBS\r\n\0\0\0\1[Defrag]\r\nCLEAR EVENTS\r\n"s);
  EXPECT_EQ(transcript_.events,
            (std::vector<std::string>{"configureScheme 2", "send:OK\r\n", "configureJobs [Defrag]",
                                      "send:OK\r\n", "clearEvents"}));
}

TEST_F(AgentCommandsTest, BrokenFramingEndsTheSession) {
  struct Case {
    const char* name;
    std::string input;
  };
  const Case cases[] = {
      {"over-long command", std::string(65, 'V') + "\r\n"},
      {"over-long block line", "CONFIGJOBS\r\n\0\0\0\1"s + std::string(65, 'x') + "\r\n"},
      {"block over its limit", "CONFIGJOBS\r\n\x7f\xff\xff\xff"s + std::string(300, '\n')},
  };
  for (const auto& [name, input] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(run(input).bad);
  }
  // Broken framing reaches no handler, so nothing at all is noted.
  EXPECT_TRUE(transcript_.events.empty());
}

}  // namespace
}  // namespace dw
