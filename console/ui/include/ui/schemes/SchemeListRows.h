#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dw {

class TPowerScheme;
class TPowerSchemes;

}  // namespace dw

namespace dw::ui {

// A scheme as the lists of the scheme windows show it; ID -1 for one not stored yet.
struct SchemeRow {
  QString name;
  QString description;
  std::int32_t id = -1;
};

// The schemes' rows sorted by name, then description, ignoring case.
[[nodiscard]] std::vector<SchemeRow> SortedSchemeRows(const TPowerSchemes& schemes);

// The scheme as a choice in a drop-down list: its name, and its description where it has one.
[[nodiscard]] QString SchemeRowCaption(const SchemeRow& row);

// Name and description together tell schemes apart: the message to show when they are those of
// another scheme than the one edited (nullptr for a scheme being added), else nothing.
[[nodiscard]] std::optional<QString> SchemeNameClash(const TPowerSchemes& schemes,
                                                     const std::string& name,
                                                     const std::string& description,
                                                     const TPowerScheme* edited);

}  // namespace dw::ui
