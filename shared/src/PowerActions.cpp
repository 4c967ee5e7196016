/*
 * Keeps a binary log of power actions: a fixed header holding magic bytes and a 32-bit version,
 * followed by fixed-size records of an action code, an action time and a wake time, all
 * little-endian. TActionLogWriter::Append works on any ActionLogStream: it cuts off a torn tail,
 * writes the header into an empty log, and either appends a record or, for a wake-up, fills in the
 * last record's wake time. TActionLogFileWriter runs that on the file under a mutex, and
 * TActionLogStreamWriter builds the same bytes in memory. TActionLogReader parses the bytes back,
 * marking the log not valid when it ends mid-record or was cut at the size cap.
 */
#include "shared/PowerActions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

#include "platform/HostFiles.h"

namespace dw {
namespace {

// Doubles are stored as their raw bit pattern.
static_assert(std::numeric_limits<double>::is_iec559, "the log stores IEEE 754 doubles");

constexpr std::array<std::uint8_t, 10> kMagic = {'P', 0, 'W', 0, 'R', 0, 'A', 0, 'C', 0};
constexpr std::size_t kVersionOffset = kMagic.size();
constexpr std::size_t kCodeOffset = 0;
constexpr std::size_t kActionTimeOffset = 8;
constexpr std::size_t kWakeTimeOffset = 16;
// One second as a fraction of a day.
constexpr double kOneSecond = 1.0 / 86400;

// A log larger than this is read only up to here (and marked not valid): about 2.5 million
// records, far beyond what a PC produces, keeps a damaged file from exhausting memory.
constexpr std::uint64_t kMaxLogBytes = kActionLogHeaderSize + kActionRecordSize * 2'500'000;

// The least significant byte comes first, whatever the host order: 0x01020304 is stored as 04 03
// 02 01.
void putU32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

void putF64(std::uint8_t* out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) {
    out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

std::uint32_t getU32(const std::uint8_t* in) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | in[i];
  }
  return value;
}

double getF64(const std::uint8_t* in) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) {
    bits = (bits << 8) | in[i];
  }
  return std::bit_cast<double>(bits);
}

// Header bytes after the version stay zero.
std::array<std::uint8_t, kActionLogHeaderSize> encodeHeader() {
  std::array<std::uint8_t, kActionLogHeaderSize> header{};
  std::copy(kMagic.begin(), kMagic.end(), header.begin());
  putU32(header.data() + kVersionOffset, static_cast<std::uint32_t>(kActionLogVersion));
  return header;
}

void encodeRecord(std::uint8_t* out, const TDWAction& action) {
  putU32(out + kCodeOffset, action.code);
  // Bytes 4 to 7 of each record are written as zero.
  putU32(out + 4, 0);
  putF64(out + kActionTimeOffset, action.actionTime);
  putF64(out + kWakeTimeOffset, action.wakeTime);
}

TDWAction decodeRecord(const std::uint8_t* in) {
  // Only the low byte of the stored code is kept.
  return TDWAction{static_cast<std::uint8_t>(getU32(in + kCodeOffset) & 0xFF),
                   getF64(in + kActionTimeOffset), getF64(in + kWakeTimeOffset)};
}

// An in-memory stream over a borrowed vector, which must outlive it.
class VectorStream final : public ActionLogStream {
 public:
  explicit VectorStream(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  std::uint64_t size() const override { return bytes_.size(); }

  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Compares against the remaining length rather than offset + size, so the check cannot
    // overflow.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
      return false;
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  }

  bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    // A write may extend the vector, but may not start past its end and leave a gap.
    if (offset > bytes_.size()) {
      return false;
    }
    bytes_.resize(std::max<std::size_t>(bytes_.size(), offset + data.size()));
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
  }

  bool truncate(std::uint64_t newSize) override {
    bytes_.resize(newSize);
    return true;
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

// Every write reaches the disk before the call returns, so a later append never finds an earlier
// one only half stored.
class FileStream final : public ActionLogStream {
 public:
  // The size is passed in, then tracked locally after each write and truncate.
  FileStream(PositionedFile& file, std::uint64_t size) : file_(file), size_(size) {}

  std::uint64_t size() const override { return size_; }

  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // A short read counts as failure.
    return file_.readAt(offset, out) == out.size();
  }

  bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (!file_.writeAt(offset, data)) {
      return false;
    }
    size_ = std::max<std::uint64_t>(size_, offset + data.size());
    return true;
  }

  bool truncate(std::uint64_t newSize) override {
    if (!file_.truncate(newSize)) {
      return false;
    }
    size_ = newSize;
    return true;
  }

 private:
  PositionedFile& file_;
  std::uint64_t size_;
};

}  // namespace

