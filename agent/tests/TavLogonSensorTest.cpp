/*
 * Tests TTavLogonSensor, which polls through a timer for a logged-on user and reports logon and
 * logoff changes. It also tests AsioIntervalTimer, which runs on an asio io_context. ManualTimer
 * stores what the sensor sets in a State owned by the fixture, so a test can fire ticks by hand
 * and read the interval and enabled flag. The sensor uses the logon interval while nobody is
 * logged on and the logoff interval after a logon. A setter moves the timer only when its interval
 * is the one in use.
 */
#include <gtest/gtest.h>

#include "PlatformFakes.h"
#include "TavLogonSensor.h"

namespace dw {
namespace {

using namespace fakes;
using std::chrono::milliseconds;

// Records what the sensor asks of its timer.
class ManualTimer : public IntervalTimer {
 public:
  // Lives in the fixture rather than in the timer, because the sensor owns the ManualTimer and the
  // test still has to read it.
  struct State {
    milliseconds interval{0};
    bool enabled = false;
    std::function<void()> onTick;
  };
  explicit ManualTimer(State& state) : state_(state) {}
  void SetOnTick(std::function<void()> onTick) override { state_.onTick = std::move(onTick); }
  void SetInterval(milliseconds interval) override { state_.interval = interval; }
  void SetEnabled(bool enabled) override { state_.enabled = enabled; }

 private:
  State& state_;
};

class LogonSensorTest : public ::testing::Test {
 protected:
  LogonSensorTest() {
    sensor.SetOnLogon([this] { events.push_back("logon"); });
    sensor.SetOnLogoff([this] { events.push_back("logoff"); });
    sensor.SetOnDebug(log.sink());
  }

  void tick() {
    // Fails the test if the sensor has not enabled the timer, so a hand-fired tick never happens
    // while the sensor is stopped.
    ASSERT_TRUE(timer.enabled);
    timer.onTick();
  }

  ManualTimer::State timer;
  FakeLoggedOnUser user;
  LogLines log;
  std::vector<std::string> events;
  // Declared last, so the timer state and user it refers to are built before it and destroyed
  // after it.
  TTavLogonSensor sensor{std::make_unique<ManualTimer>(timer), user};
};

TEST_F(LogonSensorTest, StartsDisabledAtTheLogonInterval) {
  EXPECT_FALSE(timer.enabled);
  EXPECT_EQ(timer.interval, milliseconds(3000));
  // The logoff interval defaults to 1000 ms while the timer still runs at the logon interval.
  EXPECT_EQ(sensor.CheckForLogoffInterval(), 1000);
  sensor.Start();
  EXPECT_TRUE(timer.enabled);
}

TEST_F(LogonSensorTest, UserAlreadyLoggedOnGivesOneLogonThenSwitchesIntervals) {
  sensor.SetCheckForLogonInterval(30000);
  sensor.SetCheckForLogoffInterval(15000);
  EXPECT_EQ(timer.interval, milliseconds(30000));
  user.sid = "S-1-5-21-1";
  sensor.Start();
  tick();
  EXPECT_EQ(events, std::vector<std::string>{"logon"});
  EXPECT_EQ(timer.interval, milliseconds(15000));
  EXPECT_TRUE(log.has("LOGONSENSOR: Setting Logoff detector to 15000 ms"));
  // More ticks with the same user add no event, because only a change is reported.
  tick();
  tick();
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(log.has("LOGONSENSOR: Logon check completed: A user is logged on"));

  user.sid.reset();
  tick();
  EXPECT_EQ(events, (std::vector<std::string>{"logon", "logoff"}));
  EXPECT_EQ(timer.interval, milliseconds(30000));
  EXPECT_EQ(log.lines.back(), "LOGONSENSOR: Reported changed logon status");
}

TEST_F(LogonSensorTest, SettersIgnoreNegativeValuesAndTouchOnlyTheIntervalInUse) {
  // A negative value is ignored, and the default of 3000 ms stays.
  sensor.SetCheckForLogonInterval(-5);
  EXPECT_EQ(sensor.CheckForLogonInterval(), 3000);
  sensor.SetCheckForLogoffInterval(2000);
  EXPECT_EQ(sensor.CheckForLogoffInterval(), 2000);
  EXPECT_EQ(timer.interval, milliseconds(3000));

  user.sid = "S-1-5-21-1";
  sensor.Start();
  tick();
  EXPECT_EQ(timer.interval, milliseconds(2000));
  // While someone is logged on, changing the logon interval updates the stored value but leaves
  // the timer alone.
  sensor.SetCheckForLogonInterval(4000);
  EXPECT_EQ(timer.interval, milliseconds(2000));
  sensor.SetCheckForLogoffInterval(500);
  EXPECT_EQ(timer.interval, milliseconds(500));
}

TEST(AsioIntervalTimer, FiresWhileEnabledAndStopsWhenDisabled) {
  asio::io_context io;
  AsioIntervalTimer timer(io);
  int ticks = 0;
  timer.SetOnTick([&] {
    if (++ticks == 3) {
      timer.SetEnabled(false);
    }
  });
  timer.SetInterval(milliseconds(1));
  timer.SetEnabled(true);
  io.run();  // returns once the timer stops re-arming
  EXPECT_EQ(ticks, 3);
}

TEST(AsioIntervalTimer, NewIntervalDuringATickArmsOnce) {
  asio::io_context io;
  AsioIntervalTimer timer(io);
  int ticks = 0;
  timer.SetOnTick([&] {
    ++ticks;
    if (ticks == 1) {
      timer.SetInterval(milliseconds(2));
    } else {
      timer.SetEnabled(false);
    }
  });
  timer.SetInterval(milliseconds(1));
  timer.SetEnabled(true);
  // io.run returns the number of handlers it ran. Two means the interval change inside the first
  // tick armed one wait, not a second one alongside the first.
  EXPECT_EQ(io.run(), 2u);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace dw
