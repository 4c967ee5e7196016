/*
 * Checks the power-action log format: a 14-byte header holding a ten-byte magic and a
 * little-endian 32-bit version, followed by 24-byte records. Each record holds a code, a reserved
 * word, an action time and a wake time, both times stored as doubles. Writers append through an
 * ActionLogStream, either in memory or in a file, and a code 7 wake-up fills the newest record's
 * empty wake field instead of adding a record. Expected bytes are built by concatenating fixtures,
 * and files are decoded by a separate reader, so the writer is checked against a layout it does
 * not share. Further tests cover reader validation, torn tails, concurrent appends, action names
 * and the filter that copies recent records into a new stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shared/PowerActions.h"

namespace dw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the left operand by copy and extends it, so fixtures read as header + record + record and
// shared constants such as kHeader are never changed.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Hand-written fixtures: header, date-times as little-endian doubles, records.
const Bytes kHeader = {'P', 0, 'W', 0, 'R', 0, 'A', 0, 'C', 0, 1, 0, 0, 0};
// Times are counted in days, so kT2 is a quarter day after kT1 and kT3 half a day after kT2. The
// Duration test relies on kT2 - kT1 being exactly 0.25.
constexpr double kT1 = 45000.5;
constexpr double kT2 = 45000.75;
constexpr double kT3 = 45001.25;
const Bytes kT1Bytes = {0x00, 0x00, 0x00, 0x00, 0x10, 0xF9, 0xE5, 0x40};
const Bytes kT2Bytes = {0x00, 0x00, 0x00, 0x00, 0x18, 0xF9, 0xE5, 0x40};
const Bytes kT3Bytes = {0x00, 0x00, 0x00, 0x00, 0x28, 0xF9, 0xE5, 0x40};
// An all-zero wake field is the stored form of a record that has not yet been woken from.
const Bytes kZero8(8, 0);

// Builds one 24-byte record: the code in the low byte of a four-byte field, four zero reserved
// bytes, then the two eight-byte times as given.
Bytes record(std::uint8_t code, const Bytes& action, const Bytes& wake) {
  return Bytes{code, 0, 0, 0, 0, 0, 0, 0} + action + wake;
}

// A reader of the layout written independently of the one under test.
struct RawRecord {
  std::uint32_t code;
  std::uint32_t reserved;
  double action;
  double wake;
  bool operator==(const RawRecord&) const = default;
};

// trailing counts the bytes after the last whole record, so a complete log has none.
struct RawLog {
  std::int32_t version = 0;
  std::vector<RawRecord> records;
  std::size_t trailing = 0;
};

// Assembles size bytes starting at at, least significant first. The loop walks from the highest
// offset down and multiplies by 256 each step, so {0x01, 0x02} with size 2 gives 0x0201.
std::uint64_t littleEndian(const Bytes& b, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) {
    v = v * 256 + b.at(at + static_cast<std::size_t>(i));
  }
  return v;
}

// Returns nullopt for input shorter than the 14-byte header. Otherwise it reads the version at
// offset 10 and every whole 24-byte record from offset 14 on.
std::optional<RawLog> decodeRaw(const Bytes& b) {
  const std::string magic = "P\0W\0R\0A\0C\0";
  if (b.size() < 14 || !std::equal(magic.begin(), magic.end(), b.begin())) {
    return std::nullopt;
  }
  RawLog log;
  log.version = static_cast<std::int32_t>(littleEndian(b, 10, 4));
  std::size_t at = 14;
  // Stops once fewer than 24 bytes remain. For example, 14 + 24 + 10 bytes gives one record and
  // leaves at at 38.
  for (; at + 24 <= b.size(); at += 24) {
    log.records.push_back({static_cast<std::uint32_t>(littleEndian(b, at, 4)),
                           static_cast<std::uint32_t>(littleEndian(b, at + 4, 4)),
                           std::bit_cast<double>(littleEndian(b, at + 8, 8)),
                           std::bit_cast<double>(littleEndian(b, at + 16, 8))});
  }
  // With the example above this is 48 - 38 = 10.
  log.trailing = b.size() - at;
  return log;
}

class TempDir {
 public:
  // Retries with two fresh random numbers until create_directory reports that it made a new
  // directory, so a test never works in a folder that already existed.
  TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("dwactions-" + std::to_string(random()) + "-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  // Uses the error_code overload so that a failed cleanup cannot throw from the destructor.
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::filesystem::path file(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Reads the whole file as raw bytes; binary mode keeps line-ending translation out of the
// comparison.
Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// File writers are given this clock, so appends without an explicit time are stamped with kT3 and
// their output is predictable.
double fixedClock() {
  return kT3;
}

struct Append {
  std::uint8_t code;
  double time;
};

// Each case replays its appends on a fresh memory writer and a fresh file, and both must end with
// exactly the expected bytes.
struct WriterCase {
  const char* name;
  std::vector<Append> appends;
  Bytes expected;
};

// These cases cover the wake-up rules. Code 7 fills the newest record's wake field only while it
// is zero, and it never adds a record. On an empty log it still leaves the header behind, and it
// does not touch older records.
const std::vector<WriterCase>& writerCases() {
  static const std::vector<WriterCase> cases = {
      {"first suspend", {{4, kT1}}, kHeader + record(4, kT1Bytes, kZero8)},
      {"suspend then wake", {{4, kT1}, {7, kT2}}, kHeader + record(4, kT1Bytes, kT2Bytes)},
      {"second wake changes nothing",
       {{4, kT1}, {7, kT2}, {7, kT3}},
       kHeader + record(4, kT1Bytes, kT2Bytes)},
      {"wake on empty log writes the header only", {{7, kT1}, {7, kT2}}, kHeader},
      {"wake without record, then an action",
       {{7, kT1}, {1, kT2}},
       kHeader + record(1, kT2Bytes, kZero8)},
      {"wake completes only the newest record",
       {{0, kT1}, {8, kT2}, {7, kT3}},
       kHeader + record(0, kT1Bytes, kZero8) + record(8, kT2Bytes, kT3Bytes)},
      {"wake stamps whatever code came last",
       {{2, kT1}, {7, kT2}, {9, kT3}},
       kHeader + record(2, kT1Bytes, kT2Bytes) + record(9, kT3Bytes, kZero8)},
  };
  return cases;
}

// Gives the same appends to the in-memory writer and the file writer, so both paths are held to
// the same bytes. Each case gets its own file, named after the case.
TEST(ActionLogWriter, WritesExactBytesToMemoryAndFile) {
  TempDir dir;
  for (const auto& [name, appends, expected] : writerCases()) {
    SCOPED_TRACE(name);
    TActionLogStreamWriter memory;
    const auto path = dir.file(name);
    TActionLogFileWriter file(path, fixedClock);
    for (const auto& [code, time] : appends) {
      memory.Append(code, time);
      EXPECT_TRUE(file.Append(code, time));
    }
    EXPECT_EQ(memory.bytes(), expected);
    EXPECT_EQ(readFile(path), expected);
  }
}

// Append without a time asks the clock, so both the action and the wake field of the single record
// hold kT3.
TEST(ActionLogWriter, AppendWithoutTimeTakesTheClock) {
  TempDir dir;
  TActionLogFileWriter file(dir.file("log"), fixedClock);
  EXPECT_TRUE(file.Append(kActionShutdown));
  EXPECT_TRUE(file.Append(kActionWakeUp));
  EXPECT_EQ(readFile(dir.file("log")), kHeader + record(0, kT3Bytes, kT3Bytes));
}

// Records the writes so that the crash-safety discipline can be checked: one write per append,
// never touching earlier bytes except the wake field of the last record.
class RecordingStream final : public ActionLogStream {
 public:
  struct Write {
    std::uint64_t offset;
    std::size_t size;
  };

  // bytes is the stream content. writes logs every attempted writeAt as an offset and a length,
  // including attempts that fail.
  Bytes bytes;
  std::vector<Write> writes;
  // When set, writeAt logs the attempt and then fails without changing bytes.
  bool failWrites = false;

  std::uint64_t size() const override { return bytes.size(); }
  // Refuses any read that would run past the end instead of returning a short buffer.
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset + out.size() > bytes.size()) {
      return false;
    }
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  }
  bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    writes.push_back({offset, data.size()});
    if (failWrites) {
      return false;
    }
    // Grows the buffer when a write reaches past the current end; a write that starts beyond the
    // end leaves zero bytes in the gap.
    bytes.resize(std::max<std::size_t>(bytes.size(), offset + data.size()));
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
  }
  bool truncate(std::uint64_t newSize) override {
    bytes.resize(newSize);
    return true;
  }
};

// Traces the offsets. The first append writes header and record together, 14 + 24 = 38 bytes at 0.
// A wake writes only record 0's 8-byte wake field, at 14 + 16 = 30, and a second wake writes
// nothing. Later records go at 38 and 62, and the last wake lands at 62 + 16 = 78.
TEST(ActionLogWriter, EachAppendIsOneWriteThatLeavesEarlierRecordsAlone) {
  struct Step {
    std::uint8_t code;
    std::optional<RecordingStream::Write> write;
  };
  const Step steps[] = {
      {4, RecordingStream::Write{0, 38}},
      {7, RecordingStream::Write{30, 8}},
      {7, std::nullopt},
      {1, RecordingStream::Write{38, 24}},
      {0, RecordingStream::Write{62, 24}},
      {7, RecordingStream::Write{78, 8}},
  };
  RecordingStream stream;
  const TActionLogWriter writer;
  double time = kT1;
  for (const auto& [code, write] : steps) {
    SCOPED_TRACE(static_cast<int>(code));
    // Cleared at each step so that step is checked against its own writes only.
    stream.writes.clear();
    EXPECT_TRUE(writer.Append(stream, code, time));
    time += 1;
    // ASSERT so that a missing write ends the step before writes[0] is read.
    ASSERT_EQ(stream.writes.size(), write ? 1u : 0u);
    if (write) {
      EXPECT_EQ(stream.writes[0].offset, write->offset);
      EXPECT_EQ(stream.writes[0].size, write->size);
    }
  }
}

// The first failing write would create the header and the first record. The last is a wake on a
// stream that already holds one record, and it too must report failure.
TEST(ActionLogWriter, ReportsAFailedWrite) {
  RecordingStream stream;
  stream.failWrites = true;
  EXPECT_FALSE(TActionLogWriter().Append(stream, 1, kT1));
  stream.failWrites = false;
  ASSERT_TRUE(TActionLogWriter().Append(stream, 1, kT1));
  stream.failWrites = true;
  EXPECT_FALSE(TActionLogWriter().Append(stream, 7, kT2));
}

TEST(ActionLogFile, AppendAfterATornWriteDropsOnlyThePartialTail) {
  const Bytes complete = kHeader + record(4, kT1Bytes, kZero8);
  struct Case {
    const char* name;
    Bytes before;
    Append append;
    Bytes after;
  };
  // complete is 38 bytes. After 10 junk bytes the new record still goes at 38, and after 23 the
  // wake still stamps record 0. A five-byte header is rewritten whole, and a wake after a partial
  // first record leaves only the header.
  const Case cases[] = {
      {"torn record, new record",
       complete + Bytes(10, 0xAB),
       {1, kT3},
       complete + record(1, kT3Bytes, kZero8)},
      {"torn record, wake",
       complete + Bytes(23, 0xAB),
       {7, kT2},
       kHeader + record(4, kT1Bytes, kT2Bytes)},
      {"torn header",
       Bytes(kHeader.begin(), kHeader.begin() + 5),
       {1, kT3},
       kHeader + record(1, kT3Bytes, kZero8)},
      {"torn first record, wake", kHeader + Bytes(7, 0xAB), {7, kT2}, kHeader},
  };
  TempDir dir;
  for (const auto& [name, before, append, after] : cases) {
    SCOPED_TRACE(name);
    const auto path = dir.file(name);
    writeFile(path, before);
    TActionLogFileWriter writer(path, fixedClock);
    EXPECT_TRUE(writer.Append(append.code, append.time));
    EXPECT_EQ(readFile(path), after);
    TActionLogReader reader;
    // Loading through the same writer must see the repaired file as a valid log.
    EXPECT_TRUE(writer.Load(reader));
    EXPECT_TRUE(reader.Valid());
  }
}

// A missing file fails to load and leaves the reader empty and invalid, yet deleting it succeeds.
// A path inside a folder that does not exist fails both to append and to load.
TEST(ActionLogFile, MissingFileDeleteAndUnwritablePath) {
  TempDir dir;
  const auto path = dir.file("DWActions.dat");
  TActionLogFileWriter writer(path, fixedClock);
  TActionLogReader reader;
  EXPECT_FALSE(writer.Load(reader));
  EXPECT_EQ(reader.Count(), 0u);
  EXPECT_FALSE(reader.Valid());
  EXPECT_TRUE(writer.DeleteLog());

  ASSERT_TRUE(writer.Append(kActionSuspend));
  ASSERT_TRUE(writer.Load(reader));
  EXPECT_EQ(reader.Count(), 1u);
  EXPECT_TRUE(writer.DeleteLog());
  EXPECT_FALSE(std::filesystem::exists(path));
  // After a delete, Load fails and also clears the record count from the earlier successful load.
  EXPECT_FALSE(writer.Load(reader));
  EXPECT_EQ(reader.Count(), 0u);

  TActionLogFileWriter nowhere(dir.file("no-such-folder") / "DWActions.dat", fixedClock);
  EXPECT_FALSE(nowhere.Append(kActionSuspend));
  EXPECT_FALSE(nowhere.Load(reader));
}

// Four threads each append 60 actions, each followed by a wake-up at 50000, while a fifth thread
// keeps loading. The decoded file must hold exactly 240 whole records, with no trailing bytes and
// no duplicates.
TEST(ActionLogFile, ConcurrentAppendsLoseAndTearNothing) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 60;
  TempDir dir;
  const auto path = dir.file("DWActions.dat");
  TActionLogFileWriter writer(path, fixedClock);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&writer, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Every append is followed by a wake-up, which must stamp exactly one record.
        static_cast<void>(writer.Append(static_cast<std::uint8_t>(t), 40000.0 + t * 1000 + i));
        static_cast<void>(writer.Append(kActionWakeUp, 50000.0));
      }
    });
  }
  threads.emplace_back([&writer] {
    for (int i = 0; i < kPerThread; ++i) {
      TActionLogReader reader;
      static_cast<void>(writer.Load(reader));
      // A load that races with appends may see nothing, but whatever it does see must be a valid
      // log.
      EXPECT_TRUE(reader.Count() == 0 || reader.Valid());
    }
  });
  for (auto& thread : threads) {
    thread.join();
  }

  const auto raw = decodeRaw(readFile(path));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->version, 1);
  EXPECT_EQ(raw->trailing, 0u);
  ASSERT_EQ(raw->records.size(), static_cast<std::size_t>(kThreads * kPerThread));
  std::set<std::pair<std::uint32_t, double>> seen;
  for (const auto& r : raw->records) {
    EXPECT_EQ(r.reserved, 0u);
    // Each action time encodes its thread. Thread 2 at step 5 writes 42005, and (42005 - 40000) /
    // 1000 truncates to 2.
    EXPECT_EQ(r.code, static_cast<std::uint32_t>((r.action - 40000.0) / 1000));
    seen.emplace(r.code, r.action);
  }
  // A set of (code, time) pairs as large as the record list shows that no record was written
  // twice.
  EXPECT_EQ(seen.size(), raw->records.size());
  const auto stamped = std::count_if(raw->records.begin(), raw->records.end(),
                                     [](const RawRecord& r) { return r.wake == 50000.0; });
  const auto unstamped = std::count_if(raw->records.begin(), raw->records.end(),
                                       [](const RawRecord& r) { return r.wake == 0; });
  // Every wake field is either untouched or holds the one wake value; any other value would make
  // this sum fall short.
  EXPECT_EQ(stamped + unstamped, kThreads * kPerThread);
  // Whichever thread finished last, its wake-up came after every action.
  EXPECT_EQ(raw->records.back().wake, 50000.0);
}

// Every third record (i = 0, 3, 6 and so on) is left without a wake, so the file mixes stamped and
// zero wake fields. The decoded records, reserved words included, must match the expectation
// exactly.
TEST(ActionLogFile, IndependentReaderSeesWhatWasAppended) {
  TempDir dir;
  const auto path = dir.file("log");
  TActionLogFileWriter writer(path, fixedClock);
  std::vector<RawRecord> expected;
  for (std::uint32_t i = 0; i < 50; ++i) {
    const auto code = static_cast<std::uint8_t>(i % 7);
    const double action = 45000 + i * 0.01;
    ASSERT_TRUE(writer.Append(code, action));
    const double wake = i % 3 == 0 ? 0.0 : action + 0.005;
    if (wake != 0) {
      ASSERT_TRUE(writer.Append(kActionWakeUp, wake));
    }
    expected.push_back({code, 0, action, wake});
  }
  const auto raw = decodeRaw(readFile(path));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->version, 1);
  EXPECT_EQ(raw->trailing, 0u);
  EXPECT_EQ(raw->records, expected);
}

// version is what HeaderVersion must report. records are what Count and Item must return, even
// when valid is false.
struct ReaderCase {
  const char* name;
  Bytes bytes;
  bool valid;
  std::int32_t version;
  std::vector<TDWAction> records;
};

// Each case is read once from memory and once from a file. LoadFromFile must succeed for any file
// that exists, even an empty or foreign one, and validity is left to Valid.
TEST(ActionLogReader, ReadsStreamsAndFilesAlike) {
  const Bytes three =
      record(4, kT1Bytes, kT2Bytes) + record(0, kT2Bytes, kZero8) + record(1, kT3Bytes, kZero8);
  const std::vector<TDWAction> threeActions = {{4, kT1, kT2}, {0, kT2, 0}, {1, kT3, 0}};
  const Bytes version0 = {'P', 0, 'W', 0, 'R', 0, 'A', 0, 'C', 0, 0, 0, 0, 0};
  const Bytes versionMinus1 = {'P', 0, 'W', 0, 'R', 0, 'A', 0, 'C', 0, 0xFF, 0xFF, 0xFF, 0xFF};
  const Bytes version7 = {'P', 0, 'W', 0, 'R', 0, 'A', 0, 'C', 0, 7, 0, 0, 0};
  const Bytes lowerCase = {'p', 0, 'w', 0, 'r', 0, 'a', 0, 'c', 0, 1, 0, 0, 0};
  const Bytes ascii = {'P', 'W', 'R', 'A', 'C', 1, 0, 0, 0, 0, 0, 0, 0, 0};
  // Only the low byte of the code field counts, as the expected code 12 shows; the higher byte and
  // the nonzero reserved word are ignored.
  const Bytes highCode = {0x0C, 0x01, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD};
  // A partial trailing record makes the log invalid but keeps the whole records before it. A
  // version below 1 or a wrong magic gives no records and version 0, while a higher version with
  // the same layout is accepted.
  const std::vector<ReaderCase> cases = {
      {"empty", {}, false, 0, {}},
      {"shorter than the magic", Bytes(kHeader.begin(), kHeader.begin() + 9), false, 0, {}},
      {"no room for the version", Bytes(kHeader.begin(), kHeader.begin() + 12), false, 0, {}},
      {"header only", kHeader, true, 1, {}},
      {"three records", kHeader + three, true, 1, threeActions},
      {"three records and a partial one", kHeader + three + Bytes(10, 0x55), false, 1,
       threeActions},
      {"version 0", version0 + three, false, 0, {}},
      {"version -1", versionMinus1 + three, false, 0, {}},
      {"later version, same layout", version7 + three, true, 7, threeActions},
      {"lower-case magic", lowerCase + three, false, 0, {}},
      {"single-byte magic", ascii + three, false, 0, {}},
      {"code uses the low byte, reserved ignored",
       kHeader + highCode + kT1Bytes + kZero8,
       true,
       1,
       {{12, kT1, 0}}},
      {"foreign text",
       Bytes{'[', 'J', 'o', 'b', 's', ']', '\n', '0', ' ', 'F', 'r', 'e', 'q', '='},
       false,
       0,
       {}},
  };
  TempDir dir;
  for (const auto& [name, bytes, valid, version, records] : cases) {
    SCOPED_TRACE(name);
    TActionLogReader fromStream;
    fromStream.LoadFromStream(bytes);
    const auto path = dir.file(name);
    writeFile(path, bytes);
    TActionLogReader fromFile;
    EXPECT_TRUE(fromFile.LoadFromFile(path));
    for (const auto* reader : {&fromStream, &fromFile}) {
      EXPECT_EQ(reader->Valid(), valid);
      EXPECT_EQ(reader->HeaderVersion(), version);
      ASSERT_EQ(reader->Count(), records.size());
      for (std::size_t i = 0; i < records.size(); ++i) {
        const auto* item = reader->Item(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->code, records[i].code);
        EXPECT_EQ(item->actionTime, records[i].actionTime);
        EXPECT_EQ(item->wakeTime, records[i].wakeTime);
      }
      // Asking for the index one past the end gives nullptr.
      EXPECT_EQ(reader->Item(records.size()), nullptr);
    }
  }
}

// A failed load must reset the records, the validity and the version, not keep the previous log.
TEST(ActionLogReader, ReloadForgetsThePreviousContent) {
  TActionLogReader reader;
  reader.LoadFromStream(kHeader + record(4, kT1Bytes, kZero8));
  ASSERT_EQ(reader.Count(), 1u);
  reader.LoadFromStream(std::string_view("garbage"));
  EXPECT_EQ(reader.Count(), 0u);
  EXPECT_FALSE(reader.Valid());
  EXPECT_EQ(reader.HeaderVersion(), 0);
}

// Completion depends only on a nonzero wake field, so a NaN wake counts as completed. Duration is
// wake minus action in days, reported as 0 when that is negative or not a number, as kInf - kInf
// is.
TEST(DWAction, CompletionAndDuration) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double action;
    double wake;
    bool completed;
    double duration;
  };
  const Case cases[] = {
      {kT1, kT2, true, 0.25}, {kT2, kT1, true, 0},   {kT1, 0, false, 0},   {0, 0, false, 0},
      {kT1, kT1, true, 0},    {kInf, kInf, true, 0}, {kT1, kNaN, true, 0},
  };
  for (const auto& [action, wake, completed, duration] : cases) {
    SCOPED_TRACE(std::to_string(action) + " -> " + std::to_string(wake));
    const TDWAction a{1, action, wake};
    EXPECT_EQ(a.IsCompleted(), completed);
    EXPECT_EQ(a.Duration(), duration);
  }
}

// Codes 0 to 9 have fixed names. Any other code, including 255 and negative ones, shows as Unknown
// with its number.
TEST(ActionName, NamesEveryCodeAndFlagsUnknownOnes) {
  const std::pair<int, const char*> cases[] = {
      {0, "Shutdown by Dozewell"},
      {1, "Suspended by Dozewell"},
      {2, "Shutdown Remotely by Dozewell"},
      {3, "Battery Low"},
      {4, "Automatic Suspend"},
      {5, "Automatic Hibernate"},
      {6, "Automatic Shutdown"},
      {7, "PC woken up"},
      {8, "Hibernated by Dozewell"},
      {9, "Hibernated Remotely by Dozewell"},
      {10, "Unknown (10)"},
      {255, "Unknown (255)"},
      {-1, "Unknown (-1)"},
  };
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(ActionName(code), name);
  }
}

// The log is not in time order: kT1, kT3, then kT2. Every record whose action time exceeds since
// by more than one second is copied in file order, wake field included. A header is written only
// if something is copied.
TEST(ActionsSince, SelectsRecordsMoreThanASecondLaterInFileOrder) {
  TActionLogReader log;
  log.LoadFromStream(kHeader + record(4, kT1Bytes, kT2Bytes) + record(0, kT3Bytes, kZero8) +
                     record(1, kT2Bytes, kZero8));
  // One second expressed in days, the unit of the time doubles.
  constexpr double kSecond = 1.0 / 86400;
  const Bytes all = kHeader + record(4, kT1Bytes, kT2Bytes) + record(0, kT3Bytes, kZero8) +
                    record(1, kT2Bytes, kZero8);
  struct Case {
    const char* name;
    double since;
    std::size_t selected;
    Bytes body;
  };
  // Zero, negative, NaN and infinite since values all select everything. kT3 is only half a second
  // after the "half a second" bound, so nothing qualifies, while kT1 lets both kT3 and kT2
  // through.
  const std::vector<Case> cases = {
      {"zero", 0, 3, all},
      {"negative", -5, 3, all},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 3, all},
      {"infinite", std::numeric_limits<double>::infinity(), 3, all},
      {"equal to the newest", kT3, 0, {}},
      {"one minute before the newest", kT3 - 60 * kSecond, 1,
       kHeader + record(0, kT3Bytes, kZero8)},
      {"half a second before the newest", kT3 - 0.5 * kSecond, 0, {}},
      {"between", kT1, 2, kHeader + record(0, kT3Bytes, kZero8) + record(1, kT2Bytes, kZero8)},
  };
  for (const auto& [name, since, selected, body] : cases) {
    SCOPED_TRACE(name);
    TActionLogStreamWriter out;
    EXPECT_EQ(AppendActionsSince(log, since, out), selected);
    EXPECT_EQ(out.bytes(), body);
  }
}

// Each row becomes an action append followed, for completed rows only, by a wake append. Reading
// the bytes back must return the same codes and both times.
TEST(ActionLogStreamWriter, RebuildingFromStoredRowsReadsBackTheSameRecords) {
  const std::vector<TDWAction> rows = {{1, kT1, kT2}, {0, kT2, 0}, {9, kT3, kT3 + 0.5}};
  TActionLogStreamWriter stream;
  for (const auto& row : rows) {
    stream.Append(row.code, row.actionTime);
    if (row.IsCompleted()) {
      stream.Append(kActionWakeUp, row.wakeTime);
    }
  }
  TActionLogReader reader;
  reader.LoadFromStream(stream.bytes());
  ASSERT_TRUE(reader.Valid());
  ASSERT_EQ(reader.Count(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(reader.Item(i)->code, rows[i].code);
    EXPECT_EQ(reader.Item(i)->actionTime, rows[i].actionTime);
    EXPECT_EQ(reader.Item(i)->wakeTime, rows[i].wakeTime);
  }
}

}  // namespace
}  // namespace dw
