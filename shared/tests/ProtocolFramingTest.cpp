/*
 * Exercises the wire framing. FrameReader buffers whatever is fed to it and hands back results,
 * each call returning Complete, NeedMore or Bad. It returns CRLF- or LF-ended lines, counted
 * blocks of lines or bytes, and bare counts. The tests check that feeding byte by byte gives the
 * same result as feeding all at once. They also check that maxLine and maxBlock turn over-long
 * input into a lasting Bad, and that the Append helpers write exactly the bytes the reader reads
 * back.
 */
#include <gtest/gtest.h>

#include "shared/ProtocolFraming.h"

namespace dw {
namespace {

using namespace std::string_literals;

// Reads lines until the reader stops; feeding whole or byte by byte must give the same result.
std::pair<std::vector<std::string>, FrameStatus> readAllLines(std::string_view input, bool byByte,
                                                              FrameLimits limits) {
  FrameReader reader(limits);
  std::vector<std::string> lines;
  std::string line;
  auto status = FrameStatus::NeedMore;
  // Pulls every finished line out of the buffer. status keeps the first answer that is not
  // Complete, so after the loop it tells whether the reader is waiting for input or has failed.
  auto drain = [&] {
    while ((status = reader.readLine(line)) == FrameStatus::Complete) {
      lines.push_back(line);
    }
  };
  // In byte mode each single byte is fed and drained at once. A reader that lost a partial line,
  // or miscounted the limit across calls, would differ here from whole-input mode.
  if (byByte) {
    for (const char c : input) {
      reader.feed(std::string_view(&c, 1));
      drain();
      if (status == FrameStatus::Bad) {
        break;
      }
    }
  } else {
    reader.feed(input);
    drain();
  }
  return {lines, status};
}

TEST(FrameReader, SplitsLines) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
    FrameStatus last;
  };
  // With maxLine 16 this 16-byte line is the longest accepted. One more byte of content, or a CR
  // before the LF (16 + 1 = 17), makes the reader Bad.
  const std::string longest(16, 'x');
  // Complete inputs end in NeedMore, since the last readLine finds no further newline. Only one CR
  // right before the LF is removed. The limit is hit even when no LF has arrived yet.
  const Case cases[] = {
      {"crlf", "VER\r\nBYE\r\n", {"VER", "BYE"}, FrameStatus::NeedMore},
      {"bare lf", "VER\nBYE\n", {"VER", "BYE"}, FrameStatus::NeedMore},
      {"one cr only removed", "VER\r\r\n", {"VER\r"}, FrameStatus::NeedMore},
      {"cr inside kept", "A\rB\n", {"A\rB"}, FrameStatus::NeedMore},
      {"blanks kept", "  test \t\r\n", {"  test \t"}, FrameStatus::NeedMore},
      {"empty lines", "\r\n\n", {"", ""}, FrameStatus::NeedMore},
      {"partial tail waits", "VER\r\nBY", {"VER"}, FrameStatus::NeedMore},
      {"nul and high bytes", "a\0b\xff\n"s, {"a\0b\xff"s}, FrameStatus::NeedMore},
      {"at the limit", longest + "\n", {longest}, FrameStatus::NeedMore},
      {"cr counts toward the limit", longest + "\r\n", {}, FrameStatus::Bad},
      {"over the limit with lf", longest + "y\nVER\n", {}, FrameStatus::Bad},
      {"over the limit without lf", longest + "y", {}, FrameStatus::Bad},
      {"good line then over-long", "VER\n" + longest + "yy", {"VER"}, FrameStatus::Bad},
  };
  for (const auto& [name, input, lines, last] : cases) {
    for (const bool byByte : {false, true}) {
      SCOPED_TRACE(std::string(name) + (byByte ? " byte by byte" : " whole"));
      // Each case runs both ways under the same limits, so the expected lines and status must hold
      // for whole and split input alike.
      const auto [got, status] = readAllLines(input, byByte, {.maxLine = 16, .maxBlock = 64});
      EXPECT_EQ(got, lines);
      EXPECT_EQ(status, last);
    }
  }
}

TEST(FrameReader, OverLongLineIsReportedAndSticks) {
  FrameReader reader({.maxLine = 4, .maxBlock = 64});
  reader.feed("abcdef");
  std::string line;
  EXPECT_EQ(reader.readLine(line), FrameStatus::Bad);
  EXPECT_EQ(reader.error(), "Max line length exceeded.");
  // Bad sticks: a newline that would now end a line, and a valid line after it, do not bring the
  // reader back.
  reader.feed("\nok\n");
  EXPECT_EQ(reader.readLine(line), FrameStatus::Bad);
}

