/*
 * Checks that a program listening for power broadcasts through its SimHost appears in the
 * machine's process list. While it listens, it receives the power events sent by MachineRuntime,
 * in the order they were sent. It does not receive session-change broadcasts. Once it stops
 * listening, it leaves the list and hears nothing more.
 */
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "SimMachineFixture.h"
#include "platform/Power.h"
#include "sim/MachineRuntime.h"

namespace dw::test {
namespace {

using SimPowerBroadcastsTest = SimMachineTest;

// Compares each listed pid with getpid, so this tells whether this very test process is registered
// on the machine.
bool listed(const sim::MachineRuntime& runtime) {
  const auto processes = runtime.processes().list();
  return std::any_of(processes.begin(), processes.end(),
                     [](const sim::MachineProcess& p) { return p.pid == ::getpid(); });
}

TEST_F(SimPowerBroadcastsTest, ADesktopProgramHearsTheMachinesBroadcastsWhileItListens) {
  std::mutex mutex;
  std::vector<std::uint32_t> heard;
  ASSERT_TRUE(host().powerBroadcasts().listen([&](std::uint32_t code) {
    std::lock_guard lock(mutex);
    heard.push_back(code);
  }));
  const sim::MachineRuntime runtime(machine().root());
  EXPECT_TRUE(listed(runtime));

  // A broadcast returns once every program has answered.
  runtime.broadcastPowerEvent(powerEvent::Suspend);
  runtime.broadcastPowerEvent(powerEvent::ResumeSuspend);
  // A session change is broadcast too, yet the expectation below holds only the two power events,
  // so the listener's callback is not given it.
  runtime.broadcastSessionChange(5);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(heard, (std::vector<std::uint32_t>{powerEvent::Suspend, powerEvent::ResumeSuspend}));
  }

  host().powerBroadcasts().stopListening();
  EXPECT_FALSE(listed(runtime));
  // Sent after stopListening. The count staying at 2 shows the callback is no longer reached.
  runtime.broadcastPowerEvent(powerEvent::ResumeAutomatic);
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard.size(), 2U);
}

}  // namespace
}  // namespace dw::test
