/*
 * Builds and runs the swarm's PCs. NewPcs::maker prepares a fleet folder up front, copying the
 * agent program in and adding all missing PCs in one call, and returns a function that opens one
 * PC and installs the agent on it; FleetPcs finds the machines of an existing fleet with the agent
 * service registered and returns a function that reads the program path from that service. Swarm
 * deals PCs round-robin over its loops: each loop's thread makes its PCs and starts their agents,
 * then runs the loop. A latch holds the constructor until every thread is done setting up, and any
 * setup failure is rethrown after all loops have been stopped.
 */
#include "Swarm.h"

#include <latch>
#include <set>
#include <stdexcept>

#include "ServiceHelpers.h"
#include "ServiceSwitches.h"
#include "SettingsSwitch.h"
#include "platform/HostFiles.h"
#include "sim/CommandLine.h"
#include "sim/Fleet.h"
#include "sim/MachineRuntime.h"
#include "sim/MachineSetup.h"

namespace dw::swarm {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAgentProgram = "dwAgent.exe";
// PCs per third address byte: indexes 0 to 249 share 127.N.1.x, 250 to 499 share 127.N.2.x.
constexpr std::size_t kPerSubnet = 250;

// Turns a failed Result into a runtime_error prefixed by what, so every setup failure reaches the
// swarm's caller as an exception.
template <class T>
T orThrow(Result<T> result, const std::string& what) {
  if (!result) {
    throw std::runtime_error(what + ": " + errorText(result.error()));
  }
  return std::move(result).value();
}

void orThrow(Result<void> result, const std::string& what) {
  if (!result) {
    throw std::runtime_error(what + ": " + errorText(result.error()));
  }
}

// A desktop of its time, as a fresh simulated PC is: standby and hibernation work.
sim::MachineConfig configOf(const NewPcs& pcs, std::size_t index) {
  sim::MachineConfig c;
  c.name = "PC" + std::to_string(index + 1);
  c.ip = NewPcs::addressOf(pcs.network, index);
  c.mac = {0x02,
           0x44,
           0x57,
           static_cast<std::uint8_t>(pcs.network),
           static_cast<std::uint8_t>(index >> 8),
           static_cast<std::uint8_t>(index)};
  c.power.systemS1 = true;
  c.power.systemS3 = true;
  c.power.systemS4 = true;
  c.power.hiberFilePresent = true;
  for (const auto& user : pcs.users) {
    c.users.push_back(sim::SimUser{user, "", true, ""});
  }
  return c;
}

// A link to the swarm's one copy, so that ten thousand PCs hold one program file.
void linkProgram(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (fs::exists(to, ec)) {
    return;
  }
  fs::create_hard_link(from, to, ec);
  if (ec) {
    orThrow(copyFileReplacing(from, to, false), "cannot put the agent on " + to.string());
  }
}

// The agent as its installer leaves it, the first user logged on; nothing for a PC that has it.
void install(const NewPcs& pcs, const fs::path& program, const sim::Machine& machine,
             const std::string& name) {
  // The program file is put in last, so its presence means every earlier step succeeded; a PC that
  // failed partway is installed again on the next run.
  const fs::path windows = orThrow(machine.windowsDirectory(), "no Windows directory");
  std::error_code ec;
  if (fs::exists(windows / kAgentProgram, ec)) {
    return;
  }
  if (!pcs.users.empty()) {
    orThrow(sim::logonUser(machine, pcs.users.front()), "cannot log on at " + name);
  }
  const std::vector<std::string> words{"PORT=" + std::to_string(pcs.port)};
  std::string error;
  // Any outcome other than kSettingsWritten counts as failure, with the switch's error text.
  if (RunSettingsSwitch(words, windows / "dwAgent.INI", {}, error) != kSettingsWritten) {
    throw std::runtime_error("cannot set the agent's port on " + name + ": " + error);
  }
  // The service's command line names the program in the machine's own form, Windows directory and
  // backslash.
  const std::string windowsDir = orThrow(machine.config(), "cannot read " + name).windowsDir;
  orThrow(sim::MachineRuntime(machine.root())
              .services()
              .create(AgentServiceConfig(windowsDir + "\\" + kAgentProgram)),
          "cannot register the agent on " + name);
  linkProgram(program, windows / kAgentProgram);
}

}  // namespace

// host is declared before agent, so it exists when the agent is built over it.
Swarm::Pc::Pc(PcSetup setup, asio::io_context& loop)
    : host(std::move(setup.machine), setup.program), agent(host, setup.program, loop) {}

