/*
 * Feeds logs built in memory by TActionLogStreamWriter to DecodeEvents. The tests check that a
 * malformed log or a single out-of-range time yields a fault and no rows, that records without a
 * start time or not newer than the given time are skipped and counted, and that rows carry the
 * calendar values to be stored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "shared/PowerActions.h"
#include "store/EventDecoding.h"

namespace dw::test {
namespace {

constexpr DateTime kDay = 46000.5;  // 2025-12-09 12:00
// Far beyond the times the decoder accepts; used positive and negative as an out-of-range time.
constexpr DateTime kBeyond = 3'000'000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::vector<std::uint8_t> bytesOf(const std::vector<TDWAction>& records) {
  TActionLogStreamWriter writer;
  for (const TDWAction& record : records) {
    writer.AppendRecord(record);
  }
  return writer.bytes();
}

TEST(EventDecodingTest, LogThatIsNotWholeGivesNoRows) {
  const std::vector<std::uint8_t> whole = bytesOf({{kActionSuspend, kDay, kDay + 0.5}});
  std::vector<std::uint8_t> foreign = whole;
  foreign[0] = 'Q';
  std::vector<std::uint8_t> versionZero = whole;
  versionZero[10] = 0;
  std::vector<std::uint8_t> cut = whole;
  // Twenty-three extra zero bytes leave the log ending in the middle of a record.
  cut.resize(cut.size() + 23);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header only, cut", {whole.begin(), whole.begin() + 12}},
      {"foreign", foreign},
      {"version 0", versionZero},
      {"cut in a record", cut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedEvents decoded = DecodeEvents(c.bytes, 0);
    EXPECT_EQ(decoded.fault, EventLogFault::InvalidLog);
    EXPECT_TRUE(decoded.rows.empty());
  }
  // A log cut after fourteen bytes decodes without fault, while a cut after twelve is refused.
  EXPECT_TRUE(DecodeEvents(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 14), 0).ok());
}

// One bad time anywhere refuses the whole log. faultIndex gives its zero-based position, here 1,
// and records still counts all three.
TEST(EventDecodingTest, TimeOutsideTheDatabaseRangeRefusesTheWholeLog) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TDWAction cases[] = {
      {kActionSuspend, kBeyond, 0},         {kActionSuspend, kDay + 1, kBeyond},
      {kActionSuspend, kDay + 1, -kBeyond}, {kActionSuspend, nan, 0},
      {kActionSuspend, kInfinity, 0},       {kActionSuspend, kDay + 1, nan},
  };
  for (const TDWAction& bad : cases) {
    SCOPED_TRACE(testing::Message() << bad.actionTime << " " << bad.wakeTime);
    const DecodedEvents decoded =
        DecodeEvents(bytesOf({{kActionShutdown, kDay, 0}, bad, {kActionShutdown, kDay + 2, 0}}), 0);
    EXPECT_EQ(decoded.fault, EventLogFault::TimeOutOfRange);
    EXPECT_EQ(decoded.faultIndex, 1u);
    EXPECT_TRUE(decoded.rows.empty());
    EXPECT_EQ(decoded.records, 3u);
  }
}

// A start of 0, -kBeyond or minus infinity counts as no start time. A since of 0, -1 or infinity
// counts nothing as stored. With since at kDay, the record at kDay and the one half a second later
// are both counted as stored, leaving 1 row. A since of kDay+2 marks all three timed records as
// stored.
TEST(EventDecodingTest, SkipsRecordsWithoutStartTimeOrAlreadyStoredAndCountsThem) {
  const std::vector<std::uint8_t> log = bytesOf({
      {kActionShutdown, 0, kDay},
      {kActionShutdown, -kBeyond, kBeyond},  // no start time: its wake is never looked at
      {kActionShutdown, -kInfinity, 0},
      {kActionSuspend, kDay, 0},
      {kActionSuspend, kDay + 0.5 / 86400, 0},  // within a second of the newest stored
      {kActionHibernate, kDay + 1, kDay + 1.25},
  });
  const struct {
    DateTime since;
    std::size_t rows;
    std::size_t alreadyStored;
  } cases[] = {{0, 3, 0}, {-1, 3, 0}, {kInfinity, 3, 0}, {kDay, 1, 2}, {kDay + 2, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.since);
    const DecodedEvents decoded = DecodeEvents(log, c.since);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.records, 6u);
    EXPECT_EQ(decoded.withoutStartTime, 3u);
    EXPECT_EQ(decoded.alreadyStored, c.alreadyStored);
    EXPECT_EQ(decoded.rows.size(), c.rows);
  }
}

// 1.125 days between start and wake shows as 1899-12-31 03:00, one day and three hours past the
// scale's day zero. An action type of 12 or 1 passes through unchanged. A wake of 0 leaves both
// wake and span empty and the flag false. A wake before the start is kept, but the span stays
// empty.
TEST(EventDecodingTest, RowsCarryTheStoredValues) {
  const DecodedEvents decoded = DecodeEvents(
      bytesOf({{kActionHibernate, kDay, kDay + 1.125}, {12, kDay + 2, 0}, {1, kDay + 3, kDay}}), 0);
  ASSERT_TRUE(decoded.ok());
  const CalendarDateTime none{};
  const std::vector<EventRow> expected{
      {kActionHibernate, {2025, 12, 9, 12}, {2025, 12, 10, 15}, {1899, 12, 31, 3}, true},
      {12, {2025, 12, 11, 12}, none, none, false},
      {1, {2025, 12, 12, 12}, {2025, 12, 9, 12}, none, true},
  };
  EXPECT_EQ(decoded.rows, expected);
}

}  // namespace
}  // namespace dw::test
