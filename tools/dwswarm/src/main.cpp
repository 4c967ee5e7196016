// dwswarm: many simulated PCs with the agent in one process, for sweeps of thousands of PCs.
//   dwswarm FOLDER [--pcs N] [--network A] [--port P] [--user NAME]... [--loops K]
//     new PCs in FOLDER, a fleet of their own (kept there; a memory-backed folder such as
//     /dev/shm suits): PC<i+1> at 127.A.<1 + i/250>.<2 + i%250>, the first user logged on
//   dwswarm --fleet FLEET [--loops K]
//     the agents of the PCs of a dwsim fleet that have it installed (the fleet leaves them off)
// Prints "ready N" once every agent listens, then serves until its standard input closes or it
// is told to end (SIGINT, SIGTERM, SIGHUP); every PC is off again at the end.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "Swarm.h"

namespace {

constexpr const char* kUsage =
    "usage: dwswarm FOLDER [--pcs N] [--network A] [--port P] [--user NAME]... [--loops K]\n"
    "       dwswarm --fleet FLEET [--loops K]";

int number(const std::string& text, int low, int high, const std::string& what) {
  std::size_t used = 0;
  int value = low - 1;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
  }
  if (used != text.size() || value < low || value > high) {
    throw std::invalid_argument(what + " takes " + std::to_string(low) + " to " +
                                std::to_string(high));
  }
  return value;
}

struct Plan {
  std::size_t pcs = 1;
  int loops = 2;
  dw::swarm::PcMaker make;
};

Plan parse(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    throw std::invalid_argument(kUsage);
  }
  Plan plan;
  std::optional<std::string> fleet;
  dw::swarm::NewPcs pcs;
  pcs.agentProgram = DW_AGENT_PROGRAM;
  int first = 2;
  if (std::string(argv[1]) == "--fleet") {
    fleet = argv[2];
    first = 3;
  } else {
    pcs.folder = argv[1];
  }
  for (int i = first; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--loops") {
      plan.loops = number(value, 1, 64, name);
    } else if (fleet) {
      throw std::invalid_argument("--fleet takes no " + name + "\n" + kUsage);
    } else if (name == "--pcs") {
      plan.pcs = static_cast<std::size_t>(number(value, 1, 62500, name));
    } else if (name == "--network") {
      pcs.network = number(value, 2, 254, name);
    } else if (name == "--port") {
      pcs.port = static_cast<std::uint16_t>(number(value, 1, 65535, name));
    } else if (name == "--user") {
      pcs.users.push_back(value);
    } else {
      throw std::invalid_argument("unknown option " + name + "\n" + kUsage);
    }
  }
  if (fleet) {
    const auto found = dw::swarm::FleetPcs::of(*fleet);
    if (found.machines.empty()) {
      throw std::invalid_argument("no PC of " + *fleet + " has the agent");
    }
    plan.pcs = found.machines.size();
    plan.make = found.maker();
  } else {
    plan.make = pcs.maker(plan.pcs);
  }
  return plan;
}

// Each PC listens on a socket of its own, and a check opens a few files.
void raiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked in every thread, so that sigwait below takes them.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  try {
    const auto plan = parse(argc, argv);
    raiseFileLimit();
    dw::swarm::Swarm swarm(plan.pcs, plan.loops, plan.make);
    std::printf("ready %zu\n", swarm.size());
    std::fflush(stdout);
    // Its starter gone, standard input ends: the swarm ends with it.
    std::thread([] {
      char byte = 0;
      while (::read(STDIN_FILENO, &byte, 1) > 0) {
      }
      ::kill(::getpid(), SIGTERM);
    }).detach();
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "dwswarm: " << e.what() << "\n";
    return 1;
  }
}
