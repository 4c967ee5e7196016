// An agent's events reply against the import's decoding step: a log is either refused whole or
// turned into rows that each fit the database, and the counts add up.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "store/EventDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto since = input.ConsumeFloatingPoint<double>();
  const auto log = input.ConsumeRemainingBytes<std::uint8_t>();
  const auto decoded = dw::DecodeEvents(log, since);
  if (!decoded.ok()) {
    DW_FUZZ_CHECK(decoded.rows.empty());
    return 0;
  }
  DW_FUZZ_CHECK(decoded.rows.size() + decoded.alreadyStored + decoded.withoutStartTime ==
                decoded.records);
  for (const auto& row : decoded.rows) {
    DW_FUZZ_CHECK(row.sleepDateTime.year >= 1 && row.sleepDateTime.year <= 9999);
    DW_FUZZ_CHECK(row.wakeDateTime.year >= 1 && row.wakeDateTime.year <= 9999);
  }
  return 0;
}
