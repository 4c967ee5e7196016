/*
 * Implements the dwsim command line, which builds and drives a fleet of simulated Windows PCs kept
 * in a folder. Each entry of the commands() table names a verb, its counts of positional words,
 * its options, its flags and its handler, and cli::runCommand dispatches to that handler. Handlers
 * find a Machine by fleet folder and name. They change its MachineConfig through updateConfig, its
 * running state through MachineRuntime and PowerManager, and its registry, power requests and
 * services through the sim platform factories. Problems are reported by throwing Failure. serve
 * runs an asio loop that passes wake broadcasts to a WakeReceiver and puts idle machines to sleep
 * every five seconds.
 */
#include "Dwsim.h"

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/Services.h"
#include "shared/CommandTable.h"
#include "sim/FileStore.h"
#include "sim/Fleet.h"
#include "sim/IdleSleep.h"
#include "sim/Ini.h"
#include "sim/MachineRuntime.h"
#include "sim/MachineSetup.h"
#include "sim/PowerManager.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"
#include "sim/Text.h"
#include "sim/WakeReceiver.h"

namespace dw::dwsim {

namespace fs = std::filesystem;
using namespace dw::sim;

namespace {

constexpr const char* kAgentService = "dwAgent";
constexpr const char* kAgentProgram = "dwAgent.exe";
// As the agent's own installation registers it.
constexpr const char* kAgentDisplayName = "Tollerwick Dozewell Agent";
constexpr const char* kAgentDescription = kAgentDisplayName;
// Written to the agent's INI only when neither --port nor an existing Comms Port gives one.
constexpr int kDefaultAgentPort = 5960;
constexpr const char* kDefragProgram = "Defrag.Exe";
// How often `serve` looks for machines whose idle time-out has passed.
constexpr auto kIdleSweepPeriod = std::chrono::seconds(5);

using cli::Args;
using cli::Command;
using cli::Failure;

// Unwraps a Result or throws Failure with the caller's context. For example, it gives "cannot read
// PC1: " followed by errorText of the error.
template <class T>
T orFail(Result<T> result, const std::string& what) {
  if (!result) {
    throw Failure(what + ": " + errorText(result.error()));
  }
  return std::move(result).value();
}

// Same as above for results that carry no value.
void orFail(Result<void> result, const std::string& what) {
  if (!result) {
    throw Failure(what + ": " + errorText(result.error()));
  }
}

// Opens the fleet anew on every call, so each command sees the folder's current state.
Fleet openFleet(const std::string& folder) {
  auto fleet = Fleet::open(folder);
  if (!fleet) {
    throw Failure("no fleet at " + folder);
  }
  return std::move(fleet).value();
}

// The fleet is a temporary here, and the Machine is returned as a copy of what findByName found.
Machine openMachine(const std::string& folder, const std::string& name) {
  auto machine = openFleet(folder).findByName(name);
  if (!machine) {
    throw Failure("the fleet " + folder + " has no machine " + name);
  }
  return *machine;
}

// Both bounds are inclusive. parseNumber("70000", 1, 65535, "port") throws "not a valid port:
// 70000", and text that parseInteger cannot read fails the same way.
long long parseNumber(const std::string& text, long long low, long long high, const char* what) {
  const auto value = parseInteger(text);
  if (!value || *value < low || *value > high) {
    throw Failure(std::string("not a valid ") + what + ": " + text);
  }
  return *value;
}

// "5.1" and the like for the NT family; "95", "98" and "me" for the Windows 95 family.
void applyWindowsVersion(const std::string& text, MachineConfig& c) {
  struct Family {
    const char* name;
    std::uint32_t minor;
  };
  // The three 9x names are matched case-insensitively and map to fixed versions with minor numbers
  // 0, 10 and 90.
  constexpr Family nineX[] = {{"95", 0}, {"98", 10}, {"me", 90}};
  for (const auto& [name, minor] : nineX) {
    if (iequals(text, name)) {
      c.os = OsVersion{1, 4, minor, 0, 1, ""};
      c.windowsDir = "C:\\WINDOWS";
      return;
    }
  }
  // Without a dot the whole text is the major number and the minor is 0, so "6" means 6.0. Majors
  // outside 3 to 10 and minors outside 0 to 99 are rejected.
  const auto dot = text.find('.');
  const auto major = parseInteger(text.substr(0, dot));
  const auto minor =
      dot == std::string::npos ? std::optional<long long>(0) : parseInteger(text.substr(dot + 1));
  if (!major || !minor || *major < 3 || *major > 10 || *minor < 0 || *minor > 99) {
    throw Failure("not a Windows version: " + text + " (use 5.1, 6.0, 98 ...)");
  }
  // Only the platform, major and minor fields are set. The rest of c.os keeps what MachineConfig
  // or earlier options gave it.
  c.os.platformId = 2;
  c.os.major = static_cast<std::uint32_t>(*major);
  c.os.minor = static_cast<std::uint32_t>(*minor);
  // Windows 2000 and older NT install into WINNT.
  c.windowsDir = *major < 5 || (*major == 5 && *minor == 0) ? "C:\\WINNT" : "C:\\WINDOWS";
}

// Puts a program on a machine as a hard link to it where the file system allows, else as a copy:
// a fleet of a thousand PCs then holds one copy of the agent. The new name is renamed over the
// old one, so that a running copy of the old program keeps running and a link is only ever
// replaced, never written through (the sim's copyFile replaces files the same way).
void copyProgram(const fs::path& from, const fs::path& to) {
  // Amounts to mode 0755. Copies get exactly these bits, and a source is linked only if it has all
  // of them.
  constexpr auto kRunnable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  std::error_code ec;
  // Nothing is done when both paths already name the same file, for example a link made by an
  // earlier install. If the check itself fails, the code goes on and copies.
  if (fs::equivalent(from, to, ec)) {
    return;
  }
  // Work happens on "<target>.new" so that the target is only ever swapped by rename.
  fs::path temp = to;
  temp += ".new";
  // A leftover may be a link to the program itself: copying into it would write through.
  fs::remove(temp, ec);
  ec.clear();
  // A link shares the program's permissions, so only a program that may already run is linked.
  bool linked = false;
  // If status fails, its permissions do not have all the bits and the copy path is taken.
  if ((fs::status(from, ec).permissions() & kRunnable) == kRunnable) {
    fs::create_hard_link(from, temp, ec);
    linked = !ec;
  }
  if (!linked) {
    ec.clear();
    // overwrite_existing covers a ".new" that remove could not delete.
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
      fs::permissions(temp, kRunnable, ec);
    }
  }
  // The rename runs only if linking or copying and setting permissions succeeded. Any error
  // removes the temporary file and throws with the system's message.
  if (!ec) {
    fs::rename(temp, to, ec);
  }
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw Failure("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
  }
}

// The stand-in for the system's defragmenter ships beside dwsim (the build puts it there).
fs::path defragStandIn() {
  // Returns an empty path if /proc/self/exe cannot be read. createCommand's is_regular_file check
  // then rejects it.
  std::error_code ec;
  const auto self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path() / kDefragProgram;
}

// words[0] is the fleet folder and words[1] the machine name. The printed line comes from the
// config read back after addMachine, so it shows the address and MAC the fleet actually gave the
// machine.
int createCommand(const Args& a, std::ostream& out, std::ostream&) {
  MachineConfig c;
  c.name = a.words[1];
  // A desktop of its time: standby and hibernation work.
  c.power.systemS1 = true;
  c.power.systemS3 = true;
  c.power.systemS4 = true;
  c.power.hiberFilePresent = true;
  if (auto ip = a.option("--ip")) {
    c.ip = *ip;
  }
  if (auto macText = a.option("--mac")) {
    const auto mac = parseMac(*macText);
    if (!mac) {
      throw Failure("not a MAC address: " + *macText);
    }
    c.mac = *mac;
  }
  if (auto version = a.option("--windows")) {
    applyWindowsVersion(*version, c);
  }
  if (a.flag("--server")) {
    // --server only changes productType. The Windows version stays whatever --windows or the
    // default set.
    c.os.productType = 3;
  }
  c.adminShare = !a.flag("--no-admin-share");
  c.driveShares = !a.flag("--no-drive-shares");
  if (auto code = a.option("--server-info-error")) {
    // Zero is rejected, so a given code always makes server info fail.
    c.serverInfoError = static_cast<std::uint32_t>(parseNumber(*code, 1, 0xFFFFFFFF, "error code"));
  }
  // Options are a multimap, so each repeated --user adds one account. The third SimUser field is
  // true here and false for --limited-user.
  const auto users = a.options.equal_range("--user");
  for (auto it = users.first; it != users.second; ++it) {
    c.users.push_back(SimUser{it->second, "", true, ""});
  }
  // Accounts without the right to write power schemes, as a locked-down office gives its staff.
  const auto limited = a.options.equal_range("--limited-user");
  for (auto it = limited.first; it != limited.second; ++it) {
    c.users.push_back(SimUser{it->second, "", false, ""});
  }
  // Checked before anything is made, so that a failed create leaves no machine behind.
  std::optional<fs::path> defrag;
  if (a.flag("--defrag")) {
    defrag = defragStandIn();
    std::error_code ec;
    if (!fs::is_regular_file(*defrag, ec)) {
      throw Failure("no defragmenter stand-in at " + defrag->string());
    }
  }
  auto fleet = orFail(Fleet::create(a.words[0]), "cannot create the fleet " + a.words[0]);
  const Machine machine = orFail(fleet.addMachine(c), "cannot create " + c.name);
  const MachineConfig made = orFail(machine.config(), "cannot read " + c.name);
  if (defrag) {
    const fs::path windows = orFail(machine.windowsDirectory(), "no Windows directory");
    copyProgram(*defrag, windows / "System32" / kDefragProgram);
  }
  out << made.name << " " << made.ip << " " << macText(made.mac) << "\n";
  return 0;
}

// Order matters. The port is checked and the running service is refused before anything changes.
// The old registration is deleted before the program file is replaced, and the service is
// registered only after the INI is written. Words are fleet, name and the host path of the agent
// program.
int installCommand(const Args& a, std::ostream& out, std::ostream& err) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  const fs::path program = a.words[2];
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) {
    throw Failure("no program file " + program.string());
  }
  const auto port = a.option("--port");
  if (port) {
    // Checked only for range. The text itself is what goes into the INI.
    parseNumber(*port, 1, 65535, "port");
  }
  const MachineConfig config = orFail(machine.config(), "cannot read " + a.words[1]);
  const fs::path windows = orFail(machine.windowsDirectory(), "no Windows directory");

  auto manager = orFail(makeSimServiceControl(machine)->open("", ServiceManagerAccess::All),
                        "cannot open the service manager of " + config.name);
  // A failed query is taken to mean no service is registered, so there is nothing to stop or
  // delete.
  if (auto state = manager->queryState(kAgentService); state) {
    if (state.value() != ServiceState::Stopped) {
      throw Failure(std::string(kAgentService) + " is running on " + config.name +
                    ": power it off first");
    }
    orFail(manager->deleteService(kAgentService),
           "cannot remove the old " + std::string(kAgentService));
  }
  copyProgram(program, windows / kAgentProgram);

  const fs::path settings = windows / "dwAgent.INI";
  // A missing or unreadable INI is treated as empty, and a new one is written.
  IniFile ini = IniFile::parse(readWholeFile(settings).value_or(""));
  // An existing Comms Port survives a reinstall without --port. With --port 6000 it becomes 6000,
  // and with neither it becomes 5960.
  if (port || !ini.get("Settings", "Comms Port")) {
    ini.set("Settings", "Comms Port", port.value_or(std::to_string(kDefaultAgentPort)));
  }
  orFail(writeFileAtomically(settings, ini.text()), "cannot write " + settings.string());

  ServiceConfig service;
  service.name = kAgentService;
  service.displayName = kAgentDisplayName;
  service.description = kAgentDescription;
  // With the default directory this gives "C:\WINDOWS\dwAgent.exe /nostartedbyscm", the path seen
  // inside the machine, not on the host.
  service.commandLine = config.windowsDir + "\\" + kAgentProgram + " /nostartedbyscm";
  service.startType = ServiceStartType::Automatic;
  service.errorControl = ServiceErrorControl::Ignore;
  orFail(manager->createService(service), "cannot register " + std::string(kAgentService));
  out << kAgentService << " installed on " << config.name << ", port "
      << ini.value("Settings", "Comms Port") << "\n";

  // On a machine that is off the service is only registered, and the command succeeds.
  if (!MachineRuntime(machine.root()).isOn()) {
    return 0;
  }
  // Every failure is printed, and any failure makes the exit code 1.
  const auto failures = PowerManager(machine).startServices({kAgentService});
  for (const auto& f : failures) {
    err << "dwsim: " << config.name << ": service " << f.service
        << " failed: " << errorText(f.error) << "\n";
  }
  return failures.empty() ? 0 : 1;
}