// Codes 0 to 9 have fixed names; any other code gives, for example, "Unknown (12)".
std::string ActionName(int code) {
  static constexpr std::array<const char*, 10> kNames = {"Shutdown by Dozewell",
                                                         "Suspended by Dozewell",
                                                         "Shutdown Remotely by Dozewell",
                                                         "Battery Low",
                                                         "Automatic Suspend",
                                                         "Automatic Hibernate",
                                                         "Automatic Shutdown",
                                                         "PC woken up",
                                                         "Hibernated by Dozewell",
                                                         "Hibernated Remotely by Dozewell"};
  if (code >= 0 && code < static_cast<int>(kNames.size())) {
    return kNames[static_cast<std::size_t>(code)];
  }
  return "Unknown (" + std::to_string(code) + ")";
}

bool TDWAction::IsCompleted() const {
  // A time of zero means it was never set.
  return wakeTime != 0 && actionTime != 0;
}

double TDWAction::Duration() const {
  // The negated comparison also turns a NaN time into 0, as it does a wake time earlier than the
  // action time.
  if (wakeTime == 0 || !(wakeTime >= actionTime)) {
    return 0;
  }
  const double duration = wakeTime - actionTime;
  // The difference of two large finite values can overflow to infinity.
  return std::isfinite(duration) ? duration : 0;
}

bool TActionLogWriter::Append(ActionLogStream& stream, std::uint8_t code, DateTime dateTime) const {
  // A crash mid-append leaves at most a torn header or a torn last record; cut it off so that
  // what follows lines up with the records before it.
  const std::uint64_t size = stream.size();
  std::uint64_t end = 0;
  if (size >= kActionLogHeaderSize) {
    // Keeps the header plus whole records only: with header size H and record size R, a size of
    // H+2R+5 is cut to H+2R, and a size below H is cut to 0, so the header is written again.
    end = size - (size - kActionLogHeaderSize) % kActionRecordSize;
  }
  if (end != size && !stream.truncate(end)) {
    return false;
  }

  std::array<std::uint8_t, kActionLogHeaderSize + kActionRecordSize> out{};
  std::size_t length = 0;
  // The header of a new or emptied log goes out in the same write as the first record.
  if (end == 0) {
    const auto header = encodeHeader();
    std::copy(header.begin(), header.end(), out.begin());
    length = header.size();
  }

  // A wake-up never adds a record of its own; it completes the last one.
  if (code == kActionWakeUp) {
    if (end <= kActionLogHeaderSize) {
      // No record to complete: at most the header is written.
      return length == 0 || stream.writeAt(0, std::span(out.data(), length));
    }
    std::array<std::uint8_t, 8> wake{};
    // The wake time field of the last record.
    const std::uint64_t wakeOffset = end - kActionRecordSize + kWakeTimeOffset;
    if (!stream.readAt(wakeOffset, wake)) {
      return false;
    }
    // An already completed record is left alone, so a second wake-up keeps the first wake time and
    // still reports success.
    if (getF64(wake.data()) != 0) {
      return true;
    }
    putF64(wake.data(), dateTime);
    return stream.writeAt(wakeOffset, wake);
  }

  // A new record starts with a wake time of 0, meaning not woken yet.
  encodeRecord(out.data() + length, TDWAction{code, dateTime, 0});
  length += kActionRecordSize;
  return stream.writeAt(end, std::span(out.data(), length));
}

TActionLogFileWriter::TActionLogFileWriter(std::filesystem::path path, Clock now)
    : path_(std::move(path)), now_(std::move(now)) {}

bool TActionLogFileWriter::Append(std::uint8_t code) {
  return Append(code, now_());
}

bool TActionLogFileWriter::Append(std::uint8_t code, DateTime dateTime) {
  // Appends, deletions and loads through this writer run one at a time; the file is opened anew
  // for each append.
  std::lock_guard lock(mutex_);
  PositionedFile file(path_, PositionedFile::Mode::ReadWrite);
  const auto size = file.size();
  // Fails when the file's size cannot be obtained.
  if (!size) {
    return false;
  }
  FileStream stream(file, *size);
  return TActionLogWriter::Append(stream, code, dateTime);
}

