// A swarm of new PCs in this process, spoken to over loopback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "RawClient.h"
#include "Swarm.h"
#include "TempDir.h"
#include "sim/MachineRuntime.h"

namespace dw::swarm {
namespace {

using namespace std::chrono_literals;

constexpr int kNetwork = 203;
constexpr std::size_t kPcs = 3;

class SwarmTest : public ::testing::Test {
 protected:
  SwarmTest() {
    pcs_.folder = folder_.path() / "swarm";
    pcs_.agentProgram = DW_AGENT_PROGRAM;
    pcs_.network = kNetwork;
    // A port of this process's own, so that runs beside each other do not meet.
    pcs_.port = static_cast<std::uint16_t>(20000 + ::getpid() % 20000);
    swarm_ = std::make_unique<Swarm>(kPcs, 2, pcs_.maker(kPcs));
  }

  [[nodiscard]] std::string address(std::size_t pc) const {
    return NewPcs::addressOf(kNetwork, pc);
  }
  [[nodiscard]] sim::PowerState powerOf(std::size_t pc) const {
    return sim::MachineRuntime(pcs_.folder / ("PC" + std::to_string(pc + 1))).powerState();
  }
  // A client that has had the greeting, or none when the PC does not take the connection.
  std::unique_ptr<RawClient> greeted(std::size_t pc) {
    auto client = std::make_unique<RawClient>();
    if (!client->connectWithin(address(pc), pcs_.port, 2s)) {
      return nullptr;
    }
    EXPECT_EQ(client->lines(3),
              (std::vector<std::string>{"Tollerwick Dozewell Service", "Version: 5.3.2.0", ""}));
    return client;
  }

  test::TempDir folder_;
  NewPcs pcs_;
  std::unique_ptr<Swarm> swarm_;
};

TEST_F(SwarmTest, EachPcAnswersOnItsOwnAddressAsItself) {
  for (std::size_t pc = 0; pc < kPcs; ++pc) {
    SCOPED_TRACE(address(pc));
    const auto client = greeted(pc);
    ASSERT_TRUE(client);
    client->sendLine("GETMAC");
    EXPECT_EQ(client->line(), "02-44-57-cb-00-0" + std::to_string(pc));
    EXPECT_EQ(powerOf(pc), sim::PowerState::On);
  }
  swarm_.reset();
  for (std::size_t pc = 0; pc < kPcs; ++pc) {
    EXPECT_EQ(powerOf(pc), sim::PowerState::Off);
  }
}

// The agent puts its own PC to sleep through the platform: that PC alone leaves the network, and
// hears the wake when it comes.
TEST_F(SwarmTest, APcThatHibernatesIsOffTheNetworkUntilItWakes) {
  const auto client = greeted(1);
  ASSERT_TRUE(client);
  client->send("EVENTS\r\n0\r\n");
  EXPECT_EQ(client->line(), "NONE");
  client->sendLine("HIBERNATE");
  EXPECT_EQ(client->line(), "Sending Command");
  // A command's actions have run before the next command is taken.
  client->sendLine("VER");
  EXPECT_EQ(client->line(), "5.3.2.0");
  // The connection made before the sleep stays: the log holds the hibernation alone.
  client->send("EVENTS\r\n0\r\n");
  EXPECT_EQ(client->line(), "OK");
  std::string asleep;
  EXPECT_TRUE(client->byteBlock(asleep));

  EXPECT_EQ(powerOf(1), sim::PowerState::Hibernated);
  EXPECT_EQ(swarm_->host(1).state().powerState(), sim::PowerState::Hibernated);
  EXPECT_FALSE(greeted(1));
  EXPECT_TRUE(greeted(0));
  EXPECT_TRUE(greeted(2));

  swarm_->host(1).state().wake();
  EXPECT_EQ(powerOf(1), sim::PowerState::On);
  const auto woken = greeted(1);
  ASSERT_TRUE(woken);
  woken->send("EVENTS\r\n0\r\n");
  EXPECT_EQ(woken->line(), "OK");
  std::string awake;
  EXPECT_TRUE(woken->byteBlock(awake));
  // The sleep's record, its last field, gets the time of the wake-up that the agent heard.
  const std::string noTime(8, '\0');
  ASSERT_EQ(awake.size(), asleep.size());
  ASSERT_GE(asleep.size(), noTime.size());
  EXPECT_EQ(asleep.substr(asleep.size() - noTime.size()), noTime);
  EXPECT_NE(awake.substr(awake.size() - noTime.size()), noTime);
}

}  // namespace
}  // namespace dw::swarm
