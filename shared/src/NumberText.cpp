/*
 * Parses numbers leniently and formats them plainly for INI and log text. Blanks are trimmed, one
 * leading '+' is allowed, integers may be hexadecimal with '$' or "0x", and a comma counts as the
 * decimal point for doubles. Any character left over refuses the whole text. formatDouble writes
 * the shortest to_chars text that reads back as the same double.
 */
#include "shared/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace dw {

std::string_view trimBlanks(std::string_view text) {
  // Every byte up to and including space counts as blank: tabs, CR, LF, NUL.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

namespace {

std::optional<std::int32_t> parseHex(std::string_view digits) {
  // Up to eight hex digits, read as unsigned and then wrapped into int32: "$FFFFFFFF" gives -1 and
  // "$80000000" gives INT32_MIN. A sign after the prefix is refused.
  if (digits.empty() || digits.size() > 8) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
  text = trimBlanks(text);
  if (text.starts_with('$')) {
    // Prefixes are checked before any sign, so "-$10" falls through to the decimal path and fails.
    return parseHex(text.substr(1));
  }
  if (text.starts_with("0x") || text.starts_with("0X")) {
    return parseHex(text.substr(2));
  }
  // from_chars takes "-" but not "+"; a leading "+" is an ordinary sign in INI values.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) {
      return std::nullopt;
    }
  }
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, or a value outside int32 such as "2147483648", is refused.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> parseFiniteDouble(std::string_view text) {
  text = trimBlanks(text);
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  // Texts written with a decimal comma by a peer's locale are read too; anything longer than any
  // sensible number is refused before copying.
  constexpr std::size_t kMaxLength = 64;
  // Only one '+' was removed, so "++1" is refused here.
  if (text.empty() || text.size() > kMaxLength || text.starts_with('+')) {
    return std::nullopt;
  }
  std::array<char, kMaxLength> buffer{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Every comma becomes a dot, so "1,5" reads as 1.5.
    buffer[i] = text[i] == ',' ? '.' : text[i];
  }
  double value = 0;
  const auto last = buffer.data() + text.size();
  const auto [end, ec] = std::from_chars(buffer.data(), last, value, std::chars_format::general);
  // from_chars accepts "inf" and "nan", so isfinite refuses them; an overflow fails with an error
  // code.
  if (ec != std::errc{} || end != last || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string formatDouble(double value) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  // 32 chars hold any shortest double text; on failure the text is "0".
  return ec == std::errc{} ? std::string(buffer.data(), end) : std::string("0");
}

}  // namespace dw
