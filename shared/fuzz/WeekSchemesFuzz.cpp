// The weekly scheme file reader against any file: every day reads without harm, and the week it
// read, written out and read again, describes the same schemes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "shared/IniFile.h"
#include "shared/uPowerSchemes.h"

namespace {

// The Windows scheme the days start from.
class NoActivePolicy : public dw::ActivePolicySource {
 public:
  std::optional<dw::PowerPolicy> readActivePolicy() override { return std::nullopt; }
};

using Week = std::array<std::unique_ptr<dw::TPowerScheme>, 7>;

Week readWeek(const std::vector<std::string>& lines) {
  NoActivePolicy policy;
  Week week;
  for (int day = 1; day <= 7; ++day) {
    auto scheme = std::make_unique<dw::TPowerScheme>();
    scheme->LoadDayFromWeek(lines, day, policy);
    if (!scheme->Name().empty()) {
      week[static_cast<std::size_t>(day - 1)] = std::move(scheme);
    }
  }
  return week;
}

std::vector<std::string> describe(const Week& week) {
  std::vector<std::string> lines;
  for (const auto& scheme : week) {
    lines.emplace_back(scheme ? "day" : "none");
    if (scheme) {
      scheme->Describe(lines);
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file =
      dw::IniFile::fromText(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto week = readWeek(file.lines());
  std::array<const dw::TPowerScheme*, 7> days{};
  for (std::size_t i = 0; i < days.size(); ++i) {
    days[i] = week[i].get();
  }
  const auto again = readWeek(dw::WeekSchemesIni(days).lines());
  DW_FUZZ_CHECK(describe(again) == describe(week));
  return 0;
}
