// The agent client against a fake agent that gives the replies a real one never would.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FakeAgent.h"
#include "ManualTimers.h"
#include "management/agentclient/RemoteComms.h"

namespace dw {
namespace {

using testing::FakeAgent;
using testing::FakePeer;

// Tests that run several cases call clientOf and TearDown once per case, so each case gets its own
// agent and client while the fixture's clock keeps its time.
class RemoteCommsTest : public ::testing::Test {
 protected:
  // Connects a client to a fake agent that plays the script.
  TRemoteCommsClass& clientOf(FakeAgent::Script script) {
    // Replacing agent_ drops any earlier fake agent. stalled_ is cleared so that an earlier case's
    // stall cannot start the clock for this one.
    agent_ = std::make_unique<FakeAgent>(std::move(script));
    stalled_ = false;
    // The client is given the fixture's ManualTimers, so its read timeout passes only when the
    // test moves that clock on, as asTimePasses does.
    comms_ = std::make_unique<TRemoteCommsClass>(timers_);
    comms_->Host = QStringLiteral("127.0.0.1");
    comms_->Port = agent_->port();
    // asTimePasses steps the clock 100 ms per real millisecond, so this 500 ms timeout passes
    // after about five steps. Its value appears in the expected error texts.
    comms_->ReadTimeout = std::chrono::milliseconds(500);
    return *comms_;
  }
  void TearDown() override {
    // The client goes before the agent it talks to. The tests' loops call this after each case,
    // before clientOf builds the next pair.
    comms_.reset();
    agent_.reset();
  }

