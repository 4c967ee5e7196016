#pragma once

#include <QString>

#include "management/manager/ConsoleEnvironment.h"
#include "store/ConsoleSettings.h"

namespace dw {

// The console's settings as this process has them, and the files they live in. Used on the
// thread that owns the records; each job and wake pass takes the agent link anew, so a port
// changed in the wizard counts from the next one.
class ConsoleConfig {
 public:
  explicit ConsoleConfig(const ConsoleEnvironment& environment);

  // Reads Config.ini when there is one.
  void Load();
  [[nodiscard]] TRODavoSettings& Settings() { return settings_; }
  [[nodiscard]] const TRODavoSettings& Settings() const { return settings_; }
  [[nodiscard]] QString ConfigFile() const;
  [[nodiscard]] QString AgentSettingsFile() const;
  // The agent port and time limit of the settings now.
  [[nodiscard]] AgentLink AgentLinkNow() const;

 private:
  const ConsoleEnvironment& environment_;
  TRODavoSettings settings_;
};

}  // namespace dw