// words[2] is the action. "state" changes nothing and only prints, "on" reports failed services
// and returns 1 if there were any, and every other action prints the state reached.
int powerCommand(const Args& a, std::ostream& out, std::ostream& err) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  const std::string& name = a.words[1];
  const std::string& what = a.words[2];
  PowerManager power(machine);
  if (what == "on") {
    const auto failures = power.powerOn();
    for (const auto& f : failures) {
      err << "dwsim: " << name << ": service " << f.service << " failed: " << errorText(f.error)
          << "\n";
    }
    out << name << " " << powerStateName(power.state()) << "\n";
    return failures.empty() ? 0 : 1;
  }
  if (what == "off") {
    power.shutdown();
  } else if (what == "suspend" || what == "hibernate") {
    orFail(power.suspend(what == "hibernate"), "cannot " + what + " " + name);
  } else if (what == "wake") {
    // wake returns false when the machine is not asleep. The error names the state it is in.
    if (!power.wake()) {
      throw Failure(name + " is not asleep (" + std::string(powerStateName(power.state())) + ")");
    }
  } else if (what != "state") {
    throw Failure("unknown power action " + what + " (on, off, suspend, hibernate, wake, state)");
  }
  out << name << " " << powerStateName(power.state()) << "\n";
  return 0;
}

