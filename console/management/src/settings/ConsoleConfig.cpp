/*
 * Holds the console settings, built from the computer's name and a password cipher keyed from the
 * program folder. Its file paths are resolved under the data folder.
 */
#include "management/settings/ConsoleConfig.h"

#include <QFile>

#include "platform/Host.h"

namespace dw {

ConsoleConfig::ConsoleConfig(const ConsoleEnvironment& environment)
    : environment_(environment),
      settings_(QString::fromStdString(environment.host->network().computerName()),
                PasswordCipher(LoadPasswordKey(environment.programFolder))) {}

void ConsoleConfig::Load() {
  // When no file exists, the settings keep the values they were constructed with.
  if (QFile::exists(ConfigFile())) {
    settings_.LoadSettings(ConfigFile());
  }
}

QString ConsoleConfig::ConfigFile() const {
  return environment_.dataFolder + QLatin1String(kConfigFile);
}

QString ConsoleConfig::AgentSettingsFile() const {
  return environment_.dataFolder + QLatin1String(kAgentSettingsFile);
}

AgentLink ConsoleConfig::AgentLinkNow() const {
  return AgentLinkOf(settings_);
}

}  // namespace dw
