// The action log reader against any stream: it keeps only whole records, and the records it
// kept, written again, read back the same.
#include <cstring>

#include "FuzzCheck.h"
#include "shared/PowerActions.h"

namespace {

bool sameRecord(const dw::TDWAction& a, const dw::TDWAction& b) {
  // Bitwise, so that NaN times compare equal to themselves.
  return a.code == b.code && std::memcmp(&a.actionTime, &b.actionTime, sizeof(double)) == 0 &&
         std::memcmp(&a.wakeTime, &b.wakeTime, sizeof(double)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dw::TActionLogReader log;
  log.LoadFromStream(std::span<const std::uint8_t>(data, size));
  DW_FUZZ_CHECK(log.Item(log.Count()) == nullptr);
  if (log.Count() == 0) {
    return 0;
  }
  dw::TActionLogStreamWriter out;
  for (const auto& record : log.Items()) {
    out.AppendRecord(record);
  }
  dw::TActionLogReader again;
  again.LoadFromStream(std::span<const std::uint8_t>(out.bytes()));
  DW_FUZZ_CHECK(again.Valid() && again.Count() == log.Count());
  for (std::size_t i = 0; i < log.Count(); ++i) {
    DW_FUZZ_CHECK(sameRecord(*again.Item(i), *log.Item(i)));
  }
  dw::TActionLogStreamWriter since;
  (void)dw::AppendActionsSince(log, log.Items().front().actionTime, since);
  return 0;
}