// Opens a machine and requires it to be powered on, for commands that act inside a running
// session.
Machine runningMachine(const Args& a) {
  Machine machine = openMachine(a.words[0], a.words[1]);
  if (!MachineRuntime(machine.root()).isOn()) {
    throw Failure(a.words[1] + " is not on");
  }
  return machine;
}

int logonCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = runningMachine(a);
  orFail(logonUser(machine, a.words[2]), "cannot log " + a.words[2] + " on");
  // The session change is broadcast only after logonUser succeeded, so nothing hears of a logon
  // that failed.
  MachineRuntime(machine.root()).broadcastSessionChange(sessionEvent::Logon);
  out << a.words[2] << " logged on to " << a.words[1] << "\n";
  return 0;
}

int logoffCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = runningMachine(a);
  orFail(logoffUser(machine), "cannot log off");
  MachineRuntime(machine.root()).broadcastSessionChange(sessionEvent::Logoff);
  out << a.words[1] << ": nobody logged on\n";
  return 0;
}

// The machine need not be on. Only the stored last-input time moves.
int idleCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  // Accepts up to ten years. "idle F PC1 300" sets the last input to 300000 ms before now.
  const long long seconds = parseNumber(a.words[2], 0, 10LL * 365 * 86400, "number of seconds");
  const std::int64_t lastInput = utcNowMs() - seconds * 1000;
  orFail(machine.updateConfig([&](MachineConfig& c) { c.session.lastInputMs = lastInput; }),
         "cannot set the idle time");
  out << a.words[1] << " idle for " << seconds << " s\n";
  return 0;
}

