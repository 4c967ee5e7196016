/*
 * Checks that IdleSleeper suspends or hibernates a simulated machine depending on idle time, the
 * last wake, the power source, other sessions, the logged-on user's scheme, and execution-state
 * requests that another thread holds during the check. It also checks that those requests are
 * listed under their program's name.
 */
#include <future>
#include <thread>

#include "SimFleetFixture.h"
#include "platform/Power.h"
#include "sim/IdleSleep.h"
#include "sim/MachineSetup.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"

namespace dw::sim {
namespace {

// One minute in milliseconds, the unit of the machine's clocks.
constexpr std::int64_t kMinute = 60 * 1000;

// A machine whose active scheme (the system account's, nobody being logged on) sleeps after 30
// idle minutes on mains and hibernates after 10 on battery.
class IdleSleep : public SimFleetTest {
 protected:
  void SetUp() override {
    SimFleetTest::SetUp();
    SimHost host(*machine_);
    PowerPolicy policy = host.powerProfile().readScheme(0).value();
    policy.user.IdleAc = {PowerActionSleep, 0, 0};
    policy.user.IdleTimeoutAc = 30 * 60;
    policy.user.IdleDc = {PowerActionHibernate, 0, 0};
    policy.user.IdleTimeoutDc = 10 * 60;
    ASSERT_TRUE(host.powerProfile().writeScheme(0, "Office", "", policy));
    ASSERT_TRUE(host.powerProfile().setActiveScheme(0));
    // The machine must be on for sleepIfIdle to change anything, and power-on must report nothing.
    ASSERT_TRUE(PowerManager(*machine_).powerOn().empty());
  }

