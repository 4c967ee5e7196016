/*
 * Checks that SchemeServiceWork adds the scheme area's steps to the other areas' work: a new day
 * and a detected logon each reload the tasks and then apply the scheme, in that order. Both fakes
 * append to one shared call list, so the order across them is visible. A separate test checks how
 * ServiceDay reports each new day.
 */
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <string>
#include <vector>

#include "SchemeServiceWork.h"
#include "ServiceDay.h"

namespace dw {
namespace {

using Calls = std::vector<std::string>;

// The other areas' work: only the calls that matter here are recorded.
class RecordingWork : public ServiceWork {
 public:
  explicit RecordingWork(Calls& calls) : calls_(calls) {}
  void restoreSession() override {}
  // The other areas' applyCorrectScheme is recorded as "tasks".
  void applyCorrectScheme() override { calls_.emplace_back("tasks"); }
  void loadJobs() override {}
  void startLogonSensor() override { calls_.emplace_back("others' sensor"); }
  void autoOverrideTimer() override {}
  void dailyTimer() override { calls_.emplace_back("jobs"); }
  void newDay() override { calls_.emplace_back("new day"); }
  void powerEvent(std::uint32_t) override {}
  void sessionChange(std::uint32_t) override {}

 private:
  Calls& calls_;
};

class RecordingSchemes : public SchemeApplier {
 public:
  explicit RecordingSchemes(Calls& calls) : calls_(calls) {}
  void ApplyCorrectScheme() override { calls_.emplace_back("scheme"); }
  // Keeps the callback instead of starting a real sensor, so the test can trigger a logon by
  // calling it.
  void StartLogonSensor(asio::io_context&, std::function<void()> onLogon) override {
    this->onLogon = std::move(onLogon);
  }

  std::function<void()> onLogon;

 private:
  Calls& calls_;
};

class SchemeServiceWorkTest : public ::testing::Test {
 protected:
  Calls calls;
  RecordingWork others{calls};
  RecordingSchemes schemes{calls};
  asio::io_context loop;
  SchemeServiceWork work{others, schemes, loop};
};

TEST_F(SchemeServiceWorkTest, ANewDayResetsTheDayThenLoadsItsTasksAndAppliesItsScheme) {
  work.newDay();
  EXPECT_EQ(calls, (Calls{"new day", "tasks", "scheme"}));
}

TEST_F(SchemeServiceWorkTest, ALogonReloadsTheTasksAndAppliesTheScheme) {
  work.startLogonSensor();
  ASSERT_TRUE(schemes.onLogon);
  // Anything recorded while the sensor was starting is dropped, so only the logon's calls are
  // compared.
  calls.clear();
  schemes.onLogon();
  EXPECT_EQ(calls, (Calls{"tasks", "scheme"}));
}

// The service module's day: a new day is reported once, at the first check after midnight.
TEST(ServiceDayTest, ReportsEachNewDayOnceAtTheFirstCheckAfterMidnight) {
  ServiceDay day;
  const struct {
    int date, dayOfWeek, hour, minute;
    bool newDay;
    int current;
  } checks[] = {
      {13, 0, 23, 59, true, 7},  // start-up
      {13, 0, 23, 59, false, 7}, {14, 1, 0, 0, true, 1}, {14, 1, 0, 1, false, 1},
      {14, 1, 23, 59, false, 1}, {15, 2, 0, 0, true, 2},
  };
  for (const auto& [date, dayOfWeek, hour, minute, newDay, current] : checks) {
    SCOPED_TRACE(std::to_string(date) + " " + std::to_string(hour) + ":" + std::to_string(minute));
    // The first check reports a new day even at 23:59, and later checks only at the first check of
    // a new date; a day of week of 0 reads back as current day 7, while 1 and 2 stay as they are.
    EXPECT_EQ(day.update({2026, 12, date, dayOfWeek, hour, minute, 30, 0}), newDay);
    EXPECT_EQ(day.current(), current);
  }
}

}  // namespace
}  // namespace dw
