/*
 * Trims blanks from text and parses a whole string as a signed integer.
 */
#include "sim/Text.h"

#include <charconv>

namespace dw::sim {

std::string trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

std::optional<long long> parseInteger(std::string_view text) {
  const std::string clean = trim(text);
  long long value = 0;
  const char* first = clean.data();
  const char* last = clean.data() + clean.size();
  if (first != last && *first == '+') {
    ++first;
  }
  const auto [end, ec] = std::from_chars(first, last, value);
  // Trailing text, an empty string or a value out of long long range all give nullopt: " +42\n"
  // parses to 42, while "4 2" and "+" do not.
  if (ec != std::errc() || end != last || first == last) {
    return std::nullopt;
  }
  return value;
}

}  // namespace dw::sim
