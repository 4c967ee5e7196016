#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <string>
#include <vector>

#include "SchemeServiceWork.h"
#include "TestSupport.h"

namespace dw {
namespace {

using Calls = std::vector<std::string>;

// The other areas' work: only the calls that matter here are recorded.
class RecordingWork : public ServiceWork {
 public:
  explicit RecordingWork(Calls& calls) : calls_(calls) {}
  void restoreSession() override {}
  void applyCorrectScheme(int day) override { calls_.push_back("tasks " + std::to_string(day)); }
  void loadJobs() override {}
  void startLogonSensor() override { calls_.emplace_back("others' sensor"); }
  void autoOverrideTimer() override {}
  void dailyTimer() override { calls_.emplace_back("jobs and day check"); }
  void powerEvent(std::uint32_t) override {}
  void sessionChange(std::uint32_t) override {}

 private:
  Calls& calls_;
};

class RecordingSchemes : public SchemeApplier {
 public:
  explicit RecordingSchemes(Calls& calls) : calls_(calls) {}
  void ApplyCorrectScheme(int day) override { calls_.push_back("scheme " + std::to_string(day)); }
  void StartLogonSensor(asio::io_context&, std::function<void()> onLogon) override {
    this->onLogon = std::move(onLogon);
  }

  std::function<void()> onLogon;

 private:
  Calls& calls_;
};

class SchemeServiceWorkTest : public ::testing::Test {
 protected:
  // Starts the service on the clock's day, as its start-up does.
  void start() {
    work.applyCorrectScheme(clock.now.dayOfWeek == 0 ? 7 : clock.now.dayOfWeek);
    work.startLogonSensor();
    calls.clear();
  }
  void setClock(int day, int dayOfWeek, int hour, int minute) {
    clock.now = {2026, 12, day, dayOfWeek, hour, minute, 30, 0};
  }

  Calls calls;
  RecordingWork others{calls};
  RecordingSchemes schemes{calls};
  FixedClock clock;  // Sunday
  asio::io_context loop;
  SchemeServiceWork work{others, schemes, clock, [this]() -> asio::io_context& { return loop; }};
};

TEST_F(SchemeServiceWorkTest, TheNewDaysSchemeIsAppliedOnceAtTheFirstCheckAfterMidnight) {
  setClock(13, 0, 23, 59);
  start();
  const struct {
    int day, dayOfWeek, hour, minute;
    Calls expected;
  } ticks[] = {
      {13, 0, 23, 59, {"jobs and day check"}},
      {14, 1, 0, 0, {"jobs and day check", "scheme 1"}},
      {14, 1, 0, 1, {"jobs and day check"}},
      {14, 1, 23, 59, {"jobs and day check"}},
      {15, 2, 0, 0, {"jobs and day check", "scheme 2"}},
  };
  for (const auto& [day, dayOfWeek, hour, minute, expected] : ticks) {
    SCOPED_TRACE(std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute));
    setClock(day, dayOfWeek, hour, minute);
    work.dailyTimer();
    EXPECT_EQ(calls, expected);
    calls.clear();
  }
}

TEST_F(SchemeServiceWorkTest, ALogonReloadsTheCurrentDaysTasksAndAppliesItsScheme) {
  start();
  ASSERT_TRUE(schemes.onLogon);
  schemes.onLogon();
  EXPECT_EQ(calls, (Calls{"tasks 7", "scheme 7"}));

  calls.clear();
  setClock(14, 1, 0, 0);
  work.dailyTimer();
  calls.clear();
  schemes.onLogon();
  EXPECT_EQ(calls, (Calls{"tasks 1", "scheme 1"}));
}

}  // namespace
}  // namespace dw
