// dwkilltest: runs the real agent on a simulated PC and kills it with SIGKILL at random moments
// while it writes its files (the week of schemes, the jobs file, its settings, Session.ini, the
// action log). After each kill, and again after the agent has restarted on what was left, every
// file must parse and hold a whole content that was written (the old or the new one), and the
// action log must have no torn record and keep every record it had before. Then the console's
// programs: dwctl killed while it records a wake (Wakes.ini must stay whole), and the owners of
// the console's database and their clients (see OwnerKillTest.h).
// Bounded: --kills (default 50) of each and --max-seconds (default 600), whichever comes first.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Children.h"
#include "Figures.h"
#include "OwnerKillTest.h"
#include "ProgramRun.h"
#include "RawClient.h"
#include "platform/TextCase.h"
#include "shared/IniFile.h"
#include "shared/PowerActions.h"
#include "shared/ProtocolFraming.h"
#include "sim/MachineRuntime.h"

namespace dw::killtest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text a received file is stored as: each line ended by CR LF.
std::string storedText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

// One simulated PC of a fleet of its own, with the agent installed.
class SimPc {
 public:
  SimPc(fs::path fleet, std::string dwsim, std::string agent)
      : fleet_(std::move(fleet)), dwsim_(std::move(dwsim)) {
    subnet_ = "127.202." + std::to_string(::getpid() / 250 % 250 + 1) + ".";
    address_ = subnet_ + std::to_string(::getpid() % 250 + 2);
    run({"create", fleet_.string(), "PC", "--ip", address_, "--windows", "5.1", "--user", "alice"});
    run({"install", fleet_.string(), "PC", agent, "--port", "5960"});
    run({"power", fleet_.string(), "PC", "on"});
    run({"logon", fleet_.string(), "PC", "alice"});
  }
  ~SimPc() { (void)testing::runProgram({dwsim_, "power", fleet_.string(), "PC", "off"}); }
  SimPc(const SimPc&) = delete;
  SimPc& operator=(const SimPc&) = delete;

  [[nodiscard]] fs::path root() const { return fleet_ / "PC"; }
  [[nodiscard]] const std::string& address() const { return address_; }
  // Another address on the PC's /24, where a wake reaches it without a relay.
  [[nodiscard]] std::string neighbour() const { return subnet_ + "253"; }
  [[nodiscard]] const fs::path& fleet() const { return fleet_; }

  // dwsim with these arguments; throws when it fails.
  void run(std::vector<std::string> args) const {
    args.insert(args.begin(), dwsim_);
    const auto ran = testing::runProgram(args);
    if (ran.code != 0) {
      throw std::runtime_error("dwsim " + args[1] + ": " + ran.output);
    }
  }

  [[nodiscard]] pid_t agentPid() const {
    const auto record = sim::MachineRuntime(root()).services().find("dwAgent");
    return record ? record->pid : 0;
  }

  // A client that has had the greeting; none when the agent does not answer within 10 s.
  [[nodiscard]] std::unique_ptr<RawClient> greeted() const {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      auto client = std::make_unique<RawClient>();
      if (client->connectWithin(address_, 5960, std::chrono::seconds(2)) &&
          client->lines(3).size() == 3) {
        return client;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
  }

  // Powers the PC off and on, which starts the agent again as its service.
  void restart() const {
    run({"power", fleet_.string(), "PC", "off"});
    run({"power", fleet_.string(), "PC", "on"});
  }

  // A file of the PC's C: drive found by its name in any letter case; empty when there is none.
  [[nodiscard]] fs::path find(std::string_view name) const {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root() / "C", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && iequals(it->path().filename().string(), name)) {
        return it->path();
      }
    }
    return {};
  }

 private:
  fs::path fleet_;
  std::string dwsim_;
  std::string subnet_;
  std::string address_;
};

// A received file (schemes or jobs) sent in numbered versions: after a kill it must hold one
// version from the last acknowledged one (or none, before any) to the last sent one.
class ReceivedFileCheck {
 public:
  ReceivedFileCheck(std::string command, std::string fileName, std::string prefix)
      : command_(std::move(command)), fileName_(std::move(fileName)), prefix_(std::move(prefix)) {}

  [[nodiscard]] const std::string& fileName() const { return fileName_; }

  // The request that stores the next version.
  std::string nextRequest() {
    const int version = static_cast<int>(sent_.size());
    IniFile ini;
    // Enough lines that the write takes a while.
    for (int day = 1; day <= 7; ++day) {
      const auto section = std::to_string(day);
      ini.writeString(section, "Name", prefix_ + " " + std::to_string(version));
      ini.writeBool(section, "SetWPS", false);
      for (int key = 0; key < 40; ++key) {
        ini.writeInteger(section + " Extra", "Key" + std::to_string(key), version * 100 + key);
      }
    }
    sent_.push_back(storedText(ini.lines()));
    std::string request = command_ + "\r\n";
    if (command_ == "CONFIGSCHEME") {
      request += "All\r\nAll Schemes\r\n";
    }
    AppendLineBlock(request, ini.lines());
    return request;
  }
  void acknowledged() { acked_ = static_cast<int>(sent_.size()) - 1; }