// Where the stand-ins of programs that hold power requests are installed on a machine.
constexpr const char* kHolderFolder = "C:\\Program Files\\";
constexpr const char* kHoldStandIn = "dwsim-hold";
// Also the limit on how long release waits for the killed process to exit.
constexpr int kHoldStartMs = 5000;

// A program name as a file name of a Windows folder: no folder part, no wildcard, not too long.
const std::string& checkedProgramName(const std::string& name) {
  // Allows at most 64 characters, with no path separators, drive colon, wildcards or quotes, and
  // not "." or "..". Returns the same reference so callers can bind it.
  const bool fits = !name.empty() && name.size() <= 64 &&
                    name.find_first_of("\\/:*?\"<>|") == std::string::npos && name != "." &&
                    name != "..";
  if (!fits) {
    throw Failure("not a program file name: " + name);
  }
  return name;
}

std::optional<MachineProcess> runningProgram(const MachineRuntime& runtime,
                                             const std::string& program) {
  // Compares the part after the last backslash, case-insensitively. An image with no backslash is
  // compared whole, because npos + 1 is 0. The first match wins.
  for (const auto& process : runtime.processes().list()) {
    if (iequals(process.image.substr(process.image.find_last_of('\\') + 1), program)) {
      return process;
    }
  }
  return std::nullopt;
}

