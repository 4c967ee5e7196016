// dwctl on an office of two floors, each its own /24: a PC of the other floor is woken through an
// agent there, and without one that answers dwctl says so.
#include <gtest/gtest.h>

#include <thread>

#include "DwctlFixture.h"
#include "sim/Fleet.h"
#include "sim/WakeReceiver.h"

namespace dw {
namespace {

using testing::Ran;
using WakeRelayTest = testing::DwctlTest;

TEST_F(WakeRelayTest, APCUpstairsIsWokenThroughAnAgentUpstairs) {
  auto fleet = sim::Fleet::open(office_.fleet());
  ASSERT_TRUE(fleet);
  asio::io_context io;
  sim::WakeReceiver receiver(io, fleet.value(), 0, [](const std::string&) {});
  std::thread receiving([&io] { io.run(); });
  office_.addPCAt(office_.floorAddress(1), "RELAY", {}, true);
  const std::string sleeper = office_.addPCAt(office_.floorAddress(1), "SLEEPER", {}, true);
  const std::string subnet = sleeper.substr(0, sleeper.rfind('.') + 1) + "0/24";
  runSteps({
      {{"add", "RELAY"}, 0, "Added RELAY"},
      {{"add", "SLEEPER"}, 0, "Added SLEEPER"},
  });
  // The checks learn the addresses, the MACs and that both agents answer.
  (void)dwctl({"check", "RELAY", "SLEEPER"});
  office_.dwsim({"power", office_.fleet(), "SLEEPER", "suspend"});
  runSteps({{{"wake", "SLEEPER"}, 0, "SLEEPER: Woken ("}});
  const Ran again = [&] {
    office_.dwsim({"power", office_.fleet(), "SLEEPER", "suspend"});
    return dwctl({"wake", "SLEEPER"});
  }();
  EXPECT_TRUE(has(again.out, "sent through the relay RELAY")) << again.out;

  office_.dwsim({"power", office_.fleet(), "SLEEPER", "suspend"});
  office_.dwsim({"power", office_.fleet(), "RELAY", "off"});
  const Ran alone = dwctl({"wake", "SLEEPER"});
  EXPECT_EQ(alone.code, 1);
  EXPECT_TRUE(has(alone.out,
                  "SLEEPER: Wake packets could not be sent: No relay on " + subnet + " answered"))
      << alone.out;
  io.stop();
  receiving.join();
}

}  // namespace
}  // namespace dw
