/*
 * Runs one dwctl command line. It first pulls out every --data DIR pair, then builds a Session on
 * the chosen folder. It gathers the commands of all ten command groups into one table and lets
 * cli::runCommand pick and run one. A HandedOn exception ends the run with the code it carries,
 * and a successful help run adds the global options and a host line.
 */
#include "Dwctl.h"

#include <algorithm>
#include <iterator>

#include "AgentCommands.h"
#include "CheckCommands.h"
#include "ComputerCommands.h"
#include "GroupCommands.h"
#include "HolidayCommands.h"
#include "KeyCommands.h"
#include "ReportCommands.h"
#include "ScanCommands.h"
#include "SchemeCommands.h"
#include "SettingsCommands.h"

namespace dw::dwctl {

int run(const std::vector<std::string>& args, const HostSource& host, std::ostream& out,
        std::ostream& err, const Options& options) {
  // --data DIR may stand anywhere: it chooses the console whose data the command works on.
  std::vector<std::string> rest;
  QString dataFolder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data") {
      // --data as the last word has no folder after it; 2 is the wrong-command-line code.
      if (i + 1 == args.size()) {
        err << "dwctl: --data needs a folder\n";
        return 2;
      }
      dataFolder = QString::fromStdString(args[++i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  // The Session gets the whole args, --data included, while the parser sees only rest.
  Session session(host, dataFolder, args, out, err, options);
  std::vector<cli::Command> table;
  for (const auto& group :
       {agentCommands, computerCommands, groupCommands, holidayCommands, schemeCommands,
        checkCommands, keyCommands, reportCommands, scanCommands, settingsCommands}) {
    std::ranges::move(group(session), std::back_inserter(table));
  }
  out.flush();
  int code = 1;
  try {
    // code keeps 1 unless runCommand returns normally.
    code = cli::runCommand("dwctl", table, rest, out, err);
  } catch (const HandedOn& handedOn) {
    return handedOn.code;
  }
  if (code == 0 && !rest.empty() && (rest[0] == "--help" || rest[0] == "help")) {
    out << "options:\n  --data DIR                      the console's data folder (default: its "
           "own)\n"
           "PC is a computer's name or IP address, whether or not the console knows it yet.\n";
    // host() may throw cli::Failure when there is no host; help still succeeds and prints the
    // reason instead.
    try {
      out << "host: " << host().description() << "\n";
    } catch (const cli::Failure& failure) {
      out << "host: none: " << failure.what() << "\n";
    }
  }
  return code;
}

}  // namespace dw::dwctl