// Starts a stand-in program named PROGRAM on the machine that holds a power request until it is
// released, as a media player or an updater keeps a PC awake.
int holdCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  const std::string& program = checkedProgramName(a.words[2]);
  const std::string& kind = a.words[3];
  if (kind != "system" && kind != "display" && kind != "away") {
    throw Failure("not a kind of power request (system, display, away): " + kind);
  }
  const MachineRuntime runtime(machine.root());
  if (!runtime.isOn()) {
    throw Failure(a.words[1] + " is not on");
  }
  if (runningProgram(runtime, program)) {
    throw Failure(program + " already runs on " + a.words[1]);
  }
  std::error_code ec;
  const fs::path standIn = fs::read_symlink("/proc/self/exe", ec).parent_path() / kHoldStandIn;
  if (ec || !fs::is_regular_file(standIn, ec)) {
    throw Failure("no power request stand-in at " + standIn.string());
  }
  SpawnRequest spawn;
  spawn.image = standIn;
  spawn.args = {program, kind};
  spawn.environment = {{"DOZEWELL_MACHINE", machine.root().string()}, {"DOZEWELL_SID", ""}};
  const Spawned spawned = spawnDetached(spawn);
  if (spawned.error != 0) {
    throw Failure("cannot start " + program + ": " +
                  errorText(spawnError(spawned.error, standIn.string())));
  }
  // Registered as "C:\Program Files\<program>" so that runningProgram and release find it by name.
  // The start time is 0 if it cannot be read.
  runtime.processes().add(
      {spawned.pid, processStartTime(spawned.pid).value_or(0), kHolderFolder + program, "", ""});
  // Back once the request is in place, so that what follows sees the machine held.
  auto registry = makeSimRegistry(machine);
  auto profile = makeSimPowerProfile(machine, *registry);
  // An unreadable request list counts as no requests, so polling just goes on.
  const auto holds = [&] {
    const auto requests = profile->powerRequests().valueOr({});
    return std::any_of(requests.begin(), requests.end(),
                       [&](const PowerRequest& r) { return r.program == program; });
  };
  // Polls every 10 ms, about 500 times at most. If the time runs out or the process has gone, the
  // process is killed and dropped from the table so that no half-started holder stays registered.
  for (int waited = 0; !holds(); waited += 10) {
    if (waited >= kHoldStartMs || !processStartTime(spawned.pid)) {
      signalProcess(spawned.pid, SIGKILL);
      runtime.processes().remove(spawned.pid);
      throw Failure(program + " did not take its request on " + a.words[1]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  out << a.words[1] << " " << program << " holds a " << kind << " request\n";
  return 0;
}

// A session beside the console's: a user connected from another PC, or disconnected with programs
// left running; "logoff" ends it.
int remoteCommand(const Args& a, std::ostream& out, std::ostream&) {
  // Sessions are stored per user, case-insensitively. Any earlier entry of the user is removed
  // first, so repeating a change never duplicates a session, and "logoff" only removes.
  const Machine machine = openMachine(a.words[0], a.words[1]);
  const std::string& user = a.words[2];
  const std::string& state = a.words[3];
  if (state != "connect" && state != "disconnect" && state != "logoff") {
    throw Failure("not a session change (connect, disconnect, logoff): " + state);
  }
  if (!MachineRuntime(machine.root()).isOn()) {
    throw Failure(a.words[1] + " is not on");
  }
  if (!orFail(machine.config(), "cannot read " + a.words[1]).findUser(user)) {
    throw Failure(a.words[1] + " has no user " + user);
  }
  orFail(machine.updateConfig([&](MachineConfig& c) {
    std::erase_if(c.otherSessions, [&](const OtherSession& s) { return iequals(s.user, user); });
    if (state != "logoff") {
      // The second field is true for a disconnected session and false for a connected one.
      c.otherSessions.push_back({user, state == "disconnect"});
    }
  }),
         "cannot change the sessions");
  out << a.words[1] << " " << user << " "
      << (state == "connect"      ? "connected remotely"
          : state == "disconnect" ? "disconnected"
                                  : "logged off")
      << "\n";
  return 0;
}

// The process is found by file name as holdCommand registered it. After SIGKILL it waits up to
// kHoldStartMs for exit, then removes the entry from the table whether or not the process has
// exited.
int releaseCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  const std::string& program = checkedProgramName(a.words[2]);
  const MachineRuntime runtime(machine.root());
  const auto process = runningProgram(runtime, program);
  if (!process) {
    throw Failure(program + " does not run on " + a.words[1]);
  }
  // Killed, not asked: a program of a sleeping machine is frozen and would not hear a request.
  signalProcess(process->pid, SIGKILL);
  waitForExit(process->pid, kHoldStartMs);
  runtime.processes().remove(process->pid);
  out << a.words[1] << " " << program << " released\n";
  return 0;
}

// The directory server the machine's network has (the URL "none" takes it away).
int directoryCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  const std::string url = a.words[2] == "none" ? std::string() : a.words[2];
  if (!url.empty() && !url.starts_with("ldap://")) {
    throw Failure("not an LDAP URL (ldap://HOST:PORT): " + url);
  }
  const std::string bindName = a.option("--bind-name").value_or("");
  orFail(machine.updateConfig([&](MachineConfig& c) {
    c.directoryUrl = url;
    // The bind name is cleared together with the URL, so --bind-name is ignored with "none".
    c.directoryBindName = url.empty() ? std::string() : bindName;
  }),
         "cannot set the directory server");
  out << a.words[1] << (url.empty() ? " has no directory server" : " uses the directory " + url)
      << "\n";
  return 0;
}

int clockCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  const std::string& text = a.words[2];
  const auto colon = text.find(':');
  // Exactly two characters must follow the colon. "7:05" is accepted and "07:5" is rejected.
  if (colon == std::string::npos || text.size() - colon != 3) {
    throw Failure("not a time of day (HH:MM): " + text);
  }
  const long long hour = parseNumber(text.substr(0, colon), 0, 23, "hour");
  const long long minute = parseNumber(text.substr(colon + 1), 0, 59, "minute");
  // The machine keeps its own date (which an earlier setting may have moved away from the host's)
  // and shows HH:MM:00 now.
  const MachineConfig config = orFail(machine.config(), "cannot read " + a.words[1]);
  const std::int64_t nowMs = utcNowMs();
  // The machine's present time is the host time plus its stored offset. Its local date is kept and
  // the hour and minute replaced.
  const std::time_t machineNow = static_cast<std::time_t>((nowMs + config.clockOffsetMs) / 1000);
  std::tm target{};
  localtime_r(&machineNow, &target);
  target.tm_hour = static_cast<int>(hour);
  target.tm_min = static_cast<int>(minute);
  target.tm_sec = 0;
  // -1 lets mktime decide whether daylight saving applies on that date in the host's time zone.
  target.tm_isdst = -1;
  // With the host at 10:00:20 local, an offset of 0 and "12:30", the new offset is 2 h 29 min 40 s
  // in ms.
  const std::int64_t offset = static_cast<std::int64_t>(std::mktime(&target)) * 1000 - nowMs;
  orFail(machine.updateConfig([&](MachineConfig& c) { c.clockOffsetMs = offset; }),
         "cannot set the clock");
  out << a.words[1] << " clock " << text << "\n";
  return 0;
}

// Backslashes and double quotes get a backslash in front, so a\b becomes "a\\b", in quotes.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

// Writes a value in registry export syntax. A DWord of 1 becomes dword:00000001, binary bytes
// become two hex digits each joined by commas, and an unlisted type gives empty text.
std::string formatValue(const RegValue& v) {
  std::ostringstream s;
  switch (v.type) {
    case RegType::String:
      return quoted(v.text);
    case RegType::ExpandString:
      return "expand:" + quoted(v.text);
    case RegType::DWord:
      s << "dword:" << std::hex << std::setw(8) << std::setfill('0') << v.dword;
      return s.str();
    case RegType::MultiString:
      s << "multi:";
      for (std::size_t i = 0; i < v.strings.size(); ++i) {
        s << (i ? "," : "") << quoted(v.strings[i]);
      }
      return s.str();
    case RegType::Binary:
      s << "hex:";
      for (std::size_t i = 0; i < v.binary.size(); ++i) {
        s << (i ? "," : "") << std::hex << std::setw(2) << std::setfill('0') << int{v.binary[i]};
      }
      return s.str();
  }
  return {};
}

