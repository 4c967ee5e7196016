// MAC texts from agents, the directory and the database: each pair of hexadecimal digits gives its
// byte and anything else gives 0, and the text written reads back as the same address.
#include <QString>
#include <cctype>

#include "FuzzCheck.h"
#include "management/wake/WakeOnLan.h"

namespace {

int hexDigit(QChar c) {
  const auto u = c.unicode();
  return u < 128 && std::isxdigit(u) ? QString(c).toInt(nullptr, 16) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto mac = dw::MacFromText(text);
  const auto trimmed = text.trimmed();
  for (std::size_t i = 0; i < mac.size(); ++i) {
    int expected = 0;
    if (trimmed.size() == 17) {
      const auto high = hexDigit(trimmed[static_cast<qsizetype>(3 * i)]);
      const auto low = hexDigit(trimmed[static_cast<qsizetype>(3 * i + 1)]);
      expected = high >= 0 && low >= 0 ? 16 * high + low : 0;
    }
    DW_FUZZ_CHECK(mac[i] == expected);
  }
  DW_FUZZ_CHECK(dw::MacFromText(dw::MacText(mac)) == mac);
  return 0;
}