  // Empty when the text is a whole version that may be there, else what is wrong.
  [[nodiscard]] std::string check(const std::optional<std::string>& text) const {
    if (!text) {
      return acked_ < 0 ? "" : "missing after version " + std::to_string(acked_) + " was stored";
    }
    for (int v = std::max(acked_, 0); v < static_cast<int>(sent_.size()); ++v) {
      if (*text == sent_[static_cast<std::size_t>(v)]) {
        return "";
      }
    }
    return "holds no whole version from " + std::to_string(acked_) + " to " +
           std::to_string(static_cast<int>(sent_.size()) - 1) + " (" +
           std::to_string(text->size()) + " bytes)";
  }

 private:
  std::string command_;
  std::string fileName_;
  std::string prefix_;
  std::vector<std::string> sent_;
  int acked_ = -1;
};

class KillTest {
 public:
  KillTest(SimPc& pc, std::mt19937& random) : pc_(pc), random_(random) {}

  // Learns the settings file's whole forms: as installed, with logging on and with it off.
  void warmUp() {
    auto client = pc_.greeted();
    if (!client) {
      throw std::runtime_error("the agent does not answer");
    }
    noteSettings();
    for (const auto* command : {"LOG.ON", "LOG.OFF"}) {
      client->sendLine(command);
      (void)client->line();
      noteSettings();
    }
    client->sendLine("BYE");
    records_ = readLog();
  }

  void killOnce(Figures& figures) {
    const auto kind = std::uniform_int_distribution<int>(0, 3)(random_);
    stop_ = false;
    std::thread writer([this, kind] { write(kind); });
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random_)));
    if (const auto pid = pc_.agentPid(); pid > 0) {
      ::kill(pid, SIGKILL);
      ++figures.kills;
    }
    stop_ = true;
    writer.join();
    figures.writesDone += writesDone_.exchange(0);
    checkFiles(figures, "after the kill");
    pc_.restart();
    ++figures.restarts;
    if (!pc_.greeted()) {
      fault(figures, "the agent did not come back after a kill");
    }
    checkFiles(figures, "after the restart");
    records_ = readLog().value_or(records_.value_or(std::vector<TDWAction>{}));
  }

 private:
  // Keeps one kind of write going until the agent is gone (bounded).
  void write(int kind) {
    for (int round = 0; round < 50 && !stop_; ++round) {
      if (kind == 3) {
        // A suspend and a wake: an action record, its wake time, and Session.ini.
        try {
          pc_.run({"power", pc_.root().parent_path().string(), "PC", "suspend"});
          pc_.run({"power", pc_.root().parent_path().string(), "PC", "wake"});
        } catch (const std::exception&) {
          return;
        }
        ++writesDone_;
        continue;
      }
      RawClient client;
      if (!client.connectWithin(pc_.address(), 5960, std::chrono::seconds(1)) ||
          client.lines(3).size() != 3) {
        return;
      }
      if (kind == 2) {
        client.sendLine("LOG.ON");
        if (!client.line()) {
          return;
        }
        client.sendLine("LOG.OFF");
        if (!client.line()) {
          return;
        }
        ++writesDone_;
        continue;
      }
      auto& file = kind == 0 ? schemes_ : jobs_;
      if (!client.send(file.nextRequest()) || client.line() != "OK") {
        return;
      }
      file.acknowledged();
      ++writesDone_;
    }
  }

  void noteSettings() { settingsForms_.insert(readFile(pc_.find("dwAgent.INI"))); }

  [[nodiscard]] std::optional<std::vector<TDWAction>> readLog() const {
    const auto file = pc_.find(kActionLogFileName);
    if (file.empty()) {
      return std::nullopt;
    }
    TActionLogReader log;
    (void)log.LoadFromFile(file);
    return log.Items();
  }

  void checkFiles(Figures& figures, const std::string& when) {
    for (auto* received : {&schemes_, &jobs_}) {
      const auto file = pc_.find(received->fileName());
      const auto problem =
          received->check(file.empty() ? std::nullopt : std::optional(readFile(file)));
      checked(figures, received->fileName(), problem, when);
    }
    const auto settings = readFile(pc_.find("dwAgent.INI"));
    checked(figures, "dwAgent.INI",
            settingsForms_.contains(settings) ? "" : "is none of its whole forms", when);

    const auto sessionFile = pc_.find("Session.ini");
    if (!sessionFile.empty()) {
      const auto text = readFile(sessionFile);
      const auto ini = IniFile::fromText(text);
      // Its values change with the clock, so whole means: the text the INI engine writes, with
      // every key the file has had so far (a cut between two sections would lose the last).
      bool whole = !text.empty() && ini.text() == text;
      for (const auto& [section, key] : sessionKeys_) {
        whole = whole && ini.valueExists(section, key);
      }
      checked(figures, "Session.ini", whole ? "" : "is not a whole file: [" + text + "]", when);
      for (const auto& section : ini.sectionNames()) {
        for (const auto& key : ini.keyNames(section)) {
          sessionKeys_.emplace(section, key);
        }
      }
    }

    const auto logFile = pc_.find(kActionLogFileName);
    if (!logFile.empty()) {
      TActionLogReader log;
      (void)log.LoadFromFile(logFile);
      std::string problem;
      const auto before = records_.value_or(std::vector<TDWAction>{});
      if (!log.Valid()) {
        problem = "has a torn record";
      } else if (log.Count() < before.size()) {
        problem = "lost records: " + std::to_string(before.size()) + " before, " +
                  std::to_string(log.Count()) + " now";
      } else {
        for (std::size_t i = 0; i < before.size(); ++i) {
          if (log.Items()[i].code != before[i].code ||
              log.Items()[i].actionTime != before[i].actionTime) {
            problem = "record " + std::to_string(i) + " changed";
            break;
          }
        }
      }
      figures.recordsKept = static_cast<int>(log.Count());
      checked(figures, kActionLogFileName, problem, when);
    }
  }

  void checked(Figures& figures, const std::string& file, const std::string& problem,
               const std::string& when) {
    ++figures.filesChecked;
    ++figures.checkedByFile[file];
    if (!problem.empty()) {
      ++figures.corrupt;
      fault(figures, file + " " + when + " " + std::to_string(figures.kills) + ": " + problem);
    }
  }

  static void fault(Figures& figures, std::string text) {
    std::cerr << "dwkilltest: " << text << "\n";
    figures.faults.push_back(std::move(text));
  }

  SimPc& pc_;
  std::mt19937& random_;
  ReceivedFileCheck schemes_{"CONFIGSCHEME", "dwAgent.sch", "Week"};
  ReceivedFileCheck jobs_{"CONFIGJOBS", "dwAgent.pjb", "Jobs"};
  std::set<std::string> settingsForms_;
  std::set<std::pair<std::string, std::string>> sessionKeys_;
  std::optional<std::vector<TDWAction>> records_;
  std::atomic<bool> stop_{false};
  std::atomic<int> writesDone_{0};
};