TEST(FrameReader, ReadsCountedLineBlocks) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
    FrameStatus status;
  };
  // A block starts with a signed big-endian 32-bit count, as the AppendCount check below shows. A
  // zero or negative count gives an empty Complete block. The largest positive count with one line
  // present waits with NeedMore rather than failing.
  const Case cases[] = {
      {"two lines", "\0\0\0\2[Mon]\r\nA=1\r\n"s, {"[Mon]", "A=1"}, FrameStatus::Complete},
      {"zero", "\0\0\0\0"s, {}, FrameStatus::Complete},
      {"negative", "\xff\xff\xff\xfe"s, {}, FrameStatus::Complete},
      {"count split", "\0\0"s, {}, FrameStatus::NeedMore},
      {"huge count waits for lines",
       "\x7f\xff\xff\xff"s
       "a\n",
       {},
       FrameStatus::NeedMore},
      {"line over limit", "\0\0\0\1"s + std::string(20, 'x') + "\n", {}, FrameStatus::Bad},
      {"block over limit", "\x7f\xff\xff\xff"s + std::string(200, '\n'), {}, FrameStatus::Bad},
  };
  for (const auto& [name, input, lines, status] : cases) {
    SCOPED_TRACE(name);
    // A fresh reader per case, because a Bad left by an earlier case would stick.
    FrameReader reader({.maxLine = 16, .maxBlock = 1024});
    reader.feed(input);
    std::vector<std::string> got;
    EXPECT_EQ(reader.readLineBlock(got), status);
    EXPECT_EQ(got, lines);
  }
}

TEST(FrameReader, BlockProgressSurvivesPartialInput) {
  std::string input;
  AppendLineBlock(input, {"first", "", "third"});
  input += "VER\r\n";
  FrameReader reader;
  std::vector<std::string> lines;
  auto status = FrameStatus::NeedMore;
  std::size_t fed = 0;
  // readLineBlock is called after every single byte, so the reader must keep the count and the
  // lines read so far between calls. The loop stops at Complete, leaving the trailing VER line
  // unfed.
  while (fed < input.size() && status != FrameStatus::Complete) {
    reader.feed(input.substr(fed++, 1));
    status = reader.readLineBlock(lines);
  }
  ASSERT_EQ(status, FrameStatus::Complete);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third"}));
  // The block must not have consumed any byte of the line that follows it.
  reader.feed(input.substr(fed));
  std::string line;
  ASSERT_EQ(reader.readLine(line), FrameStatus::Complete);
  EXPECT_EQ(line, "VER");
}

TEST(FrameReader, ReadsCountedByteBlocks) {
  struct Case {
    const char* name;
    std::string input;
    std::string bytes;
    FrameStatus status;
  };
  // 0x1000 is 4096 bytes, above maxBlock 1024, so it is refused from the count alone before any
  // data. A count of 9 with only 3 bytes present waits and leaves got empty.
  const Case cases[] = {
      {"binary", "\0\0\0\5PW\0\r\n"s, "PW\0\r\n"s, FrameStatus::Complete},
      {"empty", "\0\0\0\0"s, "", FrameStatus::Complete},
      {"negative is empty", "\x80\0\0\0"s, "", FrameStatus::Complete},
      {"short waits",
       "\0\0\0\x09"
       "abc"s,
       "", FrameStatus::NeedMore},
      {"over limit", "\0\0\x10\0"s, "", FrameStatus::Bad},
  };
  for (const auto& [name, input, bytes, status] : cases) {
    SCOPED_TRACE(name);
    FrameReader reader({.maxLine = 16, .maxBlock = 1024});
    reader.feed(input);
    std::string got;
    EXPECT_EQ(reader.readByteBlock(got), status);
    EXPECT_EQ(got, bytes);
  }
}

TEST(FrameWriter, WritesWhatTheReaderReads) {
  std::string out;
  AppendLine(out, "Test OK");
  AppendByteBlock(out, "\x01\x02"s);
  AppendLineBlock(out, {"a", "b"});
  // Lines end in CRLF, and both block kinds put their count before the payload.
  EXPECT_EQ(out, "Test OK\r\n\0\0\0\2\x01\x02\0\0\0\2a\r\nb\r\n"s);

  std::string counts;
  // Counts are written big-endian, with -1 as four 0xff bytes, and readCount turns them back into
  // the same signed values in order.
  AppendCount(counts, 0x01020304);
  AppendCount(counts, -1);
  EXPECT_EQ(counts, "\x01\x02\x03\x04\xff\xff\xff\xff"s);
  FrameReader reader;
  reader.feed(counts);
  std::int32_t value = 0;
  ASSERT_EQ(reader.readCount(value), FrameStatus::Complete);
  EXPECT_EQ(value, 0x01020304);
  ASSERT_EQ(reader.readCount(value), FrameStatus::Complete);
  EXPECT_EQ(value, -1);
}

}  // namespace
}  // namespace dw
