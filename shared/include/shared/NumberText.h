#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

// Reads a whole text as a signed 32-bit integer: optional blanks around it, an optional sign and
// decimal digits, or "0x"/"$" and up to eight hexadecimal digits taken as a 32-bit pattern
// ("0xFFFFFFFF" is -1). Anything else, trailing text ("12abc") or a value out of range gives none.
[[nodiscard]] std::optional<std::int32_t> parseInt32(std::string_view text);

// Reads a whole text as a finite decimal number; "." or "," separates the fraction, an exponent
// is allowed. Non-numbers, trailing text, NaN and infinities give none.
[[nodiscard]] std::optional<double> parseFiniteDouble(std::string_view text);

// The shortest decimal text that reads back as the same double, always with "." ("46000.5").
[[nodiscard]] std::string formatDouble(double value);

// Removes the characters up to and including blank (control characters too) from both ends.
[[nodiscard]] std::string_view trimBlanks(std::string_view text);

}  // namespace dw
