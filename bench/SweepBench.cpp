// A sweep of simulated PCs that run the agent, every one due: the console's work manager checks
// them all (a check requested for each, then the event loop until the job list is idle), against
// a baseline that makes the same exchanges with each agent over bare sockets, as many at once as
// the manager allows, without the database. Prints the times and their ratio, the console's peak
// resident memory and its CPU time per check; never passes or fails on time, only when a check
// or an exchange fails. Loopback only; the fleet is made before the timed part, within a bound,
// and powered off at the end whatever happens. With --swarm the PCs are a swarm (dwswarm) in a
// process of its own instead of a simulated PC each, so that ten thousand fit; its PCs are kept
// in the fleet's folder, or in the one given (a memory-backed one such as /dev/shm suits).
//   dw_sweep_bench [--pcs N] [--rounds N] [--fleet DIR] [--swarm [--swarm-folder DIR]]
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Dwsim.h"
#include "ProtocolClient.h"
#include "SwarmProcess.h"
#include "management/manager/WorkManager.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"
#include "store/EmbeddedEngine.h"

namespace {

namespace fs = std::filesystem;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kMaxPCs = 2000;
constexpr int kMaxSwarmPCs = 20000;
constexpr const char* kScheme = "Sweep";

std::atomic<bool> interrupted{false};

void onSignal(int) {
  interrupted = true;
}

void stopIfInterrupted() {
  if (interrupted) {
    throw std::runtime_error("interrupted");
  }
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// User and system time of this process so far.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The resident-memory high-water mark starts again from what is resident now.
void resetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

long peakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

int argument(int argc, char** argv, const std::string& name, int fallback, int low, int high) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == name) {
      const int value = std::atoi(argv[i + 1]);
      if (value < low || value > high) {
        throw std::runtime_error(name + " takes " + std::to_string(low) + " to " +
                                 std::to_string(high));
      }
      return value;
    }
  }
  return fallback;
}

bool flag(int argc, char** argv, const std::string& name) {
  return std::find(argv + 1, argv + argc, name) != argv + argc;
}

std::string textArgument(int argc, char** argv, const std::string& name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == name) {
      return argv[i + 1];
    }
  }
  return {};
}

// The simulated office: the console's own PC "ADMIN" and the PCs, each with the agent, powered
// on: simulated PCs, or with a swarm folder the PCs of a swarm, whose fleet ADMIN then joins.
// Every machine powered on is powered off again when the fleet goes, whatever happened.
class SweepFleet {
 public:
  SweepFleet(const fs::path& folder, int pcs, const fs::path& swarmFolder)
      : fleet_(swarmFolder.empty() ? folder / "fleet" : swarmFolder) {
    const auto deadline = Clock::now() + std::chrono::seconds(120 + pcs);
    const bool swarm = !swarmFolder.empty();
    if (swarm) {
      swarm_.emplace(
          std::vector<std::string>{DW_SWARM_PROGRAM, swarmFolder.string(), "--pcs",
                                   std::to_string(pcs), "--network", std::to_string(network())},
          std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()));
    }
    // The swarm numbers its PCs from the first address of the network: ADMIN goes far above.
    addMachine("ADMIN", swarm ? "127." + std::to_string(network()) + ".250.2" : addressOf(0), "");
    for (int i = 1; i <= pcs; ++i) {
      const std::string name = "PC" + std::to_string(i);
      names_.push_back(name);
      addresses_.push_back(addressOf(swarm ? i - 1 : i));
      if (!swarm) {
        stopIfInterrupted();
        if (Clock::now() > deadline) {
          throw std::runtime_error("the fleet took too long to set up");
        }
        addMachine(name, addresses_.back(), DW_AGENT_PROGRAM);
      }
    }
  }
  ~SweepFleet() {
    for (const auto& name : on_) {
      dw::dwsim::failureOf({"power", fleet(), name, "off"});
    }
  }
  SweepFleet(const SweepFleet&) = delete;
  SweepFleet& operator=(const SweepFleet&) = delete;

  [[nodiscard]] std::string fleet() const { return fleet_.string(); }
  [[nodiscard]] fs::path root(const std::string& name) const { return fleet_ / name; }
  [[nodiscard]] const std::vector<std::string>& names() const { return names_; }
  [[nodiscard]] const std::vector<std::string>& addresses() const { return addresses_; }

 private:
  // A loopback network of this process's own, so that runs beside each other do not meet.
  static int network() { return 20 + static_cast<int>(static_cast<unsigned>(::getpid()) % 180); }
  static std::string addressOf(int index) {
    return "127." + std::to_string(network()) + "." + std::to_string(1 + index / 250) + "." +
           std::to_string(2 + index % 250);
  }

  // A simulated PC, with the program installed when one is given, powered on.
  void addMachine(const std::string& name, const std::string& address, const std::string& program) {
    dwsim({"create", fleet(), name, "--ip", address, "--windows", "5.1"});
    if (!program.empty()) {
      dwsim({"install", fleet(), name, program});
    }
    on_.push_back(name);
    dwsim({"power", fleet(), name, "on"});
  }

  static void dwsim(const std::vector<std::string>& args) {
    if (const auto failure = dw::dwsim::failureOf(args)) {
      throw std::runtime_error("dwsim " + args.front() + " failed: " + *failure);
    }
  }

  // Ends last, after ADMIN is off.
  std::optional<dw::bench::SwarmProcess> swarm_;
  fs::path fleet_;
  std::vector<std::string> names_;
  std::vector<std::string> addresses_;
  std::vector<std::string> on_;
};

