#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AwakeLog.h"
#include "PowerRoles.h"
#include "SessionFile.h"

namespace dw {

// Once a minute, on the day timer: when the user has been idle past the idle time-out of the
// scheme in force and the PC is still on, notes an awake minute with what holds it (each program
// with a power request, each remote or disconnected session, a running maintenance job) or
// "unknown". Idle time counts from the last resume at the latest, as the system's own idle timer
// does.
class AwakeWatch {
 public:
  struct Collaborators {
    DateTimeClock now;
    UserIdle& idle;
    AwakeSources& sources;
    AwakeLog& log;
    std::function<bool()> jobRunning;
    std::function<DateTime()> lastResume;
    // The agent's own program file name: its requests are those of its jobs.
    std::string ownProgram;
  };

  explicit AwakeWatch(Collaborators collaborators);

  void Tick();

 private:
  std::vector<std::string> causes();

  Collaborators c_;
  // An unknown minute that waits for the next tick to confirm it; once confirmed, the following
  // unknown minutes are noted as they come.
  std::optional<DateTime> pendingUnknown_;
  bool unknownConfirmed_ = false;
};

}  // namespace dw
