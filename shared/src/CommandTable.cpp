/*
 * Runs a subcommand-style command line against a table of Command entries. The first argument
 * picks the command by name; the remaining arguments are sorted into value options, flag options
 * and plain words according to that command's lists. The command's run then receives the parsed
 * Args. The exit code is 0 for help, 2 for usage errors, 1 when run throws a std::exception, and
 * otherwise whatever run returns.
 */
#include "shared/CommandTable.h"

#include <algorithm>

namespace dw::cli {

std::optional<std::string> Args::option(const std::string& name) const {
  const auto it = options.find(name);
  return it == options.end() ? std::nullopt : std::optional(it->second);
}

// Every value given for the option, in the order the container keeps them.
std::vector<std::string> Args::all(const std::string& name) const {
  std::vector<std::string> values;
  const auto [first, last] = options.equal_range(name);
  for (auto it = first; it != last; ++it) {
    values.push_back(it->second);
  }
  return values;
}

bool Args::flag(const std::string& name) const {
  return std::find(flags.begin(), flags.end(), name) != flags.end();
}

namespace {

void usage(std::string_view program, const std::vector<Command>& table, std::ostream& out) {
  out << "usage:\n";
  for (const auto& c : table) {
    out << "  " << program << " " << c.usage << "\n";
  }
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

int runCommand(std::string_view program, const std::vector<Command>& table,
               const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // No arguments at all is an error, so usage goes to err with code 2; an explicit help request
  // goes to out with code 0.
  if (args.empty() || args[0] == "--help" || args[0] == "help") {
    usage(program, table, args.empty() ? err : out);
    return args.empty() ? 2 : 0;
  }
  const auto command =
      std::find_if(table.begin(), table.end(), [&](const Command& c) { return args[0] == c.name; });
  if (command == table.end()) {
    err << program << ": unknown command " << args[0] << "\n";
    usage(program, table, err);
    return 2;
  }
  const auto wrong = [&](const std::string& why) {
    err << program << ": " << why << "\nusage: " << program << " " << command->usage << "\n";
    return 2;
  };
  Args parsed;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A value option takes the next argument whatever it looks like, so "--name --x" stores "--x"
    // as the value.
    if (contains(command->valueOptions, arg)) {
      if (i + 1 == args.size()) {
        return wrong(arg + " needs a value");
      }
      parsed.options.emplace(arg, args[++i]);
    } else if (contains(command->flagOptions, arg)) {
      parsed.flags.push_back(arg);
    } else if (arg.starts_with("--")) {
      return wrong("unknown option " + arg);
    } else {
      parsed.words.push_back(arg);
    }
  }
  // Word counts are checked only after every option has been consumed.
  if (parsed.words.size() < command->minWords || parsed.words.size() > command->maxWords) {
    return wrong("wrong number of arguments");
  }
  try {
    return command->run(parsed, out, err);
  } catch (const std::exception& e) {
    // Only std::exception and its subclasses are caught here; anything else passes on to the
    // caller.
    err << program << ": " << e.what() << "\n";
  }
  return 1;
}

}  // namespace dw::cli
