#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dw::sim {

// One running program of a simulated machine.
struct MachineProcess {
  pid_t pid = 0;
  std::uint64_t startTime = 0;  // tells the process from a later one with the same id
  std::string image;            // the program's Windows path
  std::string sid;              // the user it runs as; empty for the local system account
  std::string service;          // the service it runs, if any
};

// The programs of one machine, one small file per process (run/proc/<pid>.ini), so that any
// process (the machine's own, dwsim, the console) sees the same list; their control channels
// are run/control/<pid>.sock. Entries of processes that have ended are dropped as they are met.
class ProcessTable {
 public:
  explicit ProcessTable(const std::filesystem::path& runFolder);

  void add(MachineProcess entry) const;
  void remove(pid_t pid) const;
  [[nodiscard]] std::vector<MachineProcess> list() const;

  // Stops (SIGSTOP) or continues every process of the machine and what it started, leaving out
  // one process (the caller, which must freeze itself last).
  void signalAll(int signal, pid_t except = 0) const;

  // Asks every process to end, then kills what is left after graceMs; returns once none runs.
  void endAll(int graceMs, pid_t except = 0) const;

  // The control channel socket of a process.
  [[nodiscard]] std::filesystem::path channelPath(pid_t pid) const;

 private:
  std::filesystem::path entryFile(pid_t pid) const;

  std::filesystem::path folder_;
  std::filesystem::path channels_;
};

// Sends a signal to the process group that a process leads, or to the process alone.
void signalProcess(pid_t pid, int signal);

}  // namespace dw::sim
