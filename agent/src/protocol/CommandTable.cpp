/*
 * Matches command lines against kCommandTable by word, ignoring ASCII letter case, and builds the
 * filtered, upper-cased form of lines that match no command.
 */
#include "CommandTable.h"

namespace dw {
namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Command> MatchCommand(std::string_view line) {
  for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
    const auto word = kCommandTable[i].word;
    // A line longer than the word needs a blank right after it, so "BYEX" does not match BYE while
    // "WAKE 00-11" matches WAKE; the earliest matching table entry wins.
    if (equalsIgnoringCase(line, word) || (line.size() > word.size() && line[word.size()] == ' ' &&
                                           equalsIgnoringCase(line.substr(0, word.size()), word))) {
      return static_cast<Command>(i);
    }
  }
  return std::nullopt;
}

std::string CleanCommandLine(std::string_view line) {
  std::string cleaned;
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(upper(c));
    // Upper-casing runs first, so lower-case letters land inside 32..92 and survive; bytes such as
    // '_' (95) or '{' are dropped.
    if (u >= 32 && u <= 92) {
      cleaned.push_back(static_cast<char>(u));
    }
  }
  const auto first = cleaned.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return cleaned.substr(first, cleaned.find_last_not_of(' ') - first + 1);
}

}  // namespace dw
