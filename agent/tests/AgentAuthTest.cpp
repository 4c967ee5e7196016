/*
 * Tests AgentAuth, the site-key gate in front of the shared command handlers. Each guard call
 * makes a gate for one connection; the gate answers AUTH with a challenge and checks the hex
 * answer against the key. Failures are counted per peer address against a clock that the fixture
 * moves by hand. The fixture's save callback records each new key in saved_, so tests can see what
 * would be stored.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "AgentAuth.h"
#include "TestSupport.h"

namespace dw {
namespace {

using std::chrono::seconds;

// The shared handlers behind the gate: every command they get answers "inner".
struct InnerHandler : CommandHandler {
  CommandReply handleCommand(const CommandRequest&) override {
    return CommandReply().line("inner");
  }
  CommandReply handleUnmatched(std::string_view) override { return CommandReply().line("inner"); }
};

class AgentAuthTest : public ::testing::Test {
 protected:
  // One wrong answer from the address, on a connection of its own.
  void failOnce(const std::string& peer) {
    // Each call makes a new gate, so what builds up across calls is the count for the address, not
    // the state of one connection.
    auto gate = auth_.guard(inner_, peer);
    (void)gate->handleUnmatched("AUTH");
    (void)gate->handleUnmatched("AUTH " + std::string(64, '0'));
  }
  // The reply to an answer of the right key on a new connection from the address.
  std::string answerRightly(const std::string& peer) {
    auto gate = auth_.guard(inner_, peer);
    // The reply is a ten-character prefix followed by 64 hex characters of challenge, which
    // substr(10, 64) cuts out.
    const auto challenge = gate->handleUnmatched("AUTH").text();
    const auto asked = AuthBytesFromHex(challenge.substr(10, 64));
    // A reply with no readable challenge is returned unchanged, so a lockout shows up as its
    // failure text.
    if (!asked) {
      return challenge;
    }
    return gate->handleUnmatched("AUTH " + ToHex(AnswerChallenge(key_, *asked))).text();
  }

  FixedClock logClock_;
  DebugLog log_{{"dwAgent.exe", "5.3.2.0", "Windows XP"}, logClock_, nullptr};
  // This starts at the clock's epoch; tests move it forward to get past lockout waits.
  std::chrono::steady_clock::time_point now_{};
  std::optional<SiteKey> saved_;
  AgentAuth auth_{log_,
                  [this](const SiteKey& key) {
                    // The key is recorded, and returning true reports the save as done.
                    saved_ = key;
                    return true;
                  },
                  [this] { return now_; }};
  InnerHandler inner_;
  SiteKey key_ = RandomSiteKey();
};

TEST_F(AgentAuthTest, LeavesConnectionsUnguardedWithoutAKey) {
  auth_.setKeyText("");
  EXPECT_FALSE(auth_.keyed());
  EXPECT_EQ(auth_.guard(inner_, "127.0.0.1"), nullptr);
}

TEST_F(AgentAuthTest, ADamagedKeyAcceptsNoAnswer) {
  auth_.setKeyText("not a key");
  // Text that is not a key still counts as keyed, so connections stay guarded, but no answer can
  // match.
  EXPECT_TRUE(auth_.keyed());
  EXPECT_EQ(answerRightly("127.0.0.1"), "AUTH FAILED\r\n");
}

TEST_F(AgentAuthTest, LocksAnAddressOutForLongerAfterEachFurtherFailure) {
  auth_.setKeyText(ToHex(key_));
  const std::string peer = "127.0.0.9";
  failOnce(peer);
  failOnce(peer);
  EXPECT_EQ(answerRightly(peer), "AUTH OK\r\n") << "two failures do not lock out";
  // Success forgets the address; three failures then lock it out for the first wait.
  for (int i = 0; i < 3; ++i) {
    failOnce(peer);
  }
  EXPECT_EQ(answerRightly(peer), "AUTH FAILED\r\n");
  EXPECT_EQ(answerRightly("127.0.0.10"), "AUTH OK\r\n") << "another address is not locked out";
  // Moving ahead exactly one first wait ends this lockout.
  now_ += AgentAuth::kFirstLockout;
  // The wait has passed; one more failure doubles it.
  failOnce(peer);
  now_ += AgentAuth::kFirstLockout;
  // After the fourth failure the wait is doubled, so one first wait is only half of it and the
  // address is still refused; a second wait ends it.
  EXPECT_EQ(answerRightly(peer), "AUTH FAILED\r\n");
  now_ += AgentAuth::kFirstLockout;
  EXPECT_EQ(answerRightly(peer), "AUTH OK\r\n");
}

TEST_F(AgentAuthTest, TakesANewKeyOnlyOnAnAuthenticatedConnectionAndUnderTheOldKey) {
  auth_.setKeyText(ToHex(key_));
  const auto next = RandomSiteKey();
  const auto sealed = SealKey(key_, next);
  auto stranger = auth_.guard(inner_, "127.0.0.2");
  // Before any AUTH exchange on this connection, a NEWKEY request is refused outright.
  EXPECT_EQ(stranger->handleUnmatched("AUTH NEWKEY " + sealed).text(),
            "FAIL: authentication required\r\n");

  auto gate = auth_.guard(inner_, "127.0.0.3");
  const auto asked = AuthBytesFromHex(gate->handleUnmatched("AUTH").text().substr(10, 64));
  ASSERT_TRUE(asked);
  ASSERT_EQ(gate->handleUnmatched("AUTH " + ToHex(AnswerChallenge(key_, *asked))).text(),
            "AUTH OK\r\n");
  // A key sealed under anything but the current key is rejected, and nothing reaches the save
  // callback.
  EXPECT_EQ(gate->handleUnmatched("AUTH NEWKEY " + SealKey(RandomSiteKey(), next)).text(),
            "KEY FAILED\r\n");
  EXPECT_FALSE(saved_);
  EXPECT_EQ(gate->handleUnmatched("AUTH NEWKEY " + sealed).text(), "KEY OK\r\n");
  EXPECT_EQ(saved_, next);
  // The gate both saves the new key and switches to it.
  EXPECT_EQ(auth_.key(), next);
}

}  // namespace
}  // namespace dw