// What a check sends every PC of the fleet: the same week and the same jobs.
struct Payload {
  std::vector<std::string> week;
  std::vector<std::string> jobs;
};

std::vector<std::string> bytesOf(const QStringList& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    out.push_back(line.toLatin1().toStdString());
  }
  return out;
}

// A reply that is "NONE", or "OK" with a block that readBlock reads and a closing "OK"; false on
// anything else.
template <typename ReadBlock>
bool optionalBlock(dw::bench::ProtocolClient& client, ReadBlock readBlock) {
  const auto status = client.readLine();
  return status == "NONE" || (status == "OK" && readBlock() && client.readLine() == "OK");
}

// One PC's exchanges as a check makes them, over a bare socket; false on any fault.
bool exchange(asio::io_context& io, const tcp::endpoint& agent, const Payload& payload) {
  dw::bench::ProtocolClient client(io);
  if (!client.connect(agent) || !client.greeting() || !client.send("GETMAC") ||
      !client.readLine() || !client.sendLines({"EVENTS", "0"}) ||
      !optionalBlock(client, [&] { return client.readByteBlock().has_value(); })) {
    return false;
  }
  // The awake times, with "VER" behind as the console asks for them.
  if (!client.sendLines({"AWAKE 0", "VER"}) ||
      !optionalBlock(client, [&] { return client.readLineBlock().has_value(); }) ||
      !client.readLine()) {
    return false;
  }
  return client.sendWithBlock({"CONFIGSCHEME", "All", "All Schemes"}, payload.week) &&
         client.readLine() == "OK" && client.sendLines({"ACTIVATESCHEME", "All"}) &&
         client.readLine() == "OK" && client.sendWithBlock({"CONFIGJOBS"}, payload.jobs) &&
         client.readLine() == "OK" && client.send("GETACTIVESCHEME") && client.readLine() &&
         client.readLine() && client.send("SUSPENDSTATE") && client.readLine() && client.readLine();
}

struct BaselineRun {
  double seconds = 0;
  double cpuSeconds = 0;
  int completed = 0;
};