  // The user's last input so long ago (0: none since the power-on 8 hours ago), the last wake
  // that long ago (0: never woken).
  void idleFor(std::int64_t idleMs, std::int64_t wokenMs, bool onBattery,
               std::vector<OtherSession> others = {}) {
    const std::int64_t now = utcNowMs();
    ASSERT_TRUE(machine_->updateConfig([&](MachineConfig& c) {
      // Booting eight hours ago is longer than either time-out, so a case with no input still
      // counts as idle.
      c.bootedMs = now - 8 * 60 * kMinute;
      c.session.lastInputMs = idleMs == 0 ? 0 : now - idleMs;
      c.resumedMs = wokenMs == 0 ? 0 : now - wokenMs;
      c.onBattery = onBattery;
      c.otherSessions = others;
    }));
  }
};

TEST_F(IdleSleep, SleepsOnceIdlePastTheTimeOutOfItsPowerSourceUnlessARequestHoldsIt) {
  struct Case {
    const char* name;
    std::int64_t idleMs;
    std::int64_t wokenMs;
    bool onBattery;
    std::uint32_t held;  // execution flags a thread of a program holds meanwhile
    std::optional<PowerState> expected;
    std::vector<OtherSession> others = {};
  };
  // Idle time counts from the later of the last input and the last wake. So 90 idle minutes with a
  // wake 5 minutes ago counts as 5, under the 30-minute mains limit. On battery, 11 minutes passes
  // the 10-minute limit and the action is hibernate.
  const Case cases[] = {
      {"idle past the mains time-out", 31 * kMinute, 0, false, 0, PowerState::Suspended},
      {"not yet idle long enough", 29 * kMinute, 0, false, 0, std::nullopt},
      {"no input since the power-on", 0, 0, false, 0, PowerState::Suspended},
      {"held by a system request", 90 * kMinute, 0, false, execution::SystemRequired, std::nullopt},
      {"held by a display request", 90 * kMinute, 0, false, execution::DisplayRequired,
       std::nullopt},
      {"held by an away-mode request", 90 * kMinute, 0, false, execution::AwayModeRequired,
       std::nullopt},
      {"a user-present request holds nothing", 90 * kMinute, 0, false, execution::UserPresent,
       PowerState::Suspended},
      {"woken since, idle time counts from the wake", 90 * kMinute, 5 * kMinute, false, 0,
       std::nullopt},
      {"on battery the battery time-out and action", 11 * kMinute, 0, true, 0,
       PowerState::Hibernated},
      {"a user connected remotely", 90 * kMinute, 0, false, 0, std::nullopt, {{"carol", false}}},
      {"a disconnected session left running",
       90 * kMinute,
       0,
       false,
       0,
       std::nullopt,
       {{"carol", true}}},
  };
  // All cases run on the same machine, so each one rewrites the clocks first, and a case that
  // slept is woken at the end.
  for (const auto& c : cases) {
    idleFor(c.idleMs, c.wokenMs, c.onBattery, c.others);
    std::promise<void> holding;
    std::promise<void> done;
    // The request must be in place before the check and stay until the check is over, so the
    // thread signals holding and then waits for done.
    std::thread program([&] {
      if (c.held != 0) {
        EXPECT_TRUE(makeSimPowerControl(*machine_)->setThreadExecutionState(execution::Continuous |
                                                                            c.held));
      }
      holding.set_value();
      done.get_future().wait();
    });
    holding.get_future().wait();
    EXPECT_EQ(IdleSleeper(*machine_).sleepIfIdle(), c.expected) << c.name;
    // A case that is expected not to sleep must leave the machine on.
    EXPECT_EQ(PowerManager(*machine_).state(), c.expected.value_or(PowerState::On)) << c.name;
    done.set_value();
    program.join();
    if (c.expected) {
      // Waking restores On for the next case.
      ASSERT_TRUE(PowerManager(*machine_).wake());
    }
  }
}

TEST_F(IdleSleep, TheLoggedOnUsersSchemeDecides) {
  ASSERT_TRUE(addUser(*machine_, "alice"));
  ASSERT_TRUE(logonUser(*machine_, "alice"));
  // Alice's own active scheme is the fresh profile's desk scheme: no standby on mains.
  idleFor(90 * kMinute, 0, false);
  // Under the system account's scheme, the same 90 idle minutes suspend the machine, as the
  // user-present case above shows.
  EXPECT_EQ(IdleSleeper(*machine_).sleepIfIdle(), std::nullopt);
  EXPECT_EQ(PowerManager(*machine_).state(), PowerState::On);
}

TEST_F(IdleSleep, RequestsAreListedUnderTheirProgramsName) {
  const MachineRuntime runtime(machine_->root());
  std::promise<void> holding;
  std::promise<void> done;
  std::thread program([&] {
    EXPECT_TRUE(makeSimPowerControl(*machine_)->setThreadExecutionState(
        execution::Continuous | execution::SystemRequired | execution::DisplayRequired));
    holding.set_value();
    done.get_future().wait();
  });
  holding.get_future().wait();
  // The request is listed with the two flags the thread set, without Continuous.
  auto requests = SimHost(*machine_).powerProfile().powerRequests();
  ASSERT_TRUE(requests);
  // This test is no program of the machine, so nobody is named; once it is, its name is.
  EXPECT_EQ(
      requests.value(),
      (std::vector<PowerRequest>{{"", execution::SystemRequired | execution::DisplayRequired}}));
  // Registering this process's pid and start time as a program of the machine makes its request
  // appear under the file name of its image path.
  runtime.processes().add({::getpid(), processStartTime(::getpid()).value_or(0),
                           "C:\\Program Files\\Player\\Player.exe", "", ""});
  EXPECT_EQ(SimHost(*machine_).powerProfile().powerRequests().value(),
            (std::vector<PowerRequest>{
                {"Player.exe", execution::SystemRequired | execution::DisplayRequired}}));
  // Once the process is removed and the thread has ended, no request may remain listed.
  runtime.processes().remove(::getpid());
  done.set_value();
  program.join();
  EXPECT_TRUE(SimHost(*machine_).powerProfile().powerRequests().value().empty());
}

}  // namespace
}  // namespace dw::sim