  // Runs the call while the clock moves on, from the moment the agent stalls until it returns.
  template <class Call>
  auto asTimePasses(Call call) {
    std::atomic<bool> returned{false};
    // The clock thread steps only after the agent sets stalled_, so time spent connecting and
    // greeting never counts towards the read timeout.
    std::thread clock([&] {
      while (!returned) {
        if (stalled_) {
          timers_.advance(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    // The call runs on the test's thread and returned is set after it. The join comes before the
    // return, so the thread never outlives the locals it captured by reference.
    const auto result = call();
    returned = true;
    clock.join();
    return result;
  }

  testing::ManualTimers timers_;
  // Set by the agent once the client waits on it for good.
  std::atomic<bool> stalled_{false};
  std::unique_ptr<FakeAgent> agent_;
  std::unique_ptr<TRemoteCommsClass> comms_;
};

TEST_F(RemoteCommsTest, TakesTheVersionFromTheGreeting) {
  const struct {
    const char* line;
    const char* version;
  } cases[] = {{"Version: 5.3.2.0", "5.3.2.0"}, {"5.0.0.1", "5.0.0.1"}, {"", ""}};
  // The second greeting line gives the version: a "Version: " prefix is dropped, a bare number is
  // kept, and an empty line gives an empty version.
  for (const auto& [line, version] : cases) {
    SCOPED_TRACE(line);
    auto& comms = clientOf([line = std::string(line)](FakePeer& peer) {
      peer.sendLine("Tollerwick Dozewell Service");
      peer.sendLine(line);
      peer.sendLine("");
      peer.waitForClose();
    });
    ASSERT_TRUE(comms.ConnectToAgent()) << comms.LastError().toStdString();
    EXPECT_EQ(comms.AgentVersion().toStdString(), version);
    TearDown();
  }
}

// Each reply is two lines. SUSPENDSTATE's first line gives the flags and its second whether
// suspend is supported. So "abc" then "0" gives flags 0 and false, and "3" then "1" gives 3 and
// true.
TEST_F(RemoteCommsTest, RepliesTurnIntoValues) {
  auto& comms = clientOf([](FakePeer& peer) {
    peer.greet();
    EXPECT_EQ(peer.readLine(), "GETACTIVESCHEME");
    peer.sendLine("None");
    peer.sendLine("None");
    EXPECT_EQ(peer.readLine(), "SUSPENDSTATE");
    peer.sendLine("abc");
    peer.sendLine("0");
    EXPECT_EQ(peer.readLine(), "SUSPENDSTATE");
    peer.sendLine("3");
    peer.sendLine("1");
    EXPECT_EQ(peer.readLine(), "GETMAC");
    peer.sendLine("00-16-3E-01-02-03");
    peer.waitForClose();
  });
  QString name, description;
  ASSERT_TRUE(comms.GetActiveScheme(name, description));
  EXPECT_EQ(name, QStringLiteral("None"));
  EXPECT_EQ(description, QStringLiteral("None"));
  // Starting from -1 and true shows that the call writes both outputs rather than leaving them as
  // they were.
  int flags = -1;
  bool supports = true;
  ASSERT_TRUE(comms.GetSuspendState(flags, supports));
  EXPECT_EQ(flags, 0);
  EXPECT_FALSE(supports);
  ASSERT_TRUE(comms.GetSuspendState(flags, supports));
  EXPECT_EQ(flags, 3);
  EXPECT_TRUE(supports);
  EXPECT_EQ(comms.GetMacAddress(), QStringLiteral("00-16-3E-01-02-03"));
}

TEST_F(RemoteCommsTest, OlderAgentsAreNotAskedWhatTheyDoNotKnow) {
  auto& comms = clientOf([](FakePeer& peer) {
    peer.greet("1.1.1.0");
    // The next thing the console sends must be the scheme request, not GETMAC or EVENTS.
    EXPECT_EQ(peer.readLine(), "GETACTIVESCHEME");
    peer.sendLine("Day");
    peer.sendLine("Office day");
    peer.waitForClose();
  });
  // For this old version the client skips GETMAC and EVENTS: the MAC comes back empty, and
  // GetEvents fails with LastError left empty, which tells the skip apart from a failed exchange.
  EXPECT_EQ(comms.GetMacAddress(), QString());
  QByteArray stream;
  QString status;
  EXPECT_FALSE(comms.GetEvents(0, stream, status));
  EXPECT_TRUE(comms.LastError().isEmpty());
  QString name, description;
  ASSERT_TRUE(comms.GetActiveScheme(name, description));
  EXPECT_EQ(name, QStringLiteral("Day"));
}

// How an agent answers EVENTS, and what the console makes of it.
struct EventsCase {
  const char* label;
  std::string reply;  // after the status line
  const char* status;
  bool ok;
  const char* stream;
  const char* error;  // a part of the last error; empty when none is set
};

// Prefixes bytes with size as four big-endian bytes, so counted(5, "PWRAC") gives 00 00 00 05 then
// PWRAC. The size need not match the bytes, and the cases below use this to claim more than is
// sent.
std::string counted(std::uint32_t size, std::string_view bytes) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((size >> shift) & 0xFF));
  }
  return out.append(bytes);
}

// A block counts only when its length is met and the line after it is OK. The status is kept in
// every case, but the stream stays empty on a FAIL after the block, on a length of 0x7FFFFFFF
// refused as over the limit, and on a length of 100 with only five bytes before the script ends.
TEST_F(RemoteCommsTest, EventsAreTakenWholeOrNotAtAll) {
  const EventsCase cases[] = {
      {"none", "NONE\r\n", "NONE", true, "", ""},
      {"block", "OK\r\n" + counted(5, "PWRAC") + "OK\r\n", "OK", true, "PWRAC", ""},
      {"other status", "FAIL\r\n", "FAIL", false, "", ""},
      {"failed send", "OK\r\n" + counted(5, "PWRAC") + "FAIL disk\r\n", "OK", false, "",
       "FAIL disk"},
      {"huge length", "OK\r\n" + counted(0x7FFFFFFF, "PW"), "OK", false, "", "exceeds the limit"},
      {"cut short", "OK\r\n" + counted(100, "PWRAC"), "OK", false, "", "closed the connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto& comms = clientOf([&c](FakePeer& peer) {
      peer.greet();
      EXPECT_EQ(peer.readLine(), "EVENTS");
      // The since value reaches the agent as a line of its own, written as EventsSinceText writes
      // it.
      EXPECT_EQ(peer.readLine(), "45000.25");
      peer.send(c.reply);
    });
    QByteArray stream;
    QString status;
    EXPECT_EQ(comms.GetEvents(45000.25, stream, status), c.ok);
    EXPECT_EQ(status.toStdString(), c.status);
    EXPECT_EQ(stream.toStdString(), c.stream);
    if (*c.error) {
      EXPECT_TRUE(comms.LastError().contains(QLatin1String(c.error)))
          << comms.LastError().toStdString();
    } else {
      EXPECT_TRUE(comms.LastError().isEmpty()) << comms.LastError().toStdString();
    }
    TearDown();
  }
}

// How an agent answers "AWAKE" (then "VER"), and what the console makes of it.
TEST_F(RemoteCommsTest, AwakeEntriesAreTakenWholeAndAnAgentWithoutThemHasNone) {
  // Here the counted prefix carries no bytes of its own: the two CRLF lines after it are the
  // entries. So a count of 3 followed by only one line is cut short.
  const std::string block = counted(2, "") + "a\r\nb\r\n";
  struct Case {
    const char* label;
    std::string reply;  // to "AWAKE"
    bool ok;
    std::vector<std::string> entries;
    const char* error;  // a part of the last error; empty when none is set
  };
  // AWAKE and VER are sent together, so an agent that ignores AWAKE answers only VER. The client
  // takes a version line in place of the status as no entries, not as a failure.
  const Case cases[] = {
      {"none", "NONE\r\n5.3.2.0\r\n", true, {}, ""},
      {"entries", "OK\r\n" + block + "OK\r\n5.3.2.0\r\n", true, {"a", "b"}, ""},
      {"an agent without the command answers only the version", "5.3.2.0\r\n", true, {}, ""},
      {"failed send", "OK\r\n" + block + "FAIL disk\r\n", false, {}, "FAIL disk"},
      {"another status", "BUSY\r\n", false, {}, "BUSY"},
      {"cut short", "OK\r\n" + counted(3, "") + "a\r\n", false, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto& comms = clientOf([&c](FakePeer& peer) {
      peer.greet();
      EXPECT_EQ(peer.readLine(), "AWAKE 45000.25");
      EXPECT_EQ(peer.readLine(), "VER");
      peer.send(c.reply);
    });
    // Starting with an entry left over shows that every case, the failed ones too, ends holding
    // only what the agent sent.
    std::vector<std::string> entries{"left over"};
    EXPECT_EQ(comms.GetAwake(45000.25, entries), c.ok);
    EXPECT_EQ(entries, c.entries);
    if (*c.error) {
      EXPECT_TRUE(comms.LastError().contains(QLatin1String(c.error)))
          << comms.LastError().toStdString();
    }
    TearDown();
  }
}

// A reply other than OK to CONFIGSCHEME fails with that reply named, and no ACTIVATESCHEME is
// sent. After OK, the activation's own reply is checked the same way.
TEST_F(RemoteCommsTest, RefusedSettingsNameTheirReply) {
  const struct {
    const char* configReply;
    const char* activateReply;
    const char* error;
  } cases[] = {
      {"OK", "OK", ""},
      {"Disk full", "", "Failed Setting Scheme: Disk full"},
      {"OK", "Not found", "Failed Activating Scheme: Not found"},
  };
  for (const auto& [configReply, activateReply, error] : cases) {
    SCOPED_TRACE(error);
    auto& comms = clientOf([&](FakePeer& peer) {
      peer.greet();
      EXPECT_EQ(peer.readLine(), "CONFIGSCHEME");
      EXPECT_EQ(peer.readLine(), "All");
      EXPECT_EQ(peer.readLine(), "All Schemes");
      EXPECT_EQ(peer.readLineBlock(), (std::vector<std::string>{"[1]", "Name=Day"}));
      peer.sendLine(configReply);
      if (*activateReply) {
        EXPECT_EQ(peer.readLine(), "ACTIVATESCHEME");
        EXPECT_EQ(peer.readLine(), "All");
        peer.sendLine(activateReply);
      }
      peer.waitForClose();
    });
    // SendSchemes returns true exactly when no error text is expected.
    EXPECT_EQ(comms.SendSchemes(QStringLiteral("All"), QStringLiteral("All Schemes"),
                                {QStringLiteral("[1]"), QStringLiteral("Name=Day")}),
              !*error);
    EXPECT_EQ(comms.LastError().toStdString(), error);
    TearDown();
  }

  // An empty job list still goes out as an empty block, and a refusal names its reply in the same
  // way.
  auto& comms = clientOf([](FakePeer& peer) {
    peer.greet();
    EXPECT_EQ(peer.readLine(), "CONFIGJOBS");
    EXPECT_EQ(peer.readLineBlock(), (std::vector<std::string>{}));
    peer.sendLine("No");
    peer.waitForClose();
  });
  EXPECT_FALSE(comms.SendJobs({}));
  EXPECT_EQ(comms.LastError(), QStringLiteral("Failed Setting Jobs: No"));
}

// Each case starts from "x" and "y" to show that a failed GetActiveScheme clears both outputs. The
// 500 ms in the errors is the fixture's ReadTimeout, passed on the manual clock.
TEST_F(RemoteCommsTest, AStalledOrDroppedAgentEndsWithAnError) {
  const struct {
    const char* label;
    FakeAgent::Script script;
    const char* error;
  } cases[] = {
      {"silent after the greeting",
       [this](FakePeer& peer) {
         peer.greet();
         (void)peer.readLine();
         stalled_ = true;
         peer.waitForClose();
       },
       "No answer from the agent within 500 ms"},
      {"drips half a reply",
       [this](FakePeer& peer) {
         peer.greet();
         (void)peer.readLine();
         // Half a line without its end counts as no answer, so the timeout still ends the wait.
         peer.send("Sche");
         stalled_ = true;
         peer.waitForClose();
       },
       "No answer from the agent within 500 ms"},
      {"drops the connection",
       [](FakePeer& peer) {
         // The script returns right after reading, so the connection closes instead of stalling.
         peer.greet();
         (void)peer.readLine();
       },
       "closed the connection"},
      {"greets not at all",
       [this](FakePeer& peer) {
         // Only the start of the error is checked, because the wait ends before any greeting
         // arrives.
         stalled_ = true;
         peer.waitForClose();
       },
       "No answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto& comms = clientOf(c.script);
    QString name = QStringLiteral("x"), description = QStringLiteral("y");
    EXPECT_FALSE(asTimePasses([&] { return comms.GetActiveScheme(name, description); }));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(description.isEmpty());
    EXPECT_TRUE(comms.LastError().contains(QLatin1String(c.error)))
        << comms.LastError().toStdString();
    TearDown();
  }
}

TEST_F(RemoteCommsTest, CancelEndsAWaitAtOnce) {
  // The clock stands still: only the cancel can end the wait.
  auto& comms = clientOf([this](FakePeer& peer) {
    peer.greet();
    (void)peer.readLine();
    stalled_ = true;
    peer.waitForClose();
  });
  // Connecting first gets the greeting done, so the stall the canceller waits for comes from the
  // scheme request.
  ASSERT_TRUE(comms.ConnectToAgent());
  // The canceller waits up to about ten seconds of real time for the stall, then cancels while
  // GetActiveScheme is still waiting on the agent.
  std::thread canceller([this, &comms] {
    for (int i = 0; i < 10000 && !stalled_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    comms.Cancel();
  });
  QString name, description;
  EXPECT_FALSE(comms.GetActiveScheme(name, description));
  canceller.join();
  EXPECT_EQ(comms.LastError(), QStringLiteral("Cancelled"));
}

// A fake agent with this key: answers AUTH and VER as the real one does, then one command.
FakeAgent::Script keyedAgent(const SiteKey& key) {
  // Each round draws a new challenge. After a wrong answer the agent sends AUTH FAILED and then
  // needs another AUTH line, or the script ends.
  return [key](FakePeer& peer) {
    peer.greet();
    EXPECT_EQ(peer.readLine(), "AUTH");
    EXPECT_EQ(peer.readLine(), "VER");
    for (bool first = true;; first = false) {
      const auto challenge = RandomChallenge();
      if (!first && peer.readLine() != "AUTH") {
        return;
      }
      peer.sendLine("CHALLENGE " + ToHex(challenge));
      // The version is the reply to VER, sent only once, after the first challenge.
      if (first) {
        peer.sendLine("5.3.2.0");
      }
      // The answer must be AUTH followed by the hex of AnswerChallenge for the agent's key and
      // this round's challenge.
      const bool right = peer.readLine() == "AUTH " + ToHex(AnswerChallenge(key, challenge));
      peer.sendLine(right ? "AUTH OK" : "AUTH FAILED");
      if (right) {
        EXPECT_EQ(peer.readLine(), "GETMAC");
        peer.sendLine("00-16-3E-01-02-03");
        peer.waitForClose();
        return;
      }
    }
  };
}

// Keys are tried in order. An agent with the current key accepts index 0, and one with the
// previous key accepts index 1 after refusing the first. One with neither refuses both, leaving no
// accepted key and the refusal as the error.
TEST_F(RemoteCommsTest, AuthenticatesWithTheFirstKeyTheAgentTakes) {
  const auto current = RandomSiteKey();
  const auto previous = RandomSiteKey();
  const struct {
    const char* name;
    SiteKey agentKey;
    std::optional<std::size_t> accepted;
  } cases[] = {
      {"current key", current, 0}, {"previous key", previous, 1}, {"neither", RandomSiteKey(), {}}};
  for (const auto& [name, agentKey, accepted] : cases) {
    SCOPED_TRACE(name);
    auto& comms = clientOf(keyedAgent(agentKey));
    comms.Keys = {current, previous};
    EXPECT_EQ(comms.ConnectToAgent(), accepted.has_value());
    // KeyRequired holds in every case, since the agent sent a challenge even when it refused every
    // key.
    EXPECT_TRUE(comms.KeyRequired());
    EXPECT_EQ(comms.AcceptedKey(), accepted);
    EXPECT_EQ(comms.KeyRefused(), !accepted);
    if (accepted) {
      EXPECT_EQ(comms.GetMacAddress(), QStringLiteral("00-16-3E-01-02-03"));
    } else {
      EXPECT_EQ(comms.LastError(), QStringLiteral("Agent refuses this console's key"));
    }
    TearDown();
  }
}

// The agent answers AUTH and VER with only the version and no CHALLENGE, so the client finds that
// no key is needed and goes on to GETMAC without authenticating.
TEST_F(RemoteCommsTest, AKeylessAgentIsToldApartByItsVersionReply) {
  auto& comms = clientOf([](FakePeer& peer) {
    peer.greet();
    EXPECT_EQ(peer.readLine(), "AUTH");
    EXPECT_EQ(peer.readLine(), "VER");
    peer.sendLine("5.3.2.0");
    EXPECT_EQ(peer.readLine(), "GETMAC");
    peer.sendLine("00-16-3E-01-02-03");
    peer.waitForClose();
  });
  comms.Keys = {RandomSiteKey()};
  ASSERT_TRUE(comms.ConnectToAgent()) << comms.LastError().toStdString();
  EXPECT_FALSE(comms.KeyRequired());
  EXPECT_EQ(comms.GetMacAddress(), QStringLiteral("00-16-3E-01-02-03"));
}

// This FAIL reply becomes the last error and an empty MAC, rather than being returned as the
// address.
TEST_F(RemoteCommsTest, ARefusalIsNotTakenForAMacAddress) {
  auto& comms = clientOf([](FakePeer& peer) {
    peer.greet();
    EXPECT_EQ(peer.readLine(), "GETMAC");
    peer.sendLine("FAIL: authentication required");
    peer.waitForClose();
  });
  EXPECT_EQ(comms.GetMacAddress(), QString());
  EXPECT_EQ(comms.LastError(), QStringLiteral("FAIL: authentication required"));
}

// Without the fixture, this client keeps its default clock. A connection error carries its cause
// in parentheses after the fixed prefix.
TEST(RemoteComms, ConnectingToNobodyFailsWithTheSocketError) {
  TRemoteCommsClass comms;
  comms.Host = QStringLiteral("127.0.0.1");
  comms.Port = 1;  // nobody listens on tcpmux
  EXPECT_FALSE(comms.ConnectToAgent());
  EXPECT_TRUE(comms.LastError().startsWith(QStringLiteral("Cannot establish connection (")))
      << comms.LastError().toStdString();

  comms.Host = QStringLiteral("NOSUCHPC");
  // A resolver that returns an empty string leaves the name unresolved, and the error names the
  // host.
  comms.ResolveName = [](const QString&) { return QString(); };
  EXPECT_FALSE(comms.ConnectToAgent());
  EXPECT_EQ(comms.LastError(),
            QStringLiteral("Cannot establish connection (Host not found: NOSUCHPC)"));
}

// Whole values are written without a point, and 46000.123456789012 is cut to 46000.123456789. A
// negative value is kept, and NaN is written as 0.
TEST(RemoteComms, EventsSinceIsWrittenWithADecimalPoint) {
  const struct {
    double since;
    const char* text;
  } cases[] = {{0, "0"},
               {45000.25, "45000.25"},
               {46000.123456789012, "46000.123456789"},
               {-1, "-1"},
               {std::numeric_limits<double>::quiet_NaN(), "0"}};
  for (const auto& [since, text] : cases) {
    EXPECT_EQ(EventsSinceText(since).toStdString(), text);
  }
}

TEST(RemoteComms, OlderAgentTest) {
  const struct {
    const char* agent;
    const char* version;
    bool older;
  } cases[] = {{"3.0.0.9", kFirstEventsVersion, true},
               {"3.0.1.0", kFirstEventsVersion, false},
               {"5.3.2.0", kFirstGetMacVersion, false},
               {"1.1", kFirstGetMacVersion, true},
               {"", kFirstEventsVersion, false}};
  for (const auto& [agent, version, older] : cases) {
    EXPECT_EQ(IsAgentOlderThan(QString::fromLatin1(agent), version), older) << agent;
  }
}

}  // namespace
}  // namespace dw