// The console's command line killed while it records a wake in Wakes.ini: the file must stay a
// whole INI file with the PC's last wake as it was or as the killed run wrote it, and the next
// run must work on what was left.
class ConsoleKillTest {
 public:
  ConsoleKillTest(SimPc& pc, std::string dwctl, std::mt19937& random)
      : pc_(pc), dwctl_(std::move(dwctl)), random_(random), data_(pc.fleet() / "console-data") {
    pc_.run({"create", pc_.fleet().string(), "CONSOLE", "--ip", pc_.neighbour()});
    pc_.run({"power", pc_.fleet().string(), "CONSOLE", "on"});
    ::setenv("DOZEWELL_MACHINE", (pc_.fleet() / "CONSOLE").c_str(), 1);
    fs::create_directories(data_);
    runDwctl({"add", "PC", "--ip", pc_.address()});
    runDwctl({"wake", "PC"});
  }

  void killOnce(Figures& figures) {
    const auto before = lastWake();
    const pid_t pid = children_.start({dwctl_, "--data", data_.string(), "wake", "PC"});
    if (pid == 0) {
      throw std::runtime_error("dwctl does not start");
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200000)(random_)));
    const auto status = children_.stop(pid, SIGKILL, std::chrono::seconds(60));
    if (status && WIFSIGNALED(*status)) {
      ++figures.kills;
    }
    check(figures, before, "after the kill");
    runDwctl({"wake", "PC"});
    ++figures.restarts;
    check(figures, std::nullopt, "after the next run");
  }

 private:
  void runDwctl(std::vector<std::string> args) {
    args.insert(args.begin(), {dwctl_, "--data", data_.string()});
    const auto ran = children_.run(args, std::chrono::seconds(60));
    if (!ran.ended || ran.code != 0) {
      throw std::runtime_error("dwctl " + args[3] + (ran.ended ? ": " : " did not end: ") +
                               ran.output);
    }
  }
  [[nodiscard]] std::optional<std::string> lastWake() const {
    const auto ini = IniFile::fromText(readFile(data_ / "Wakes.ini"));
    if (!ini.valueExists("Last Wake", "PC")) {
      return std::nullopt;
    }
    return ini.readString("Last Wake", "PC", "");
  }
  // Whole: the canonical text of an INI file, with the PC's last wake as before or a new one.
  void check(Figures& figures, const std::optional<std::string>& before, const std::string& when) {
    const auto text = readFile(data_ / "Wakes.ini");
    const auto wake = lastWake();
    const bool whole = !text.empty() && IniFile::fromText(text).text() == text && wake &&
                       (wake == before || wake->starts_with("Woken ("));
    ++figures.filesChecked;
    ++figures.checkedByFile["Wakes.ini"];
    if (!whole) {
      ++figures.corrupt;
      figures.faults.push_back("Wakes.ini " + when);
      std::cerr << "dwkilltest: Wakes.ini " << when << " is not whole: " << text << "\n";
    }
  }

  SimPc& pc_;
  std::string dwctl_;
  std::mt19937& random_;
  fs::path data_;
  Children children_;
};

