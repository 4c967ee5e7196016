/*
 * Splits a growing byte buffer into frames and builds the matching output with the Append
 * functions. The frames are lines ending in LF or CRLF, 4-byte big-endian counts, and byte runs of
 * a given size. Bytes arrive through feed. Each read then returns Complete and consumes its frame,
 * returns NeedMore and consumes nothing, or returns Bad. The first limit breach latches an error,
 * and every later read returns Bad. The block readers keep their pending count, lines and byte
 * charge between calls, so after NeedMore the caller feeds more bytes and repeats the same block
 * read with no other read in between.
 */
#include "shared/ProtocolFraming.h"

#include <utility>

namespace dw {

FrameReader::FrameReader(FrameLimits limits) : limits_(limits) {}

void FrameReader::feed(std::string_view bytes) {
  // Consumed bytes are dropped only once they make up at least half the buffer, so the buffer is
  // not shifted on every feed. For example, 100 bytes held with start_ at 60 erases 60 and leaves
  // 40.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

// Only the first failure's message is kept; later failures still return Bad but leave error_ as it
// was.
FrameStatus FrameReader::fail(std::string message) {
  if (!bad_) {
    bad_ = true;
    error_ = std::move(message);
  }
  return FrameStatus::Bad;
}

// When everything buffered has been read, the buffer is emptied outright rather than letting
// start_ creep forward.
void FrameReader::consume(std::size_t size) {
  start_ += size;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
}

FrameStatus FrameReader::readLine(std::string& line) {
  if (bad_) {
    return FrameStatus::Bad;
  }
  const auto lf = buffer_.find('\n', start_);
  const auto length = (lf == std::string::npos ? buffer_.size() : lf) - start_;
  // The length is checked before looking for the terminator, so an unterminated line already
  // longer than maxLine fails at once instead of waiting for more bytes.
  if (length > limits_.maxLine) {
    return fail(std::string(kLineTooLongError));
  }
  if (lf == std::string::npos) {
    return FrameStatus::NeedMore;
  }
  // For the bytes a, b, CR, LF at start 0, lf is 3 and length is 3; the CR is dropped so line is
  // "ab", and consume(4) also takes the LF.
  auto end = lf;
  if (end > start_ && buffer_[end - 1] == '\r') {
    --end;
  }
  line.assign(buffer_, start_, end - start_);
  consume(length + 1);
  return FrameStatus::Complete;
}

FrameStatus FrameReader::readCount(std::int32_t& count) {
  if (bad_) {
    return FrameStatus::Bad;
  }
  if (buffered() < 4) {
    return FrameStatus::NeedMore;
  }
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(buffer_[start_ + i]);
  }
  // A count with the top bit set comes out negative; the block readers then treat it as zero lines
  // or zero bytes.
  count = static_cast<std::int32_t>(value);
  consume(4);
  return FrameStatus::Complete;
}

FrameStatus FrameReader::readBytes(std::size_t size, std::string& bytes) {
  if (bad_) {
    return FrameStatus::Bad;
  }
  // The limit is checked before waiting for the bytes, so an oversized block fails as soon as its
  // size is known.
  if (size > limits_.maxBlock) {
    return fail("Block of " + std::to_string(size) + " bytes exceeds the limit of " +
                std::to_string(limits_.maxBlock) + " bytes.");
  }
  if (buffered() < size) {
    return FrameStatus::NeedMore;
  }
  bytes.assign(buffer_, start_, size);
  consume(size);
  return FrameStatus::Complete;
}

FrameStatus FrameReader::readLineBlock(std::vector<std::string>& lines) {
  if (!blockCount_) {
    std::int32_t count = 0;
    if (const auto status = readCount(count); status != FrameStatus::Complete) {
      return status;
    }
    blockCount_ = count;
  }
  std::string line;
  // A negative count never passes cmp_less, so it yields an empty list.
  while (std::cmp_less(blockLines_.size(), *blockCount_)) {
    if (const auto status = readLine(line); status != FrameStatus::Complete) {
      return status;
    }
    // Charged with its bookkeeping so that a flood of empty lines is bounded too.
    blockBytes_ += line.size() + sizeof(std::string);
    if (blockBytes_ > limits_.maxBlock) {
      return fail("Line block of " + std::to_string(*blockCount_) + " lines exceeds the limit of " +
                  std::to_string(limits_.maxBlock) + " bytes.");
    }
    blockLines_.push_back(std::move(line));
  }
  // Hands over the lines and clears all block state, ready for the next block's count.
  lines = std::exchange(blockLines_, {});
  blockCount_.reset();
  blockBytes_ = 0;
  return FrameStatus::Complete;
}

FrameStatus FrameReader::readByteBlock(std::string& bytes) {
  if (!blockCount_) {
    std::int32_t count = 0;
    if (const auto status = readCount(count); status != FrameStatus::Complete) {
      return status;
    }
    blockCount_ = count;
  }
  const auto size = *blockCount_ > 0 ? static_cast<std::size_t>(*blockCount_) : 0;
  if (const auto status = readBytes(size, bytes); status != FrameStatus::Complete) {
    return status;
  }
  blockCount_.reset();
  return FrameStatus::Complete;
}

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

// Writes the count big-endian, the order readCount reads; 258 becomes the bytes 00 00 01 02.
void AppendCount(std::string& out, std::int32_t count) {
  const auto value = static_cast<std::uint32_t>(count);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// A line holding its own LF would be read back as extra lines, out of step with the count.
void AppendLineBlock(std::string& out, const std::vector<std::string>& lines) {
  AppendCount(out, static_cast<std::int32_t>(lines.size()));
  for (const auto& line : lines) {
    AppendLine(out, line);
  }
}

void AppendByteBlock(std::string& out, std::string_view bytes) {
  AppendCount(out, static_cast<std::int32_t>(bytes.size()));
  out.append(bytes);
}

}  // namespace dw
