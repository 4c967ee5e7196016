#pragma once

#include <asio.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AgentService.h"
#include "sim/SwarmHost.h"

namespace dw::swarm {

// What one PC of a swarm runs on: its machine and the agent's program file there, in the
// machine's own form.
struct PcSetup {
  sim::Machine machine;
  std::string program;
};

// Makes or finds PC number index (from 0); throws when it cannot.
using PcMaker = std::function<PcSetup(std::size_t index)>;

// Many PCs in one process, each running the agent's own service (AgentService) over a SwarmHost
// and listening on its own machine's loopback address, on a few shared event loops: a simulated
// PC costs a process, a swarm PC a few objects. The PCs are made and their agents started on the
// loops' threads, each PC's work staying on one loop; the constructor returns once every agent
// listens, and throws the first failure to make or start a PC.
class Swarm {
 public:
  Swarm(std::size_t pcs, int loops, const PcMaker& make);
  // Stops the loops, then ends the agents; each PC is off again.
  ~Swarm();
  Swarm(const Swarm&) = delete;
  Swarm& operator=(const Swarm&) = delete;

  [[nodiscard]] std::size_t size() const { return pcs_.size(); }
  [[nodiscard]] sim::SwarmHost& host(std::size_t index) { return pcs_[index]->host; }

 private:
  struct Pc {
    Pc(PcSetup setup, asio::io_context& loop);
    sim::SwarmHost host;
    AgentService agent;
  };

  void startLoop(std::size_t loop, const PcMaker& make);
  void stop();

  std::vector<std::unique_ptr<asio::io_context>> loops_;
  std::vector<std::unique_ptr<Pc>> pcs_;
  std::vector<std::exception_ptr> failures_;
  std::vector<std::thread> threads_;
};

// New PCs for a swarm, a simulated fleet of their own in folder, so that the fleet answers for
// them as for any simulated PC (echo, MAC, names): PC i (from 0) is "PC<i + 1>" at
// 127.<network>.<1 + i / 250>.<2 + i % 250>, with the agent installed as its installer leaves it
// (a link to one copy of the program in the Windows directory, the port in its settings), the
// users added and the first logged on. PCs already in the fleet are taken as they are.
struct NewPcs {
  std::filesystem::path folder;
  std::filesystem::path agentProgram;
  int network = 20;
  std::uint16_t port = 5960;
  std::vector<std::string> users;

  [[nodiscard]] static std::string addressOf(int network, std::size_t index);
  // Makes the fleet's missing PCs of the first count (one pass over the fleet) and copies the
  // agent's program into the folder; the maker installs the agent as a link to that copy.
  [[nodiscard]] PcMaker maker(std::size_t count) const;
};

// The PCs of a simulated fleet that have the agent installed, as dwsim installs it; the swarm
// runs their agents in place of the agents' own processes, so the fleet must leave them off.
struct FleetPcs {
  std::vector<sim::Machine> machines;

  [[nodiscard]] static FleetPcs of(const std::filesystem::path& fleet);
  [[nodiscard]] PcMaker maker() const;
};

}  // namespace dw::swarm
