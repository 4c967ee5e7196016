#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

// Longest line (bytes before its LF) either side accepts.
inline constexpr std::size_t kMaxProtocolLine = 16384;
// Largest counted block (sum of its lines, or its bytes) either side accepts.
inline constexpr std::size_t kMaxProtocolBlock = 16 * 1024 * 1024;

inline constexpr std::string_view kLineTooLongError = "Max line length exceeded.";

enum class FrameStatus {
  NeedMore,  // feed more bytes and ask again
  Complete,  // the element was taken out of the buffer
  Bad,       // the peer broke the framing; error() says how; the stream cannot go on
};

struct FrameLimits {
  std::size_t maxLine = kMaxProtocolLine;
  std::size_t maxBlock = kMaxProtocolBlock;
};

// Incremental reader of the agent protocol's framing with no I/O: the caller feeds received
// bytes and asks for the next element. Lines end at LF, one CR before it is dropped. Counts are
// 32-bit signed big-endian; a count of 0 or less is an empty block. The bytes held stay bounded
// by the limits plus one fed chunk: an over-long line or block is Bad, and a block's count never
// reserves memory ahead of the bytes that arrive.
class FrameReader {
 public:
  explicit FrameReader(FrameLimits limits = {});

  void feed(std::string_view bytes);
  // Bytes fed that no element has taken yet.
  [[nodiscard]] std::size_t buffered() const { return buffer_.size() - start_; }

  [[nodiscard]] FrameStatus readLine(std::string& line);
  [[nodiscard]] FrameStatus readCount(std::int32_t& count);
  [[nodiscard]] FrameStatus readBytes(std::size_t size, std::string& bytes);
  // A counted line block; partial progress is kept across NeedMore.
  [[nodiscard]] FrameStatus readLineBlock(std::vector<std::string>& lines);
  // A counted byte block; partial progress is kept across NeedMore.
  [[nodiscard]] FrameStatus readByteBlock(std::string& bytes);

  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  FrameStatus fail(std::string message);
  void consume(std::size_t size);

  FrameLimits limits_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::string error_;
  bool bad_ = false;
  // A block under way: its count once read, the lines and bytes taken so far.
  std::optional<std::int32_t> blockCount_;
  std::vector<std::string> blockLines_;
  std::size_t blockBytes_ = 0;
};

// Writers: the sending side of the same framing.
void AppendLine(std::string& out, std::string_view line);
void AppendCount(std::string& out, std::int32_t count);
void AppendLineBlock(std::string& out, const std::vector<std::string>& lines);
void AppendByteBlock(std::string& out, std::string_view bytes);

}  // namespace dw
