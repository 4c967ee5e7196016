#pragma once

#include <QString>
#include <functional>

#include "management/agentclient/RemotePCInfo.h"
#include "management/checks/ComputerSnapshot.h"
#include "management/manager/ConsoleEnvironment.h"
#include "shared/DateTime.h"

namespace dw {

class JobStop;
class StoreThread;
class TComputerEvents;
class TRemoteCommsClass;

// A check of one PC, or the installation or removal of its agent, on a worker thread: it works on
// the snapshot of its record and returns what it found; the record's owner applies that. Its
// history lines go to the log as they happen.
class ComputerCheck {
 public:
  // Where the job's lines go: history lines (which also reach the debug log) and debug lines.
  class Log {
   public:
    virtual ~Log() = default;
    virtual void Status(const QString& text) = 0;
    virtual void Debug(const QString& text) = 0;
  };

  ComputerCheck(const ConsoleEnvironment& environment, StoreThread& store,
                std::function<DateTime()> now, Log& log, JobStop& stop);

  [[nodiscard]] JobResult Check(const ComputerSnapshot& pc);
  // Checks first, then installs the agent.
  [[nodiscard]] JobResult Install(const ComputerSnapshot& pc);
  // Stops and deletes the agent's service.
  [[nodiscard]] JobResult RemoveAgent(const ComputerSnapshot& pc);

 private:
  void check(const ComputerSnapshot& pc, TRemotePCInfo& info);
  void conversation(const ComputerSnapshot& pc);
  bool importEvents(TRemoteCommsClass& comms, TComputerEvents& events, QString& error);
  // The awake minutes since the newest stored ones; false when the agent could not be read.
  bool importAwake(TRemoteCommsClass& comms, qint32 computerID, QString& error);
  void sendSchemes(const ComputerSnapshot& pc, TRemoteCommsClass& comms);
  void sendJobs(const ComputerSnapshot& pc, TRemoteCommsClass& comms);
  void connected();
  void endAfterFailure(const QString& error);
  // The MAC and IP address the job knows now: the record's unless the job found them.
  [[nodiscard]] QString knownMac(const ComputerSnapshot& pc) const;
  [[nodiscard]] QString knownIp(const ComputerSnapshot& pc) const;

  const ConsoleEnvironment& environment_;
  StoreThread& store_;
  const std::function<DateTime()> now_;
  Log& log_;
  JobStop& stop_;
  JobResult result_;
};

}  // namespace dw