bool TActionLogFileWriter::DeleteLog() {
  std::lock_guard lock(mutex_);
  std::error_code error;
  std::filesystem::remove(path_, error);
  // remove reports no error for a file that does not exist, so deleting a missing log returns
  // true.
  return !error;
}

bool TActionLogFileWriter::Load(TActionLogReader& reader) {
  std::lock_guard lock(mutex_);
  return reader.LoadFromFile(path_);
}

void TActionLogStreamWriter::Append(std::uint8_t code, DateTime dateTime) {
  VectorStream stream(bytes_);
  // Writing into memory cannot fail.
  static_cast<void>(TActionLogWriter::Append(stream, code, dateTime));
}

// Writes the record exactly as given, wake time included, without Append's tail trimming or
// wake-up handling.
void TActionLogStreamWriter::AppendRecord(const TDWAction& action) {
  std::size_t at = bytes_.size();
  if (at == 0) {
    const auto header = encodeHeader();
    bytes_.assign(header.begin(), header.end());
    at = header.size();
  }
  bytes_.resize(at + kActionRecordSize);
  encodeRecord(bytes_.data() + at, action);
}

void TActionLogStreamWriter::Reserve(std::size_t records) {
  bytes_.reserve(kActionLogHeaderSize + records * kActionRecordSize);
}

void TActionLogReader::clear() {
  items_.clear();
  // A cleared reader holds no records, is not valid and has version 0.
  valid_ = false;
  version_ = 0;
}

void TActionLogReader::LoadFromStream(std::span<const std::uint8_t> stream) {
  clear();
  if (stream.size() < kActionLogHeaderSize ||
      !std::equal(kMagic.begin(), kMagic.end(), stream.begin())) {
    return;
  }
  const auto version = static_cast<std::int32_t>(getU32(stream.data() + kVersionOffset));
  // The version is read as signed, so 0 and stored values from 0x80000000 up are refused; any
  // version from 1 up is accepted.
  if (version < 1) {
    return;
  }
  version_ = version;
  const auto body = stream.subspan(kActionLogHeaderSize);
  const std::size_t count = body.size() / kActionRecordSize;
  try {
    // When this allocation fails, the log stays empty and not valid, with the version already set.
    items_.reserve(count);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    items_.push_back(decodeRecord(body.data() + i * kActionRecordSize));
  }
  // A partial trailing record is skipped; the whole records before it are kept, but the log is
  // marked not valid.
  valid_ = body.size() % kActionRecordSize == 0;
}

void TActionLogReader::LoadFromStream(std::string_view stream) {
  LoadFromStream(std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()));
}

bool TActionLogReader::LoadFromFile(const std::filesystem::path& path) {
  clear();
  const PositionedFile file(path, PositionedFile::Mode::Read);
  const auto fileSize = file.size();
  if (!fileSize) {
    return false;
  }
  std::vector<std::uint8_t> bytes;
  try {
    // A larger file is read only up to kMaxLogBytes.
    bytes.resize(std::min(*fileSize, kMaxLogBytes));
  } catch (const std::bad_alloc&) {
    // Returns true because the file was opened and sized; the log is empty and not valid.
    return true;
  }
  const auto read = file.readAt(0, bytes);
  // A failed read parses nothing, while the size cap still parses the part that was read.
  const bool failed = *fileSize > kMaxLogBytes || !read;
  const std::size_t done = read.value_or(0);
  LoadFromStream(std::span(bytes.data(), done));
  if (failed) {
    valid_ = false;
  }
  // True means the file could be opened and sized; validity tells whether its contents were whole.
  return true;
}

const TDWAction* TActionLogReader::Item(std::size_t index) const {
  return index < items_.size() ? &items_[index] : nullptr;
}

std::size_t AppendActionsSince(const TActionLogReader& log, DateTime since,
                               TActionLogStreamWriter& out) {
  // A NaN or negative start is treated as 0.
  if (!std::isfinite(since) || since < 0) {
    since = 0;
  }
  // Room is reserved for every record, even though fewer may be copied.
  out.Reserve(log.Count());
  std::size_t selected = 0;
  for (const auto& action : log.Items()) {
    // Only actions more than one second after since are copied. With since = 0.5, an action half a
    // second later is skipped, while one two seconds later is copied; a NaN action time is never
    // copied.
    if (action.actionTime - since > kOneSecond) {
      out.AppendRecord(action);
      ++selected;
    }
  }
  return selected;
}

}  // namespace dw
