#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dw::cli {

// A failure to report: the message is the whole line the user sees (after the program's name).
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The arguments of one command: its words in order, and the values of its --options.
struct Args {
  std::vector<std::string> words;
  std::multimap<std::string, std::string> options;
  std::vector<std::string> flags;

  [[nodiscard]] std::optional<std::string> option(const std::string& name) const;
  [[nodiscard]] std::vector<std::string> all(const std::string& name) const;
  [[nodiscard]] bool flag(const std::string& name) const;
};

// One command of a command-line tool: its name, how many words follow it, its options.
struct Command {
  const char* name;
  std::size_t minWords;
  std::size_t maxWords;
  const char* usage;  // without the program name
  std::vector<std::string> valueOptions;
  std::vector<std::string> flagOptions;
  std::function<int(const Args&, std::ostream& out, std::ostream& err)> run;
};

// Runs the command that args name: "--help" or "help" lists the usages on out (exit 0), no
// command lists them on err (2); a wrong command line is one line on err and 2; a Failure or
// other exception is "program: message" on err and 1; else the command's own exit code.
int runCommand(std::string_view program, const std::vector<Command>& table,
               const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dw::cli
