// The framing reader against any stream, fed in chunks of any size and asked for any element:
// it never reads past its limits, and whatever it returns comes back the same through the writers.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "shared/ProtocolFraming.h"

namespace {

// Small limits, so that the fuzzer reaches them.
constexpr dw::FrameLimits kLimits{.maxLine = 64, .maxBlock = 512};

// What the writers make of an element must read back as that element. The writers end lines with
// CR LF and the line limit counts the CR, so a line read without one may come back one longer.
void checkRoundTrip(const std::string& framed, const auto& read, const auto& expected) {
  dw::FrameReader again({.maxLine = kLimits.maxLine + 1, .maxBlock = kLimits.maxBlock});
  again.feed(framed);
  std::decay_t<decltype(expected)> value;
  DW_FUZZ_CHECK(read(again, value) == dw::FrameStatus::Complete);
  DW_FUZZ_CHECK(value == expected);
  DW_FUZZ_CHECK(again.buffered() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  dw::FrameReader reader(kLimits);
  while (input.remaining_bytes() > 0) {
    const auto step = input.ConsumeIntegralInRange<int>(0, 4);
    reader.feed(input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 96)));
    auto status = dw::FrameStatus::NeedMore;
    std::string framed;
    if (step == 0) {
      std::string line;
      status = reader.readLine(line);
      if (status == dw::FrameStatus::Complete) {
        DW_FUZZ_CHECK(line.size() <= kLimits.maxLine && line.find('\n') == std::string::npos);
        dw::AppendLine(framed, line);
        checkRoundTrip(
            framed, [](dw::FrameReader& r, std::string& v) { return r.readLine(v); }, line);
      }
    } else if (step == 1) {
      std::int32_t count = 0;
      status = reader.readCount(count);
    } else if (step == 2) {
      std::string bytes;
      const auto wanted = input.ConsumeIntegralInRange<std::size_t>(0, 2 * kLimits.maxBlock);
      status = reader.readBytes(wanted, bytes);
      DW_FUZZ_CHECK(status != dw::FrameStatus::Complete || bytes.size() == wanted);
    } else if (step == 3) {
      std::vector<std::string> lines;
      status = reader.readLineBlock(lines);
      if (status == dw::FrameStatus::Complete) {
        dw::AppendLineBlock(framed, lines);
        checkRoundTrip(
            framed,
            [](dw::FrameReader& r, std::vector<std::string>& v) { return r.readLineBlock(v); },
            lines);
      }
    } else {
      std::string bytes;
      status = reader.readByteBlock(bytes);
      if (status == dw::FrameStatus::Complete) {
        DW_FUZZ_CHECK(bytes.size() <= kLimits.maxBlock);
        dw::AppendByteBlock(framed, bytes);
        checkRoundTrip(
            framed, [](dw::FrameReader& r, std::string& v) { return r.readByteBlock(v); }, bytes);
      }
    }
    if (status == dw::FrameStatus::Bad) {
      DW_FUZZ_CHECK(!reader.error().empty());
      return 0;
    }
  }
  return 0;
}
