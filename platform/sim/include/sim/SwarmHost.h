#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/OwnedAreasHost.h"
#include "sim/Machine.h"
#include "sim/MachineRuntime.h"

namespace dw::sim {

// The running side of a PC of a swarm, kept in the memory of the one process that hosts many
// such PCs: its power state and its service's status and requests. The service runs on a loop
// the swarm owns, so it is started here and never waited for. Both are also recorded in the
// machine's run folder (the service as one of this process), so that the fleet's answers for the
// machine (echo, shares, its service manager, dwsim list) agree with them. Powered on when made,
// off when it ends.
class SwarmMachineState : public ServiceFramework {
 public:
  explicit SwarmMachineState(const Machine& machine);
  ~SwarmMachineState() override;
  SwarmMachineState(const SwarmMachineState&) = delete;
  SwarmMachineState& operator=(const SwarmMachineState&) = delete;

  // ServiceFramework: the service's start-up steps, then it counts as running.
  Result<void> run(std::string_view serviceName, ServiceHandler& handler) override;
  void setAcceptStopAndPause(bool accept) override { acceptStop_ = accept; }
  void reportStatus(ServiceState state, std::uint32_t waitHintMs) override;

  [[nodiscard]] ServiceState serviceState() const;
  [[nodiscard]] bool acceptsStop() const { return acceptStop_; }
  [[nodiscard]] PowerState powerState() const { return power_; }

  // Sleep: the service hears the suspend broadcast, then the PC's listeners stop answering.
  void suspend(bool hibernate);
  // Off: the PC's listeners stop answering for good; the service stays in memory, unheard.
  void powerOff();
  // Back from sleep (nothing for a PC that is on or off): the listeners answer again, then the
  // service hears the resume broadcasts.
  void wake();

 private:
  void broadcast(std::uint32_t eventCode);
  void become(PowerState state);

  const Machine& machine_;
  MachineRuntime runtime_;
  const std::string address_;
  mutable std::mutex mutex_;
  ServiceHandler* handler_ = nullptr;
  std::string service_;
  ServiceState state_ = ServiceState::Stopped;
  std::atomic<bool> acceptStop_{true};
  std::atomic<PowerState> power_{PowerState::On};
};

// One PC of a swarm: a simulated machine whose registry, files, clock and identity are its
// machine root's (which a swarm keeps on a memory-backed file system), and whose power state and
// service framework are in this process's memory (SwarmMachineState), since the program it runs
// shares its process with the other PCs' programs.
class SwarmHost : public OwnedAreasHost {
 public:
  // program: the service's program file on the machine, in the machine's form.
  SwarmHost(Machine machine, std::string program);
  ~SwarmHost() override { releaseAreas(); }
  SwarmHost(const SwarmHost&) = delete;
  SwarmHost& operator=(const SwarmHost&) = delete;

  const Machine& machine() const { return machine_; }
  SwarmMachineState& state() { return state_; }
  std::string description() override;

 private:
  Machine machine_;
  SwarmMachineState state_;
};

}  // namespace dw::sim