// One key in the form the system's registry editor exports, then its subkeys the same way.
void dumpKey(Registry& registry, RegRoot root, const std::string& path, const std::string& shown,
             std::ostream& out) {
  // Writes depth first: the key, its values with an empty name shown as @, a blank line, then each
  // subkey. Any read error stops the whole dump with a Failure.
  out << "[" << shown << "]\n";
  for (const auto& name : orFail(registry.valueNames(root, path), "cannot read " + shown)) {
    const auto value = orFail(registry.readValue(root, path, name), "cannot read " + name);
    out << (name.empty() ? "@" : quoted(name)) << "=" << formatValue(value) << "\n";
  }
  out << "\n";
  for (const auto& sub : orFail(registry.subKeys(root, path), "cannot read " + shown)) {
    // At the hive root the path is empty, so a subkey's path is its bare name without a leading
    // backslash.
    dumpKey(registry, root, path.empty() ? sub : path + "\\" + sub, shown + "\\" + sub, out);
  }
}

// Trailing backslashes are stripped first, so "HKLM\Software\" reads the key "Software" under
// HKEY_LOCAL_MACHINE.
int regCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Machine machine = openMachine(a.words[0], a.words[1]);
  std::string path = a.words[2];
  while (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  const auto slash = path.find('\\');
  const std::string rootText = path.substr(0, slash);
  const std::string below = slash == std::string::npos ? "" : path.substr(slash + 1);
  RegRoot root = RegRoot::LocalMachine;
  std::string shown;
  std::string keyPath = below;
  if (iequals(rootText, "HKLM") || iequals(rootText, "HKEY_LOCAL_MACHINE")) {
    shown = "HKEY_LOCAL_MACHINE";
  } else if (iequals(rootText, "HKU") || iequals(rootText, "HKEY_USERS")) {
    root = RegRoot::Users;
    shown = "HKEY_USERS";
  } else if (iequals(rootText, "HKCU") || iequals(rootText, "HKEY_CURRENT_USER")) {
    // The logged-on user's hive: what a program in the user's session sees.
    const auto config = orFail(machine.config(), "cannot read " + a.words[1]);
    const SimUser* user = config.findUser(config.session.user);
    if (config.session.user.empty() || !user) {
      throw Failure("nobody is logged on to " + a.words[1]);
    }
    root = RegRoot::Users;
    shown = "HKEY_CURRENT_USER";
    // HKCU is read as HKEY_USERS\<sid of the logged-on user> but labelled HKEY_CURRENT_USER in the
    // output.
    keyPath = below.empty() ? user->sid : user->sid + "\\" + below;
  } else {
    throw Failure("unknown registry root " + rootText + " (HKLM, HKU, HKCU)");
  }
  if (!below.empty()) {
    shown += "\\" + below;
  }
  auto registry = makeSimRegistry(machine);
  // The key is checked first, so a missing key gives one clear error instead of a read failure
  // partway through.
  if (!registry->keyExists(root, keyPath)) {
    throw Failure("no registry key " + a.words[2]);
  }
  dumpKey(*registry, root, keyPath, shown, out);
  return 0;
}

int listCommand(const Args& a, std::ostream& out, std::ostream&) {
  const Fleet fleet = openFleet(a.words[0]);
  // The columns are 16, 16, 19 and 12 characters wide, and the user name comes last unpadded.
  out << std::left << std::setw(16) << "NAME" << std::setw(16) << "ADDRESS" << std::setw(19)
      << "MAC" << std::setw(12) << "STATE"
      << "USER\n";
  for (const auto& name : fleet.machineNames()) {
    const auto machine = fleet.findByName(name);
    // A name that findByName cannot resolve is treated like an unreadable config, so one bad
    // machine does not stop the listing.
    const auto config = machine ? machine->config() : Result<MachineConfig>(sysError(2));
    if (!config) {
      out << std::setw(16) << name << "(unreadable)\n";
      continue;
    }
    const MachineConfig& c = config.value();
    out << std::setw(16) << c.name << std::setw(16) << c.ip << std::setw(19) << macText(c.mac)
        << std::setw(12) << powerStateName(MachineRuntime(machine->root()).powerState())
        << c.session.user << "\n";
  }
  return 0;
}

