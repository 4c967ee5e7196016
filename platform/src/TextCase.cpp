/*
 * Case-insensitive comparison and case conversion that fold only ASCII letters and leave every
 * other byte, including those above 0x7F, as it is; also reads a single hex digit.
 */
#include "platform/TextCase.h"

#include <algorithm>

namespace dw {
namespace {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool iless(std::string_view a, std::string_view b) {
  return std::ranges::lexicographical_compare(a, b, [](char x, char y) {
    // Bytes are compared as unsigned, so non-ASCII bytes sort after ASCII ones; a proper prefix
    // sorts first.
    return static_cast<unsigned char>(lowerAscii(x)) < static_cast<unsigned char>(lowerAscii(y));
  });
}

std::string toLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), lowerAscii);
  return result;
}

std::string toUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), upperAscii);
  return result;
}

// Returns -1 for any character that is not a hex digit in either case.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace dw
