#pragma once

#include <memory>
#include <string>

#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Firewall.h"
#include "platform/Network.h"
#include "platform/Power.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/Sessions.h"
#include "platform/System.h"

namespace dw {

// Everything a program reaches of its operating system. A program gets one at start-up and hands
// the single areas to the objects that need them.
class Host {
 public:
  virtual ~Host() = default;

  virtual Registry& registry() = 0;
  virtual PowerProfile& powerProfile() = 0;
  virtual PowerControl& powerControl() = 0;
  virtual PowerBroadcasts& powerBroadcasts() = 0;
  virtual Identity& identity() = 0;
  virtual InteractiveSession& session() = 0;
  virtual ProcessLauncher& processes() = 0;
  virtual ServiceControl& serviceControl() = 0;
  virtual ServiceFramework& serviceFramework() = 0;
  virtual Files& files() = 0;
  virtual Network& network() = 0;
  virtual Firewall& firewall() = 0;
  virtual Clock& clock() = 0;
  virtual Beeper& beeper() = 0;
  virtual SystemInfo& system() = 0;

  // Which machine this is, for the programs' status lines: a simulated PC or the real one.
  virtual std::string description() { return "PC " + network().computerName(); }
};

// The host of the running program. With the simulated backend this is the machine named by the
// environment variable DOZEWELL_MACHINE, else the machine whose Windows directory holds the
// program; PathNotFound when there is none.
Result<std::unique_ptr<Host>> openHost();

// The host of the console: the simulated machine when DOZEWELL_MACHINE names one or the program
// lies on one (as openHost finds it), else the real machine the console runs on.
Result<std::unique_ptr<Host>> openConsoleHost();

}  // namespace dw
