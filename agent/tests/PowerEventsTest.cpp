/*
 * Tests PowerEvents, which turns power broadcasts and remote requests into action-log records and
 * answers queries about them. Each test uses EngineFixture's temporary folder, manual clock now,
 * log capture and fake machine power. It builds PowerEvents over a PowerTaskEngine made by that
 * fixture, plus a FakePowerInfo. Moving now before a broadcast sets the times written into the
 * records. The action file is then read back with ReadActions, or decoded with DecodeEvents to
 * check the bytes a client receives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "PowerEvents.h"
#include "PowerTestSupport.h"

namespace dw {
namespace {

using testing::At;
using testing::kSecond;

class FakePowerInfo : public MachinePowerInfo {
 public:
  ExecutionState SystemExecutionState() override { return state; }
  bool CanSleep() override { return canSleep; }
  std::vector<std::array<std::uint8_t, 6>> MacAddresses() override { return macs; }

  ExecutionState state;
  bool canSleep = false;
  std::vector<std::array<std::uint8_t, 6>> macs;
};

// A record as an outside reader of the documented layout sees it.
struct WireRecord {
  std::uint32_t code;
  double actionTime;
  double wakeTime;
  bool operator==(const WireRecord&) const = default;
};

// Decodes the events body independently of the shared reader: the UTF-16LE "PWRAC" header with
// version 1, then 24-byte little-endian records.
std::optional<std::vector<WireRecord>> DecodeEvents(const std::string& body) {
  static const char kHeader[] = {'P', 0, 'W', 0, 'R', 0, 'A', 0, 'C', 0, 1, 0, 0, 0};
  // A body is rejected as nullopt if it is shorter than the 14-byte header, if its first bytes
  // differ from the header, or if what follows is not a whole number of records.
  if (body.size() < sizeof kHeader || std::memcmp(body.data(), kHeader, sizeof kHeader) != 0 ||
      (body.size() - sizeof kHeader) % 24 != 0) {
    return std::nullopt;
  }
  std::vector<WireRecord> records;
  for (std::size_t at = sizeof kHeader; at < body.size(); at += 24) {
    const auto* p = reinterpret_cast<const unsigned char*>(body.data() + at);
    WireRecord record{};
    // The bytes are put together by hand so the result does not depend on the host's byte order;
    // the cast on p[3] keeps the 24-bit shift out of signed int range.
    record.code = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    std::uint64_t bits[2] = {};
    for (int field = 0; field < 2; ++field) {
      // Walking from byte 7 down to byte 0 shifts each earlier byte higher, which reads a
      // little-endian value. The two fields start at offsets 8 and 16, so bytes 4 to 7 of each
      // record are never read.
      for (int i = 7; i >= 0; --i) {
        bits[field] = bits[field] << 8 | p[8 + field * 8 + i];
      }
    }
    // memcpy reinterprets the 64 bits as a double without breaking aliasing rules.
    std::memcpy(&record.actionTime, &bits[0], 8);
    std::memcpy(&record.wakeTime, &bits[1], 8);
    records.push_back(record);
  }
  return records;
}

class PowerEventsTest : public testing::EngineFixture {
 protected:
  FakePowerInfo info;
  // Members initialise in declaration order, so the engine exists, and enginePtr keeps it alive,
  // before events is built holding a reference to it.
  std::unique_ptr<PowerTaskEngine> enginePtr = makeEngine();
  PowerTaskEngine& engine = *enginePtr;
  PowerEvents events{{
      .log = log.writer(),
      .engine = engine,
      .power = power,
      .info = info,
      .actions = actions,
  }};
};

TEST_F(PowerEventsTest, BroadcastsRecordSuspendsAndCompleteThemOnWakeUp) {
  for (const std::uint32_t code : {0U, 2U, 9U, 10U, 11U, 5U}) {
    EXPECT_TRUE(events.PowerBroadcast(code));
  }
  EXPECT_TRUE(testing::ReadActions(actionFile()).empty());
  EXPECT_TRUE(log.contains("-- Unknown WM_POWERBROADCAST Message received: 5"));
  EXPECT_TRUE(log.contains("--  Broadcast message: Battery power is low. --"));

  const DateTime suspended = At(2026, 12, 14, 12, 0);
  const DateTime resumed = At(2026, 12, 14, 13, 0);
  now = suspended;
  // Broadcast 4 opens an automatic-suspend record at the current time; broadcast 7 at the resume
  // time completes it with that wake time.
  events.PowerBroadcast(4);
  now = resumed;
  events.PowerBroadcast(7);
  now = resumed + 10 * kSecond;
  events.PowerBroadcast(18);  // the second wake-up only moves Last Resume on

  const auto written = testing::ReadActions(actionFile());
  ASSERT_EQ(written.size(), 1U);
  EXPECT_EQ(written[0].code, kActionAutoSuspend);
  EXPECT_EQ(written[0].actionTime, suspended);
  EXPECT_EQ(written[0].wakeTime, resumed);
  EXPECT_EQ(engine.LastResume(), resumed + 10 * kSecond);
  // The session file's copy is compared within one millisecond (kSecond / 1000) rather than
  // exactly.
  EXPECT_NEAR(session.LoadTimes().lastResume, resumed + 10 * kSecond, kSecond / 1000);
}

TEST_F(PowerEventsTest, EventsSelectsRecordsAfterTheSinceTime) {
  const DateTime first = At(2026, 12, 14, 10, 0);
  const DateTime woke = At(2026, 12, 14, 10, 30);
  const DateTime second = At(2026, 12, 14, 12, 0);
  ASSERT_TRUE(actions.Append(kActionSuspend, first));
  ASSERT_TRUE(actions.Append(kActionWakeUp, woke));
  ASSERT_TRUE(actions.Append(kActionHibernate, second));
  // Three appends make two records: the wake-up at 10:30 completes the suspend instead of adding
  // one, so the hibernate keeps a wake time of 0.
  const std::vector<WireRecord> all = {{kActionSuspend, first, woke},
                                       {kActionHibernate, second, 0}};

  struct Case {
    std::string since;
    std::optional<std::vector<WireRecord>> expected;
  };
  // Records are selected strictly after since: a since equal to the last action gives nullopt, and
  // one minute earlier gives only the hibernate. Text that is empty, not a number, not finite, out
  // of range or malformed falls back to every record, as "0" does.
  const Case cases[] = {
      {"0", all},
      {dateTimeToText(second), std::nullopt},
      {dateTimeToText(second - 60 * kSecond), std::vector<WireRecord>{all[1]}},
      {dateTimeToText(first - 60 * kSecond), all},
      {"", all},
      {"not a date", all},
      {"nan", all},
      {"inf", all},
      {"-inf", all},
      {"1e400", all},
      {"46000.5.5", all},
      {std::string(100, '9'), all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("since \"" + c.since + "\"");
    const auto body = events.events(c.since);
    if (!c.expected) {
      EXPECT_FALSE(body.has_value());
      continue;
    }
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(DecodeEvents(*body), c.expected);
  }
  // The local decimal comma reads as the point.
  auto comma = dateTimeToText(second - 60 * kSecond);
  comma[comma.find('.')] = ',';
  EXPECT_EQ(EventsSince(comma), second - 60 * kSecond);
}

TEST_F(PowerEventsTest, EventsWithoutRecordsAnswersNone) {
  EXPECT_FALSE(events.events("0").has_value());
  EXPECT_TRUE(log.contains("No Power Actions / Events currently stored"));

  std::ofstream(actionFile(), std::ios::binary)
      .write("P\0W\0R\0A\0C\0\1\0\0\0", 14);  // header only
  EXPECT_FALSE(events.events("0").has_value());

  ASSERT_TRUE(actions.Append(kActionSuspend, now));
  // Clearing removes the file itself rather than leaving a header behind.
  events.clearEvents();
  EXPECT_FALSE(std::filesystem::exists(actionFile()));
  EXPECT_FALSE(events.events("0").has_value());
}

// The request list shows each remote action enabling the privilege first. recordsAtRequest of 1
// and then 2 shows that each record was already in the file when the machine was asked.
TEST_F(PowerEventsTest, PowerOffAndHibernateRecordBeforeActing) {
  events.powerOff();
  events.hibernate();
  const auto written = testing::ReadActions(actionFile());
  ASSERT_EQ(written.size(), 2U);
  EXPECT_EQ(written[0].code, kActionRemoteShutdown);
  EXPECT_EQ(written[1].code, kActionRemoteHibernate);
  EXPECT_EQ(power.requests,
            (std::vector<std::string>{"privilege", "shutdown", "privilege", "hibernate"}));
  EXPECT_EQ(power.recordsAtRequest, (std::vector<std::size_t>{1, 2}));
  // After these requests the session's shutdown marker is set for the next start to find.
  EXPECT_TRUE(session.ShutdownMarker());
}

TEST_F(PowerEventsTest, AHibernationOnRequestIsOneRecordThatTheWakeCompletes) {
  const DateTime asked = At(2026, 12, 14, 18, 0);
  const DateTime woke = At(2026, 12, 15, 7, 30);
  // Simulates the system announcing the sleep while the hibernate request is still in progress;
  // that announcement must not add a record of its own.
  power.duringRequest = [this] { events.PowerBroadcast(4); };
  now = asked;
  events.hibernate();
  now = woke;
  // Both wake broadcasts arrive at woke. The test requires exactly one record carrying that wake
  // time, whichever broadcast completes it.
  events.PowerBroadcast(18);
  events.PowerBroadcast(7);

  const auto written = testing::ReadActions(actionFile());
  ASSERT_EQ(written.size(), 1U);
  EXPECT_EQ(written[0].code, kActionRemoteHibernate);
  EXPECT_EQ(written[0].actionTime, asked);
  EXPECT_EQ(written[0].wakeTime, woke);
  EXPECT_TRUE(log.contains("--  Broadcast message:  System is suspending operation. --"));
}

TEST_F(PowerEventsTest, SuspendStateReportsStateAndSleepCapability) {
  struct Case {
    bool queryable;
    MachinePowerInfo::ExecutionState state;
    bool canSleep;
    std::uint32_t expectedState;
    bool expectedSuspend;
  };
  // An unreadable state reports 0 and logs the error text it came with. canSuspend needs both the
  // queried sleep capability and powerStateQueryable; with powerStateQueryable false the state
  // also reports 0, even though info holds 7.
  const Case cases[] = {
      {true, {0x80000001U, ""}, true, 0x80000001U, true},
      {true, {std::nullopt, "Access is denied. ($5)"}, true, 0, true},
      {true, {7, ""}, false, 7, false},
      {false, {7, ""}, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedState);
    info.state = c.state;
    info.canSleep = c.canSleep;
    // A fresh PowerEvents is built for each case because powerStateQueryable is given at
    // construction.
    PowerEvents subject{{.log = log.writer(),
                         .engine = engine,
                         .power = power,
                         .info = info,
                         .actions = actions,
                         .powerStateQueryable = c.queryable}};
    const auto reply = subject.suspendState();
    EXPECT_EQ(reply.executionState, c.expectedState);
    EXPECT_EQ(reply.canSuspend, c.expectedSuspend);
  }
  EXPECT_TRUE(log.contains("Error getting System State: Access is denied. ($5)"));
}

TEST_F(PowerEventsTest, MacAddressIsTheFirstAdapterInLowerCase) {
  // With no adapters there is no address at all.
  EXPECT_FALSE(events.macAddress().has_value());
  info.macs = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xEF}, {1, 2, 3, 4, 5, 6}};
  // Only the first adapter counts, written as lowercase two-digit hex bytes joined by hyphens.
  EXPECT_EQ(events.macAddress(), "00-1a-2b-3c-4d-ef");
}

TEST_F(PowerEventsTest, AwakeHandsOverTheEntriesEndingAfterTheSinceTime) {
  // The awake log is passed by pointer; events, built without one, answers with an empty list.
  AwakeLog awake(folder / "DWAwake.dat", nullptr);
  PowerEvents withAwake{{.log = log.writer(),
                         .engine = engine,
                         .power = power,
                         .info = info,
                         .actions = actions,
                         .awake = &awake}};
  const DateTime first = At(2026, 12, 14, 22, 1);
  awake.AddMinute(first, {"program Updater.exe"});
  awake.AddMinute(first + 60 * kSecond, {"program Updater.exe"});
  awake.AddMinute(first + 120 * kSecond, {"remote carol"});
  // Each line handed over as the cause of its entry.
  const auto causesOf = [](const std::vector<std::string>& lines) {
    std::vector<std::string> causes;
    for (const auto& line : lines) {
      const auto entry = parseAwakeEntryLine(line);
      // A line that fails to parse is kept under a visible marker, so that a mismatch shows the
      // raw line.
      causes.push_back(entry ? entry->causes.at(0) : "not an entry: " + line);
    }
    return causes;
  };
  const std::string updater = "program Updater.exe";
  const std::string carol = "remote carol";
  struct Case {
    std::string since;
    std::vector<std::string> expected;
  };
  // The two updater minutes come back as a single entry, so consecutive minutes with the same
  // cause merge. That entry ends at its last minute, first + 60s, so a since equal to that drops
  // it, while a since at the first minute keeps it; a since at the remote minute drops both.
  const Case cases[] = {
      {"0", {updater, carol}},
      {"not a date", {updater, carol}},
      {dateTimeToText(first), {updater, carol}},
      {dateTimeToText(first + 60 * kSecond), {carol}},
      {dateTimeToText(first + 120 * kSecond), {}},
  };
  for (const auto& [since, expected] : cases) {
    EXPECT_EQ(causesOf(withAwake.awake(since)), expected) << since;
  }
  // An agent with no awake log has nothing to hand over.
  EXPECT_TRUE(events.awake("0").empty());
}

}  // namespace
}  // namespace dw
