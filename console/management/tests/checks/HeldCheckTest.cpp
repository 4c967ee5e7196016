// A computer deleted or given a new week while its check is held at each step of the agent's
// conversation: nothing is freed under the worker, and nothing assigned is lost.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "FakeAgent.h"
#include "ManagerFixture.h"

namespace dw {
namespace {

// An agent that answers a whole check, but holds its answer to one request, once, until the
// test releases it; it keeps every week it was sent.
class HoldingAgent {
 public:
  explicit HoldingAgent(std::string holdAt) : holdAt_(std::move(holdAt)) {}

  testing::FakeAgent::Script script() {
    return [this](testing::FakePeer& peer) {
      peer.greet();
      for (;;) {
        const std::string request = peer.readLine();
        if (request == "EVENTS") {
          (void)peer.readLine();
          hold(request);
          peer.sendLine("NONE");
        } else if (request == "CONFIGSCHEME") {
          (void)peer.readLine();
          (void)peer.readLine();
          const auto week = peer.readLineBlock();
          hold(request);
          keep(week);
          peer.sendLine("OK");
        } else if (request == "ACTIVATESCHEME") {
          (void)peer.readLine();
          peer.sendLine("OK");
        } else if (request == "CONFIGJOBS") {
          (void)peer.readLineBlock();
          hold(request);
          peer.sendLine("OK");
        } else if (request == "GETACTIVESCHEME") {
          hold(request);
          peer.sendLine("Office");
          peer.sendLine("Office hours");
        } else if (request == "SUSPENDSTATE") {
          hold(request);
          peer.sendLine("0");
          peer.sendLine("1");
        } else if (request.starts_with("AWAKE ")) {
          // An agent of before the command: no reply, and then the version for the "VER" behind.
        } else if (request == "VER") {
          peer.sendLine("5.3.2.0");
        } else {
          return;  // the console closed, or asked what this agent does not know
        }
      }
    };
  }

  // Waits (bounded) until the conversation is held.
  [[nodiscard]] bool waitHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return held_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // The last week the agent was sent, as one text.
  std::string lastWeek() {
    std::lock_guard lock(mutex_);
    return weeks_.empty() ? std::string() : weeks_.back();
  }

 private:
  void hold(const std::string& request) {
    std::unique_lock lock(mutex_);
    if (request != holdAt_ || held_) {
      return;
    }
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  void keep(const std::vector<std::string>& week) {
    std::string text;
    for (const auto& line : week) {
      text += line + "\n";
    }
    std::lock_guard lock(mutex_);
    weeks_.push_back(text);
  }

  const std::string holdAt_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  std::vector<std::string> weeks_;
};

class HeldCheckTest : public testing::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    first_ = addScheme("First");
    second_ = addScheme("Second");
  }

  // A PC whose agent is the holding one (a 95-family PC is asked over the agent's port only), on
  // the week of the first scheme, with its check held at the request given.
  TComputer* heldPC(const std::string& name, HoldingAgent& agent,
                    std::unique_ptr<testing::FakeAgent>& running) {
    const std::string address = office_.addPC(name, {"--windows", "98"}, false);
    running = std::make_unique<testing::FakeAgent>(agent.script(), address,
                                                   manager_->Config().AgentLinkNow().port);
    auto [pc, added] = manager_->Registry().FoundComputer(QString::fromStdString(name), QString());
    for (int day = 1; day <= 7; ++day) {
      pc->SetDayScheme(day, first_);
    }
    EXPECT_TRUE(manager_->Registry().Computers().Save(*pc));
    EXPECT_TRUE(manager_->Checks().RequestCheck(pc));
    EXPECT_TRUE(agent.waitHeld());
    return pc;
  }

  // The computers as stored, read back on a list of their own.
  std::unique_ptr<TFirebirdComputerList> stored() {
    auto list = std::make_unique<TFirebirdComputerList>(
        manager_->Catalogue().Schemes().connection(), [] { return DateTime(0); });
    EXPECT_TRUE(list->Load());
    return list;
  }

  qint32 first_ = -1;
  qint32 second_ = -1;
};

const char* const kSteps[] = {"EVENTS", "CONFIGSCHEME", "CONFIGJOBS", "GETACTIVESCHEME",
                              "SUSPENDSTATE"};

TEST_F(HeldCheckTest, ADeletedComputerGoesOnceItsCheckIsStopped) {
  int n = 0;
  for (const char* step : kSteps) {
    SCOPED_TRACE(step);
    const std::string name = "GONE" + std::to_string(n++);
    HoldingAgent agent(step);
    std::unique_ptr<testing::FakeAgent> running;
    TComputer* pc = heldPC(name, agent, running);
    EXPECT_TRUE(manager_->Registry().RemoveComputer(pc));
    agent.release();
    settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager_->Registry().FindComputer(QString::fromStdString(name)), nullptr);
    EXPECT_EQ(stored()->FindComputer(QString::fromStdString(name)), nullptr);
  }
}

TEST_F(HeldCheckTest, AWeekAssignedDuringTheCheckReachesThePC) {
  int n = 0;
  for (const char* step : kSteps) {
    SCOPED_TRACE(step);
    const QString name = QStringLiteral("NEWWEEK%1").arg(n++);
    HoldingAgent agent(step);
    std::unique_ptr<testing::FakeAgent> running;
    TComputer* pc = heldPC(name.toStdString(), agent, running);
    for (int day = 1; day <= 7; ++day) {
      pc->SetDayScheme(day, second_);
    }
    EXPECT_TRUE(manager_->Registry().Computers().Save(*pc));
    agent.release();
    settle();
    EXPECT_NE(agent.lastWeek().find("Name=Second"), std::string::npos) << agent.lastWeek();
    EXPECT_EQ(agent.lastWeek().find("Name=First"), std::string::npos) << agent.lastWeek();
    EXPECT_FALSE(pc->SchemesToSend());
    EXPECT_EQ(pc->ActiveSchemeName(), QStringLiteral("Office"));
    const auto list = stored();
    const TFireBirdComputer* row = list->FindComputer(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->DayScheme(3), second_);
    EXPECT_FALSE(row->SchemesToSend());
  }
}

}  // namespace
}  // namespace dw