// Every PC's exchanges, `connections` at once.
BaselineRun baseline(const std::vector<std::string>& addresses, quint16 port,
                     const Payload& payload, int connections) {
  std::atomic<std::size_t> next{0};
  std::atomic<int> completed{0};
  const double cpu = cpuSeconds();
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < connections; ++t) {
    threads.emplace_back([&] {
      asio::io_context io;
      for (std::size_t i = next++; i < addresses.size(); i = next++) {
        const tcp::endpoint agent(asio::ip::make_address(addresses[i]), port);
        completed += exchange(io, agent, payload) ? 1 : 0;
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  return {secondsSince(start), cpuSeconds() - cpu, completed.load()};
}

struct SweepRun {
  double seconds = 0;
  double cpuSeconds = 0;
  long peakKiB = 0;
  int ready = 0;
};

// Runs the console's events until every job of the computers has ended and been applied; false
// when the bound passed first. Each change is looked at for its own record, so that waiting costs
// the same per check whatever the fleet's size.
bool runUntilIdle(dw::TMPManager& manager, const std::vector<dw::TComputer*>& computers,
                  std::chrono::seconds bound) {
  std::unordered_set<const dw::TComputer*> busy;
  for (const dw::TComputer* computer : computers) {
    if (computer->JobSerial() != 0) {
      busy.insert(computer);
    }
  }
  QEventLoop loop;
  QObject::connect(&manager, &dw::TMPManager::ComputerChanged, &loop,
                   [&](const dw::TComputer* computer) {
                     if (computer->JobSerial() != 0) {
                       busy.insert(computer);
                     } else if (busy.erase(computer) > 0 && busy.empty()) {
                       loop.exit(0);
                     }
                   });
  const auto deadline = Clock::now() + bound;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (interrupted || Clock::now() > deadline) {
      loop.exit(1);
    }
  });
  watch.start(100);
  return busy.empty() || loop.exec() == 0;
}

SweepRun sweep(dw::TMPManager& manager, const std::vector<dw::TComputer*>& computers) {
  SweepRun run;
  resetPeakMemory();
  const double cpu = cpuSeconds();
  const auto start = Clock::now();
  for (dw::TComputer* computer : computers) {
    if (!manager.Checks().RequestCheck(computer)) {
      throw std::runtime_error("the manager refused a check");
    }
  }
  if (!runUntilIdle(manager, computers, std::chrono::seconds(300 + computers.size()))) {
    stopIfInterrupted();
    throw std::runtime_error("the sweep did not end within its bound");
  }
  run.seconds = secondsSince(start);
  run.cpuSeconds = cpuSeconds() - cpu;
  run.peakKiB = peakMemoryKiB();
  for (const dw::TComputer* computer : computers) {
    run.ready += computer->StatusText() == QStringLiteral("Ready") ? 1 : 0;
  }
  return run;
}

qint32 addScheme(dw::TMPManager& manager) {
  auto scheme = manager.Catalogue().NewScheme();
  scheme->SetName(kScheme);
  scheme->SetDescription("The sweep's scheme");
  scheme->SetVideoTimeoutAC(300);
  scheme->SetIdleTimeoutAC(1200);
  QString error;
  const qint32 id = manager.Catalogue().StoreNewScheme(std::move(scheme), error);
  if (id == -1) {
    throw std::runtime_error(error.toStdString());
  }
  return id;
}

struct Round {
  SweepRun swept;
  BaselineRun before;
  BaselineRun after;
  int connections = 0;

  [[nodiscard]] double ratio() const {
    return swept.seconds / ((before.seconds + after.seconds) / 2);
  }
  [[nodiscard]] bool complete(int pcs) const {
    return swept.ready == pcs && before.completed == pcs && after.completed == pcs;
  }
};

// One sweep of the fleet by a console of its own, on a database of its own in dataFolder, between
// two baselines.
Round sweepRound(const SweepFleet& fleet, const fs::path& dataFolder) {
  dw::sim::SimHost host(dw::sim::Machine::open(fleet.root("ADMIN")).value());
  dw::ManagerOptions options;
  options.dataFolder = QString::fromStdString(dataFolder.string());
  options.programFolder = QStringLiteral(DW_CONSOLE_BIN_DIR);
  dw::TMPManager manager(host, options);
  if (!manager.Start()) {
    throw std::runtime_error(manager.StartError().toStdString());
  }
  // Due: every day of the week has a scheme that the PC has not been sent yet.
  const qint32 scheme = addScheme(manager);
  std::vector<dw::TComputer*> computers;
  for (std::size_t i = 0; i < fleet.names().size(); ++i) {
    auto [computer, added] = manager.Registry().FoundComputer(
        QString::fromStdString(fleet.names()[i]), QString::fromStdString(fleet.addresses()[i]));
    for (int day = 1; day <= 7; ++day) {
      computer->SetDayScheme(day, scheme);
    }
    if (!computer->CheckDue()) {
      throw std::runtime_error("a PC of the sweep is not due");
    }
    computers.push_back(computer);
  }
  QCoreApplication::processEvents();
  Payload payload;
  manager.Catalogue().ReadSchemes([&](const dw::TPowerSchemes& schemes) {
    payload.week =
        bytesOf(dw::WeekSettingsLines(dw::ComingWeek(*computers.front(), schemes), schemes));
  });
  payload.jobs = bytesOf(dw::JobSettingsLines(*computers.front()));

  const dw::JobLimits limits = dw::JobLimits::Load(options.programFolder);
  Round round;
  round.connections = static_cast<int>(computers.size());
  for (const int limit : {limits.maxThreads, limits.perType[dw::kJobCommunicate]}) {
    if (limit > 0) {
      round.connections = std::min(round.connections, limit);
    }
  }
  const quint16 port = manager.Config().AgentLinkNow().port;

  // The baseline goes before and after the sweep, so that a machine that gets busier or quieter
  // meanwhile shows as two different baseline figures.
  round.before = baseline(fleet.addresses(), port, payload, round.connections);
  stopIfInterrupted();
  round.swept = sweep(manager, computers);
  round.after = baseline(fleet.addresses(), port, payload, round.connections);
  return round;
}

void printRound(const Round& round, int pcs) {
  std::printf("sweep of %d PCs, %d connections at once\n", pcs, round.connections);
  std::printf("  work manager   %8.3f s   %d of %d checks ended Ready\n", round.swept.seconds,
              round.swept.ready, pcs);
  std::printf("  bare sockets   %8.3f s before, %.3f s after (%d and %d of %d complete)\n",
              round.before.seconds, round.after.seconds, round.before.completed,
              round.after.completed, pcs);
  std::printf("  ratio          %8.2fx (target <= 1.5x)\n", round.ratio());
  std::printf("  console peak resident memory %.1f MiB\n", round.swept.peakKiB / 1024.0);
  std::printf("  console CPU time per check %.2f ms (bare sockets %.2f ms per PC)\n",
              1000 * round.swept.cpuSeconds / pcs,
              1000 * (round.before.cpuSeconds + round.after.cpuSeconds) / 2 / pcs);
  std::fflush(stdout);
}

int run(int argc, char** argv) {
  const bool inSwarm = flag(argc, argv, "--swarm");
  const int pcs = argument(argc, argv, "--pcs", 200, 1, inSwarm ? kMaxSwarmPCs : kMaxPCs);
  const int rounds = argument(argc, argv, "--rounds", 1, 1, 20);
  QTemporaryDir temporary;
  const std::string given = textArgument(argc, argv, "--fleet");
  const fs::path folder =
      given.empty() ? fs::path(temporary.path().toStdString()) : fs::path(given);
  const std::string swarmGiven = textArgument(argc, argv, "--swarm-folder");
  const fs::path swarm = !inSwarm             ? fs::path()
                         : swarmGiven.empty() ? folder / "swarm"
                                              : fs::path(swarmGiven);

  std::printf("setting up %d %s with the agent in %s\n", pcs,
              swarm.empty() ? "simulated PCs" : "PCs of a swarm",
              swarm.empty() ? folder.c_str() : swarm.c_str());
  std::fflush(stdout);
  const auto setupStart = Clock::now();
  SweepFleet fleet(folder, pcs, swarm);
  std::printf("fleet up in %.1f s\n", secondsSince(setupStart));

  // Every round starts from an empty database, so that each makes the same work.
  bool complete = true;
  std::vector<double> ratios;
  std::vector<double> cpuPerCheck;
  long peakKiB = 0;
  for (int r = 1; r <= rounds; ++r) {
    stopIfInterrupted();
    const Round round = sweepRound(fleet, folder / ("data-" + std::to_string(r)));
    printRound(round, pcs);
    complete = complete && round.complete(pcs);
    ratios.push_back(round.ratio());
    cpuPerCheck.push_back(1000 * round.swept.cpuSeconds / pcs);
    peakKiB = std::max(peakKiB, round.swept.peakKiB);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(cpuPerCheck.begin(), cpuPerCheck.end());
  if (rounds > 1) {
    std::printf("ratio over %d rounds: best %.2fx, median %.2fx, worst %.2fx\n", rounds,
                ratios.front(), ratios[ratios.size() / 2], ratios.back());
  }
  // One line for scripts: the medians over the rounds and the highest peak.
  std::printf("scale PCS=%d ratio=%.2f cpu_ms_per_check=%.2f rss_mib=%.1f\n", pcs,
              ratios[ratios.size() / 2], cpuPerCheck[cpuPerCheck.size() / 2], peakKiB / 1024.0);
  return complete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  const dw::EmbeddedEngine engine;
  QCoreApplication app(argc, argv);
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dw_sweep_bench: %s\n", e.what());
    return 1;
  }
}
