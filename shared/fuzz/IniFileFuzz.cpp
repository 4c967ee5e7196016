// The INI engine against any text: what it parses, written out and parsed again, is the same file,
// and writing it again gives the same text.
#include <string_view>

#include "FuzzCheck.h"
#include "shared/IniFile.h"

namespace {

void checkSameContent(const dw::IniFile& first, const dw::IniFile& second) {
  const auto sections = first.sectionNames();
  DW_FUZZ_CHECK(second.sectionNames() == sections);
  for (const auto& section : sections) {
    const auto keys = first.keyNames(section);
    DW_FUZZ_CHECK(second.keyNames(section) == keys);
    for (const auto& key : keys) {
      DW_FUZZ_CHECK(second.readString(section, key, "\n") == first.readString(section, key, "\n"));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto first =
      dw::IniFile::fromText(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto text = first.text();
  const auto second = dw::IniFile::fromText(text);
  checkSameContent(first, second);
  DW_FUZZ_CHECK(second.text() == text);
  DW_FUZZ_CHECK(dw::IniFile::fromLines(first.lines()).text() == text);
  return 0;
}
