#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace dw {

// The console's translation of a message text.
[[nodiscard]] QString storeText(const char* text);

// Between Qt text and the UTF-8 text of the shared model.
[[nodiscard]] std::string toUtf8(const QString& text);
[[nodiscard]] QString fromUtf8(std::string_view text);

// Without leading and trailing blanks and control characters.
[[nodiscard]] QString trimBlanks(const QString& text);

// Without the blanks that pad a CHAR column.
[[nodiscard]] QString trimPadding(const QString& text);

}  // namespace dw
