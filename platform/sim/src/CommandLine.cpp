/*
 * Splits a command line into an argument vector by the usual Windows rules. The program name ends
 * at the first blank, or at its closing quote, and takes backslashes literally. Each later
 * argument follows the backslash-and-quote rules, and blanks inside quotes belong to the argument.
 */
#include "sim/CommandLine.h"

namespace dw::sim {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) {
    ++i;
  }
  // A line that is empty or all blanks gives an empty vector.
  if (i == line.size()) {
    return args;
  }

  // The program name knows no escapes: a path may end in a backslash.
  std::string program;
  if (line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') {
      program += line[i++];
    }
    // An unclosed quote makes the rest of the line the program name.
    if (i < line.size()) {
      ++i;
    }
  } else {
    while (i < line.size() && !isBlank(line[i])) {
      program += line[i++];
    }
  }
  args.push_back(std::move(program));

  for (;;) {
    while (i < line.size() && isBlank(line[i])) {
      ++i;
    }
    if (i == line.size()) {
      break;
    }
    std::string arg;
    bool quoted = false;
    // The pair "" outside quotes turns quoting on and off, so it still yields an empty argument.
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      if (line[i] == '\\') {
        size_t slashes = 0;
        while (i < line.size() && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        // n backslashes before a quote give n/2 backslashes. With an odd n the quote is literal:
        // \\\" gives \". With an even n the quote is left to toggle quoting.
        if (i < line.size() && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (line[i] == '"') {
        // Inside quotes a doubled quote gives one literal quote, and quoting stays on.
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace dw::sim