int serveCommand(const Args& a, std::ostream& out, std::ostream&) {
  Fleet fleet = openFleet(a.words[0]);
  const auto port = a.option("--port");
  // Port 0 is accepted here, unlike in install. The port printed is the one the receiver reports.
  const auto portNumber =
      static_cast<std::uint16_t>(port ? parseNumber(*port, 0, 65535, "port") : 0);
  asio::io_context io;
  std::unique_ptr<WakeReceiver> receiver;
  try {
    receiver = std::make_unique<WakeReceiver>(
        io, fleet, portNumber, [&](const std::string& line) { out << line << std::endl; });
  } catch (const std::system_error& e) {
    throw Failure("cannot listen on 127.0.0.1 port " + std::to_string(portNumber) + ": " +
                  e.what());
  }
  asio::signal_set signals(io, SIGINT, SIGTERM);
  // SIGINT and SIGTERM stop the loop, and then serve returns 0.
  signals.async_wait([&](const std::error_code&, int) { io.stop(); });
  // The office's PCs sleep by themselves when idle; the receiver stands for their hardware.
  asio::steady_timer idleSweep(io);
  // Runs once at once, then rearms the timer after each pass. A timer wait that ends in an error,
  // as when the loop stops, ends the chain. The lambda captures itself by reference, so it must
  // outlive io.run.
  std::function<void()> sweep = [&] {
    for (const auto& name : fleet.machineNames()) {
      const auto machine = fleet.findByName(name);
      if (const auto slept = machine ? IdleSleeper(*machine).sleepIfIdle() : std::nullopt) {
        out << name << " " << powerStateName(*slept) << " after its idle time-out" << std::endl;
      }
    }
    idleSweep.expires_after(kIdleSweepPeriod);
    idleSweep.async_wait([&](const std::error_code& error) {
      if (!error) {
        sweep();
      }
    });
  };
  // Machines already past their time-out sleep before the first broadcast is received.
  sweep();
  out << "receiving broadcasts for " << fleet.folder().string() << " on 127.0.0.1 port "
      << receiver->port() << std::endl;
  io.run();
  return 0;
}

// Each entry gives the verb, the least and most positional words, the usage text, the options that
// take a value, the flags and the handler. A function-local static builds the table once on first
// use.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"create",
       2,
       2,
       "create FLEET NAME [--ip ADDR] [--mac MAC] [--windows 5.1] [--server] [--user USER]... "
       "[--limited-user USER]... [--defrag] [--no-admin-share] [--no-drive-shares] "
       "[--server-info-error CODE]",
       {"--ip", "--mac", "--windows", "--user", "--limited-user", "--server-info-error"},
       {"--server", "--defrag", "--no-admin-share", "--no-drive-shares"},
       createCommand},
      {"install", 3, 3, "install FLEET NAME PROGRAM [--port PORT]", {"--port"}, {}, installCommand},
      {"power", 3, 3, "power FLEET NAME on|off|suspend|hibernate|wake|state", {}, {}, powerCommand},
      {"logon", 3, 3, "logon FLEET NAME USER", {}, {}, logonCommand},
      {"logoff", 2, 2, "logoff FLEET NAME", {}, {}, logoffCommand},
      {"idle", 3, 3, "idle FLEET NAME SECONDS", {}, {}, idleCommand},
      {"hold", 4, 4, "hold FLEET NAME PROGRAM system|display|away", {}, {}, holdCommand},
      {"release", 3, 3, "release FLEET NAME PROGRAM", {}, {}, releaseCommand},
      {"remote", 4, 4, "remote FLEET NAME USER connect|disconnect|logoff", {}, {}, remoteCommand},
      {"directory",
       3,
       3,
       "directory FLEET NAME URL|none [--bind-name DN]",
       {"--bind-name"},
       {},
       directoryCommand},
      {"clock", 3, 3, "clock FLEET NAME HH:MM", {}, {}, clockCommand},
      {"reg", 3, 3, "reg FLEET NAME KEYPATH", {}, {}, regCommand},
      {"list", 1, 1, "list FLEET", {}, {}, listCommand},
      {"serve", 1, 1, "serve FLEET [--port PORT]", {"--port"}, {}, serveCommand},
  };
  return table;
}

}  // namespace

// The entry point for a command line without the program name. Output goes to the given streams.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return cli::runCommand("dwsim", commands(), args, out, err);
}

// Standard output is discarded. On a nonzero result the captured error text is returned, and on
// success nullopt.
std::optional<std::string> failureOf(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  if (run(args, out, err) == 0) {
    return std::nullopt;
  }
  return err.str();
}

// For callers that treat any failure as fatal: the error text is printed with a "dwsim: " prefix
// and the process exits with code 1.
void runOrExit(const std::vector<std::string>& args) {
  if (const auto failure = failureOf(args)) {
    std::fprintf(stderr, "dwsim: %s\n", failure->c_str());
    std::exit(1);
  }
}

}  // namespace dw::dwsim
