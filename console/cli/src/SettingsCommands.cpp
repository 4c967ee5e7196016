#include "SettingsCommands.h"

#include <iostream>

#include "Output.h"
#include "management/MPManager.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// The password the console binds to the directory with, read from standard input and kept
// enciphered in Config.ini.
int domainPasswordCommand(ManagedConsole& console, const Args&, std::ostream& out) {
  std::string password;
  std::getline(std::cin, password);
  TMPManager& manager = console.manager();
  manager.Settings().domainPassword = QString::fromStdString(password);
  if (!manager.Settings().SaveSettings(manager.ConfigFile())) {
    throw Failure("cannot write " + text(manager.ConfigFile()));
  }
  out << "Kept the domain password in " << text(manager.ConfigFile()) << "\n";
  return 0;
}

}  // namespace

std::vector<cli::Command> settingsCommands(Session& session) {
  return {
      {"domain-password",
       0,
       0,
       "domain-password           read the directory's password from standard input",
       {},
       {},
       on(session, domainPasswordCommand)},
  };
}

}  // namespace dw::dwctl