Swarm::Swarm(std::size_t pcs, int loops, const PcMaker& make) {
  if (pcs == 0 || loops < 1) {
    throw std::invalid_argument("a swarm takes one PC or more on one loop or more");
  }
  pcs_.resize(pcs);
  // No loop is left without PCs: 3 PCs with 8 loops asked for run on 3 loops.
  const auto loopCount = std::min(static_cast<std::size_t>(loops), pcs);
  failures_.resize(loopCount);
  for (std::size_t k = 0; k < loopCount; ++k) {
    // The hint of 1 tells asio that only this loop's thread runs it.
    loops_.push_back(std::make_unique<asio::io_context>(1));
  }
  // Each thread counts down once its PCs are made, whether or not that failed.
  std::latch started(static_cast<std::ptrdiff_t>(loopCount));
  for (std::size_t k = 0; k < loopCount; ++k) {
    threads_.emplace_back([this, k, &started, &make] {
      startLoop(k, make);
      // Read before counting down: once the count reaches zero the constructor may throw and
      // destroy failures_.
      const bool failed = failures_[k] != nullptr;
      started.count_down();
      if (!failed) {
        // Keeps run from returning while no work is queued, until stop.
        const auto guard = asio::make_work_guard(*loops_[k]);
        loops_[k]->run();
      }
    });
  }
  started.wait();
  // The failure of the lowest-numbered loop is rethrown, after stop has joined every thread and
  // dropped the PCs.
  for (const auto& failure : failures_) {
    if (failure) {
      stop();
      std::rethrow_exception(failure);
    }
  }
}

Swarm::~Swarm() {
  stop();
}

// Loops stop and threads join before the PCs go, so no handler runs on a PC being destroyed.
void Swarm::stop() {
  for (auto& loop : loops_) {
    loop->stop();
  }
  for (auto& thread : threads_) {
    if (thread.joinable()) {
      thread.join();
    }
  }
  pcs_.clear();
}

// The loop's PCs are made and their agents started on its own thread, before it runs.
void Swarm::startLoop(std::size_t loop, const PcMaker& make) {
  try {
    for (std::size_t i = loop; i < pcs_.size(); i += loops_.size()) {
      pcs_[i] = std::make_unique<Pc>(make(i), *loops_[loop]);
      orThrow(pcs_[i]->host.serviceFramework().run(kAgentServiceName, pcs_[i]->agent.service()),
              "cannot start the agent of " + pcs_[i]->host.description());
    }
  } catch (...) {
    failures_[loop] = std::current_exception();
  }
}

// Index 249 gives 127.N.1.251, index 250 gives 127.N.2.2.
std::string NewPcs::addressOf(int network, std::size_t index) {
  return "127." + std::to_string(network) + "." + std::to_string(1 + index / kPerSubnet) + "." +
         std::to_string(2 + index % kPerSubnet);
}

// When the folder's program is missing, equivalent reports an error and false, so the agent is
// copied.
PcMaker NewPcs::maker(std::size_t count) const {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path program = folder / kAgentProgram;
  if (!fs::equivalent(agentProgram, program, ec)) {
    orThrow(copyFileReplacing(agentProgram, program, true), "cannot copy " + agentProgram.string());
  }
  auto fleet = orThrow(sim::Fleet::create(folder), "cannot make the fleet " + folder.string());
  const auto names = fleet.machineNames();
  const std::set<std::string> known(names.begin(), names.end());
  std::vector<sim::MachineConfig> missing;
  for (std::size_t i = 0; i < count; ++i) {
    if (known.count("PC" + std::to_string(i + 1)) == 0) {
      missing.push_back(configOf(*this, i));
    }
  }
  orThrow(fleet.addMachines(std::move(missing)), "cannot add the PCs to " + folder.string());
  // The lambda keeps its own copy of these settings, so it outlives this NewPcs.
  return [pcs = *this, program](std::size_t index) -> PcSetup {
    const std::string name = "PC" + std::to_string(index + 1);
    const auto machine = orThrow(sim::Machine::open(pcs.folder / name), "cannot open " + name);
    install(pcs, program, machine, name);
    const auto windowsDir = orThrow(machine.config(), "cannot read " + name).windowsDir;
    return {machine, windowsDir + "\\" + kAgentProgram};
  };
}

FleetPcs FleetPcs::of(const fs::path& folder) {
  const auto fleet = orThrow(sim::Fleet::open(folder), "cannot open the fleet " + folder.string());
  FleetPcs pcs;
  for (const auto& name : fleet.machineNames()) {
    auto machine = fleet.findByName(name);
    // Machines without the agent service registered are skipped.
    if (machine && sim::MachineRuntime(machine->root()).services().find(kAgentServiceName)) {
      pcs.machines.push_back(std::move(*machine));
    }
  }
  return pcs;
}

PcMaker FleetPcs::maker() const {
  // The service is looked up again at make time and the program taken as the first word of its
  // command line, so "C:\WINDOWS\dwAgent.exe /nostartedbyscm" gives C:\WINDOWS\dwAgent.exe; at
  // throws for an index past the list.
  return [machines = machines](std::size_t index) -> PcSetup {
    const auto& machine = machines.at(index);
    const auto service = sim::MachineRuntime(machine.root()).services().find(kAgentServiceName);
    const auto words =
        service ? sim::splitCommandLine(service->config.commandLine) : std::vector<std::string>();
    if (words.empty()) {
      throw std::runtime_error("the agent is gone from " + machine.root().string());
    }
    return {machine, words.front()};
  };
}

}  // namespace dw::swarm