// Prints the figures of one program; false on any fault (a corrupt file, a program that did not
// come back) or when kills are missing.
bool report(const std::string& program, const Figures& figures, int wantedKills) {
  std::cout << program << ": kills " << figures.kills << ", restarts " << figures.restarts
            << ", files checked " << figures.filesChecked << ", corrupt " << figures.corrupt;
  if (program == "agent") {
    std::cout << ", action records kept " << figures.recordsKept
              << ", writes confirmed between kills " << figures.writesDone;
  }
  if (program == "owners") {
    std::cout << ", told to stop " << figures.stops << ", slowest fresh console "
              << figures.slowestAnswer.count() << " ms";
  }
  std::cout << "\n";
  for (const auto& [file, count] : figures.checkedByFile) {
    std::cout << "  " << file << ": " << count << " checks\n";
  }
  if (figures.kills < wantedKills) {
    std::cerr << "dwkilltest: " << program << ": only " << figures.kills << " of " << wantedKills
              << " kills within the time limit\n";
  }
  return figures.faults.empty() && figures.kills >= wantedKills;
}

struct Options {
  int kills = 50;
  int maxSeconds = 600;
  unsigned seed = std::random_device{}();
  std::string dwsim = DW_DWSIM_PROGRAM;
  std::string agent = DW_AGENT_PROGRAM;
#ifdef DW_DWCTL_PROGRAM
  std::string dwctl = DW_DWCTL_PROGRAM;
  std::string window = DW_CONSOLE_PROGRAM;
#else
  std::string dwctl;
  std::string window;
#endif
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--kills") {
      options.kills = std::stoi(value);
    } else if (name == "--max-seconds") {
      options.maxSeconds = std::stoi(value);
    } else if (name == "--seed") {
      options.seed = static_cast<unsigned>(std::stoul(value));
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || options.kills < 1 || options.maxSeconds < 1) {
    return std::nullopt;
  }
  return options;
}

}  // namespace
}  // namespace dw::killtest

int main(int argc, char** argv) {
  using namespace dw::killtest;
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: dwkilltest [--kills N] [--max-seconds S] [--seed N]\n";
    return 2;
  }
  std::cout << "dwkilltest: seed " << options->seed << "\n";
  std::mt19937 random(options->seed);
  const auto fleet = fs::temp_directory_path() / ("dwkilltest-" + std::to_string(::getpid()));
  Figures figures;
  Figures consoleFigures;
  Figures ownerFigures;
  int code = 0;
  try {
    fs::create_directories(fleet);
    SimPc pc(fleet, options->dwsim, options->agent);
    KillTest test(pc, random);
    test.warmUp();
    const auto deadline = Clock::now() + std::chrono::seconds(options->maxSeconds);
    while (figures.kills < options->kills && Clock::now() < deadline) {
      test.killOnce(figures);
    }
    if (!options->dwctl.empty()) {
      ConsoleKillTest console(pc, options->dwctl, random);
      while (consoleFigures.kills < options->kills && Clock::now() < deadline) {
        console.killOnce(consoleFigures);
      }
      OwnerKillTest owners({options->dwctl, options->window}, fleet, random);
      while (ownerFigures.kills < options->kills && Clock::now() < deadline) {
        owners.killOnce(ownerFigures);
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "dwkilltest: " << e.what() << "\n";
    code = 1;
  }
  std::error_code ignored;
  fs::remove_all(fleet, ignored);

  const bool agentOk = report("agent", figures, options->kills);
  const bool consoleOk = options->dwctl.empty() || report("dwctl", consoleFigures, options->kills);
  const bool ownersOk = options->dwctl.empty() || report("owners", ownerFigures, options->kills);
  return agentOk && consoleOk && ownersOk ? code : 1;
}
