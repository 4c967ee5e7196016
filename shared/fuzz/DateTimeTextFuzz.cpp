// Decimal date-times from the protocol and from files: any text reads without harm, and a value
// that reads is valid and comes back the same through its text form.
#include <string_view>

#include "FuzzCheck.h"
#include "shared/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value =
      dw::dateTimeFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) {
    return 0;
  }
  DW_FUZZ_CHECK(dw::decodeDateTime(*value).has_value());
  DW_FUZZ_CHECK(dw::dateTimeFromText(dw::dateTimeToText(*value)) == value);
  (void)dw::timeText(*value);
  (void)dw::dayOfWeek(*value);
  return 0;
}
