// Version texts from agents and files: any two compare consistently and without harm.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "shared/VersionText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto x = input.ConsumeRandomLengthString();
  const auto y = input.ConsumeRemainingBytesAsString();
  (void)dw::ParseVersionText(x);
  DW_FUZZ_CHECK(dw::CompareVersions(x, x) == 0);
  DW_FUZZ_CHECK(dw::CompareVersions(x, y) == -dw::CompareVersions(y, x));
  DW_FUZZ_CHECK((dw::CompareVersions(x, y) == 0) ==
                (dw::ParseVersionText(x) == dw::ParseVersionText(y)));
  return 0;
}
