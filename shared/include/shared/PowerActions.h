#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/DateTime.h"

namespace dw {

// The power action log: a 14-byte header ("PWRAC" in UTF-16LE, then version 1 as a 32-bit integer)
// followed by 24-byte records (code as 32 bits, 4 reserved bytes, action and wake date-times as
// doubles), everything little-endian. The same bytes are the agent's file, the body of an events
// reply and the console's rebuilt history.

class TActionLogReader;

inline constexpr std::size_t kActionLogHeaderSize = 14;
inline constexpr std::size_t kActionRecordSize = 24;
inline constexpr std::int32_t kActionLogVersion = 1;
inline constexpr const char* kActionLogFileName = "DWActions.dat";

// Action codes; 7 never forms a record of its own but completes the most recent one.
inline constexpr std::uint8_t kActionShutdown = 0;
inline constexpr std::uint8_t kActionSuspend = 1;
inline constexpr std::uint8_t kActionRemoteShutdown = 2;
inline constexpr std::uint8_t kActionBatteryLow = 3;
inline constexpr std::uint8_t kActionAutoSuspend = 4;
inline constexpr std::uint8_t kActionAutoHibernate = 5;
inline constexpr std::uint8_t kActionAutoShutdown = 6;
inline constexpr std::uint8_t kActionWakeUp = 7;
inline constexpr std::uint8_t kActionHibernate = 8;
inline constexpr std::uint8_t kActionRemoteHibernate = 9;

// Untranslated display name of an action code; "Unknown (<code>)" for codes above 9.
[[nodiscard]] std::string ActionName(int code);

// One record: an action that took the PC down and when it came back (date-times in days since
// 1899-12-30, local time; 0 = none).
struct TDWAction {
  std::uint8_t code = 0;
  DateTime actionTime = 0;
  DateTime wakeTime = 0;

  // Both date-times are set.
  [[nodiscard]] bool IsCompleted() const;
  // Days between action and wake; 0 without a wake time or when the wake lies before the action.
  [[nodiscard]] double Duration() const;
};

// Random-access bytes that an action log is written into.
class ActionLogStream {
 public:
  virtual ~ActionLogStream() = default;
  [[nodiscard]] virtual std::uint64_t size() const = 0;
  // Reads exactly out.size() bytes at offset.
  [[nodiscard]] virtual bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Writes all of data at offset with a single write.
  [[nodiscard]] virtual bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  // Cuts the stream to newSize bytes.
  [[nodiscard]] virtual bool truncate(std::uint64_t newSize) = 0;
};

// Appends records to a stream: writes the header into an empty stream, adds a record for every
// code but 7, and lets 7 stamp its time into the last record once. Earlier records are never
// rewritten: a new record (with the header when the stream was empty) is one write at the end,
// a wake-up is one write of the last record's wake field.
class TActionLogWriter {
 public:
  // False when the stream could not be read or written.
  bool Append(ActionLogStream& stream, std::uint8_t code, DateTime dateTime) const;
};

// The agent's log file. Appends, deletion and reads of one object are serialised, so the message
// thread, connection threads and workers can share it.
class TActionLogFileWriter : public TActionLogWriter {
 public:
  // The current local date-time.
  using Clock = std::function<DateTime()>;

  TActionLogFileWriter(std::filesystem::path path, Clock now);

  using TActionLogWriter::Append;
  // Opens or creates the file, appends at the current time, syncs and closes it. False when the
  // file cannot be opened, created or written; the log is left as it was or with a partial record
  // at its end, which the next append drops.
  bool Append(std::uint8_t code);
  bool Append(std::uint8_t code, DateTime dateTime);
  // Deletes the file if it exists; false only when it exists and cannot be removed.
  bool DeleteLog();
  // Reads the file into reader; false when there is no file.
  bool Load(TActionLogReader& reader);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  Clock now_;
  std::mutex mutex_;
};

// A log built in memory: an events reply, or history rebuilt from stored rows.
class TActionLogStreamWriter : public TActionLogWriter {
 public:
  using TActionLogWriter::Append;
  void Append(std::uint8_t code, DateTime dateTime);
  // Adds a copy of a record as it was read, without the wake-up rule.
  void AppendRecord(const TDWAction& action);
  // Makes room for the header and this many records, so that a long reply grows once.
  void Reserve(std::size_t records);

  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The records of a log. A short, foreign or version-0 stream leaves it empty and not valid; a
// trailing partial record leaves the complete records before it, not valid. Never throws.
class TActionLogReader {
 public:
  void LoadFromStream(std::span<const std::uint8_t> stream);
  void LoadFromStream(std::string_view stream);
  // False when the file does not exist or cannot be opened; the list is then empty.
  bool LoadFromFile(const std::filesystem::path& path);

  [[nodiscard]] std::size_t Count() const { return items_.size(); }
  // Null when index is out of range.
  [[nodiscard]] const TDWAction* Item(std::size_t index) const;
  [[nodiscard]] const std::vector<TDWAction>& Items() const { return items_; }
  [[nodiscard]] bool Valid() const { return valid_; }
  [[nodiscard]] std::int32_t HeaderVersion() const { return version_; }

 private:
  void clear();

  std::vector<TDWAction> items_;
  bool valid_ = false;
  std::int32_t version_ = 0;
};

// Appends to out, in order, a copy of every record of log whose action time lies more than one
// second after since (a negative or non-finite since counts as 0).
// Returns the number of records selected.
std::size_t AppendActionsSince(const TActionLogReader& log, DateTime since,
                               TActionLogStreamWriter& out);

}  // namespace dw
