/*
 * Tests drive dwsim in-process through run with both streams captured, then check exit codes,
 * printed lines and error lines, and inspect the fleet's files, services, processes, registry and
 * power requests through the sim library. Each test gets a fresh temporary folder holding its
 * fleet in "office", and TearDown shuts down every machine of that fleet afterwards. The two serve
 * tests fork and exec the built dwsim program instead, poll the fleet every 10 ms until the
 * expected change shows, then end the server with SIGTERM and reap it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Dwsim.h"
#include "TempDir.h"
#include "sim/Fleet.h"
#include "sim/MachineRuntime.h"
#include "sim/MagicPacket.h"
#include "sim/PowerManager.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"
#include "sim/WakeReceiver.h"

namespace dw::dwsim {
namespace {

namespace fs = std::filesystem;

// What one command gave back: its exit code and everything it wrote to each stream.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class Dwsim : public ::testing::Test {
 protected:
  // Runs after failing tests too, so no machine is left on with its agent and program processes
  // alive; when no fleet was created, open yields no value and nothing is shut down.
  void TearDown() override {
    if (auto fleet = sim::Fleet::open(fleet_)) {
      for (const auto& name : fleet.value().machineNames()) {
        sim::PowerManager(*fleet.value().findByName(name)).shutdown();
      }
    }
  }

  // Runs the command exactly as main would, but into string streams so a test can compare the
  // whole of each output.
  Outcome dwsim(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = run(args, out, err);
    return {code, out.str(), err.str()};
  }

  // Reads the log the test service keeps under PC01's run folder; a missing file gives an empty
  // string, so the find checks on it simply fail.
  std::string serviceLog() const {
    std::ifstream in(fleet_ / "PC01" / "run" / "log" / "dwagent.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Declared before fleet_, so the folder exists when fleet_ is built from its path.
  test::TempDir folder_;
  const fs::path fleet_ = folder_.path() / "office";
  // The same path as text, the form dwsim's arguments take.
  const std::string fleet = fleet_.string();
};

// Code 2 is expected for a malformed command line (no command, unknown command or option, wrong
// count, missing option value) and 1 for a well-formed command that cannot be carried out.
TEST_F(Dwsim, EveryErrorIsAClearMessageAndANonZeroExit) {
  // PC01 exists and is off, so later cases fail on its state (not asleep, not on, nobody logged
  // on) rather than on a missing machine, and a second create of PC01 fails.
  ASSERT_EQ(dwsim({"create", fleet, "PC01"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Each message is matched as a substring of err, so an entry only holds its distinctive part.
  const Case cases[] = {
      {{}, 2, "usage:"},
      {{"bogus"}, 2, "unknown command bogus"},
      {{"create", fleet}, 2, "wrong number of arguments"},
      {{"create", fleet, "PC02", "--ip"}, 2, "--ip needs a value"},
      {{"create", fleet, "PC02", "--frob"}, 2, "unknown option --frob"},
      {{"create", fleet, "PC01"}, 1, "cannot create PC01"},
      {{"create", fleet, "bad name!"}, 1, "cannot create bad name!"},
      {{"create", fleet, "PC02", "--ip", "10.1.1.1"}, 1, "cannot create PC02"},
      {{"create", fleet, "PC02", "--mac", "zz"}, 1, "not a MAC address: zz"},
      {{"create", fleet, "PC02", "--windows", "x"}, 1, "not a Windows version: x"},
      {{"power", (folder_.path() / "none").string(), "PC01", "on"}, 1, "no fleet at"},
      {{"power", fleet, "PC99", "on"}, 1, "has no machine PC99"},
      {{"power", fleet, "PC01", "jump"}, 1, "unknown power action jump"},
      {{"power", fleet, "PC01", "wake"}, 1, "PC01 is not asleep (off)"},
      {{"power", fleet, "PC01", "suspend"}, 1, "cannot suspend PC01"},
      {{"logon", fleet, "PC01", "alice"}, 1, "PC01 is not on"},
      {{"idle", fleet, "PC01", "-3"}, 1, "not a valid number of seconds: -3"},
      {{"clock", fleet, "PC01", "25:00"}, 1, "not a valid hour: 25"},
      {{"clock", fleet, "PC01", "7:5"}, 1, "not a time of day (HH:MM): 7:5"},
      {{"hold", fleet, "PC01", "Player.exe", "system"}, 1, "PC01 is not on"},
      {{"hold", fleet, "PC01", "..\\Player.exe", "system"}, 1, "not a program file name"},
      {{"hold", fleet, "PC01", "Player.exe", "screen"}, 1, "not a kind of power request"},
      {{"release", fleet, "PC01", "Player.exe"}, 1, "Player.exe does not run on PC01"},
      {{"remote", fleet, "PC01", "alice", "connect"}, 1, "PC01 is not on"},
      {{"remote", fleet, "PC01", "alice", "wave"}, 1, "not a session change"},
      {{"reg", fleet, "PC01", "HKXX\\Software"}, 1, "unknown registry root HKXX"},
      {{"reg", fleet, "PC01", "HKLM\\No\\Such"}, 1, "no registry key HKLM\\No\\Such"},
      {{"reg", fleet, "PC01", "HKCU\\Control Panel"}, 1, "nobody is logged on to PC01"},
      {{"install", fleet, "PC01", "/no/such/program"}, 1, "no program file /no/such/program"},
      {{"install", fleet, "PC01", DW_SIM_TEST_SERVICE, "--port", "70000"},
       1,
       "not a valid port: 70000"},
  };
  for (const auto& [args, code, message] : cases) {
    std::string line;
    for (const auto& a : args) {
      line += a + " ";
    }
    // The joined arguments label any failure with its case; the empty case gives an empty label.
    SCOPED_TRACE(line);
    const auto outcome = dwsim(args);
    EXPECT_EQ(outcome.code, code);
    EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    // Every failing case must leave standard output empty.
    EXPECT_EQ(outcome.out, "");
  }
}

// Takes one PC through create, install, power on, logon, idle, clock, a registry dump, list,
// suspend, wake and off, checking after each step what the sim reports.
TEST_F(Dwsim, DrivesAMachineThroughItsDay) {
  // create echoes the name, the address the machine got and the MAC given.
  ASSERT_EQ(dwsim({"create", fleet, "PC01", "--user", "alice", "--limited-user", "bob", "--mac",
                   "02-44-57-00-00-01", "--defrag"})
                .out,
            "PC01 127.0.1.2 02-44-57-00-00-01\n");
  // --user makes a user who may write power schemes, --limited-user one who may not.
  const auto users = sim::Fleet::open(fleet_).value().findByName("PC01")->config().value();
  EXPECT_TRUE(users.findUser("alice")->canWritePowerSchemes);
  EXPECT_FALSE(users.findUser("bob")->canWritePowerSchemes);
  // The machine can defragment: the stand-in is its system folder's program.
  const auto defrag = fleet_ / "PC01" / "C" / "WINDOWS" / "System32" / "Defrag.Exe";
  // --defrag puts an executable Defrag.Exe into the machine's System32 folder.
  EXPECT_TRUE(fs::is_regular_file(defrag));
  EXPECT_NE(fs::status(defrag).permissions() & fs::perms::owner_exec, fs::perms::none);
  // The test service stands in for the agent.
  EXPECT_EQ(dwsim({"install", fleet, "PC01", DW_SIM_TEST_SERVICE, "--port", "6001"}).out,
            "dwAgent installed on PC01, port 6001\n");
  EXPECT_EQ(dwsim({"power", fleet, "PC01", "on"}).out, "PC01 on\n");
  // Reads the machine's runtime state (services, processes) from its folder, separately from
  // dwsim.
  const sim::MachineRuntime runtime(fleet_ / "PC01");
  const auto agent = runtime.services().find("dwAgent");
  ASSERT_TRUE(agent);
  EXPECT_EQ(agent->state, ServiceState::Running);
  EXPECT_EQ(agent->config.commandLine, "C:\\WINDOWS\\dwAgent.exe /nostartedbyscm");
  std::ifstream settings(fleet_ / "PC01" / "C" / "WINDOWS" / "dwAgent.INI");
  std::stringstream settingsText;
  settingsText << settings.rdbuf();
  EXPECT_NE(settingsText.str().find("Comms Port=6001"), std::string::npos);

  // logon reaches the running service, which writes the session it was told about into its log.
  EXPECT_EQ(dwsim({"logon", fleet, "PC01", "alice"}).code, 0);
  EXPECT_NE(serviceLog().find("session 5\n"), std::string::npos);
  EXPECT_EQ(dwsim({"idle", fleet, "PC01", "600"}).code, 0);
  EXPECT_EQ(dwsim({"clock", fleet, "PC01", "22:30"}).code, 0);
  // HKCU resolves through the logged-on user, alice here; with nobody logged on the same command
  // fails, as the error table shows.
  const auto dump = dwsim({"reg", fleet, "PC01", "HKCU\\Control Panel\\PowerCfg"});
  EXPECT_EQ(dump.code, 0) << dump.err;
  // rfind from position 0 tests that the dump begins with the key's header line.
  EXPECT_EQ(dump.out.rfind("[HKEY_CURRENT_USER\\Control Panel\\PowerCfg]\n", 0), 0u) << dump.out;
  EXPECT_NE(dump.out.find("\"Policies\"=hex:"), std::string::npos);

  // list prints fixed-width columns; this line pins both each column's width and the order name,
  // address, MAC, state, user.
  const auto listed = dwsim({"list", fleet}).out;
  EXPECT_NE(listed.find("PC01            127.0.1.2       02-44-57-00-00-01  on          alice"),
            std::string::npos)
      << listed;

  // Suspending freezes the agent's process: 'T' is the stopped state the process table reports.
  EXPECT_EQ(dwsim({"power", fleet, "PC01", "suspend"}).out, "PC01 suspended\n");
  EXPECT_EQ(sim::processState(agent->pid), 'T');
  EXPECT_EQ(dwsim({"power", fleet, "PC01", "wake"}).out, "PC01 on\n");
  // Suspend and wake reach the service as power events, logged in this order.
  EXPECT_NE(serviceLog().find("power 4\npower 18\npower 7\n"), std::string::npos);

  // Switching off ends the agent's process, so it has no start time, and leaves the machine's
  // process list empty.
  EXPECT_EQ(dwsim({"power", fleet, "PC01", "off"}).out, "PC01 off\n");
  EXPECT_FALSE(sim::processStartTime(agent->pid));
  EXPECT_TRUE(runtime.processes().list().empty());
  EXPECT_EQ(dwsim({"power", fleet, "PC01", "state"}).out, "PC01 off\n");
}

// The whole file as raw bytes; a missing file reads as empty.
std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is flushed and closed at the end of its statement, before the permissions
// make the file executable.
void writeProgram(const fs::path& file, const std::string& contents) {
  std::ofstream(file, std::ios::binary) << contents;
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// A fleet shares one copy of the agent; whatever later replaces it on one PC must leave the
// other PCs and the build's file as they were.
TEST_F(Dwsim, InstallLinksTheProgramAndReplacingItNeverWritesThroughTheLink) {
  const fs::path build = folder_.path() / "dwAgent";
  writeProgram(build, "the build's agent");
  const fs::path newer = folder_.path() / "newer";
  writeProgram(newer, "a newer agent");
  const auto program = [&](const char* pc) {
    return fleet_ / pc / "C" / "WINDOWS" / "dwAgent.exe";
  };
  // Every install links the PC's dwAgent.exe to the build's file, so the build's name plus three
  // PCs give 4 links.
  for (const char* pc : {"PC01", "PC02", "PC03"}) {
    ASSERT_EQ(dwsim({"create", fleet, pc}).code, 0);
    ASSERT_EQ(dwsim({"install", fleet, pc, build.string()}).code, 0);
    EXPECT_TRUE(fs::equivalent(program(pc), build)) << pc;
  }
  EXPECT_EQ(fs::hard_link_count(build), 4u);
  // An install cut short leaves its new name behind, still a link to the build's file.
  fs::create_hard_link(build, program("PC02").string() + ".new");

  // The console's remote install copies through the sim's file service; dwsim installs again.
  sim::SimHost pc01(sim::Machine::open(fleet_ / "PC01").value());
  ASSERT_TRUE(pc01.files().copyFile(newer.string(), "C:\\WINDOWS\\dwAgent.exe", true));
  // A second dwsim install on PC02 replaces both its program and the leftover .new name.
  ASSERT_EQ(dwsim({"install", fleet, "PC02", newer.string()}).code, 0);

  // PC01 and PC02 must now hold files of their own: writing into the shared file would have
  // changed the build and PC03 too.
  for (const char* pc : {"PC01", "PC02"}) {
    EXPECT_EQ(contentsOf(program(pc)), "a newer agent") << pc;
    EXPECT_FALSE(fs::equivalent(program(pc), build)) << pc;
  }
  EXPECT_FALSE(fs::exists(program("PC02").string() + ".new"));
  EXPECT_EQ(contentsOf(build), "the build's agent");
  EXPECT_TRUE(fs::equivalent(program("PC03"), build));
  // Only the build's own name and PC03 still share the file: 4 links less PC01's and PC02's gives
  // 2, so the .new link is gone too.
  EXPECT_EQ(fs::hard_link_count(build), 2u);
}

// The two-day offset set first means that a clock that dropped the machine's date would land on
// today's day of the year instead of the machine's.
TEST_F(Dwsim, ClockSetsTheTimeOfDayOnTheMachinesOwnDate) {
  ASSERT_EQ(dwsim({"create", fleet, "PC01"}).code, 0);
  const auto machine = *sim::Fleet::open(fleet_).value().findByName("PC01");
  // 2 × 86400 × 1000 = 172,800,000 ms.
  constexpr std::int64_t kTwoDays = 2LL * 86400 * 1000;
  ASSERT_TRUE(machine.updateConfig([](sim::MachineConfig& c) { c.clockOffsetMs = kTwoDays; }));
  ASSERT_EQ(dwsim({"clock", fleet, "PC01", "10:00"}).code, 0);
  // The local time a machine with this offset shows: the host's clock now, plus the offset, in
  // whole seconds.
  const auto localIn = [](std::int64_t offsetMs) {
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::time_t at = static_cast<std::time_t>((nowMs + offsetMs) / 1000);
    std::tm local{};
    localtime_r(&at, &local);
    return local;
  };
  const auto shown = localIn(machine.config().value().clockOffsetMs);
  // The day must stay two days ahead of the host's, only the time of day changing to 10:00.
  EXPECT_EQ(shown.tm_yday, localIn(kTwoDays).tm_yday);
  EXPECT_EQ(shown.tm_hour, 10);
}

TEST_F(Dwsim, HoldKeepsAProgramOfTheMachineAskingToStayAwakeUntilReleased) {
  ASSERT_EQ(dwsim({"create", fleet, "PC01"}).code, 0);
  ASSERT_EQ(dwsim({"power", fleet, "PC01", "on"}).code, 0);
  const auto machine = *sim::Fleet::open(fleet_).value().findByName("PC01");
  // A new SimHost on each call, so each read sees the machine's requests as they stand.
  const auto requests = [&] {
    return sim::SimHost(machine).powerProfile().powerRequests().value();
  };
  EXPECT_EQ(dwsim({"hold", fleet, "PC01", "Updater.exe", "system"}).out,
            "PC01 Updater.exe holds a system request\n");
  EXPECT_EQ(dwsim({"hold", fleet, "PC01", "Player.exe", "away"}).code, 0);
  // The expected list puts Player.exe first although Updater.exe was held first.
  EXPECT_EQ(requests(), (std::vector<PowerRequest>{{"Player.exe", execution::AwayModeRequired},
                                                   {"Updater.exe", execution::SystemRequired}}));
  // updater.exe differs from the running Updater.exe only in case, yet the hold must fail as
  // already running.
  EXPECT_NE(dwsim({"hold", fleet, "PC01", "updater.exe", "display"}).err.find("already runs"),
            std::string::npos);
  // A sleeping machine's programs are frozen; releasing one still ends it.
  ASSERT_EQ(dwsim({"power", fleet, "PC01", "suspend"}).code, 0);
  // Released while the machine sleeps; after the wake only Player.exe's request is left.
  EXPECT_EQ(dwsim({"release", fleet, "PC01", "Updater.exe"}).out, "PC01 Updater.exe released\n");
  ASSERT_EQ(dwsim({"power", fleet, "PC01", "wake"}).code, 0);
  EXPECT_EQ(requests(), (std::vector<PowerRequest>{{"Player.exe", execution::AwayModeRequired}}));
  // Switching the machine off ends the rest.
  ASSERT_EQ(dwsim({"power", fleet, "PC01", "off"}).code, 0);
  EXPECT_TRUE(requests().empty());
}

// Remote sessions are driven per user of the machine; a name the machine lacks is refused.
TEST_F(Dwsim, RemoteSessionsAreThoseOfTheMachinesUsers) {
  ASSERT_EQ(dwsim({"create", fleet, "PC01", "--user", "alice", "--user", "carol"}).code, 0);
  ASSERT_EQ(dwsim({"power", fleet, "PC01", "on"}).code, 0);
  const auto machine = *sim::Fleet::open(fleet_).value().findByName("PC01");
  const auto sessions = [&] { return sim::SimHost(machine).session().otherSessions().value(); };
  EXPECT_EQ(dwsim({"remote", fleet, "PC01", "carol", "connect"}).out,
            "PC01 carol connected remotely\n");
  EXPECT_EQ(dwsim({"remote", fleet, "PC01", "alice", "disconnect"}).code, 0);
  // Per the expected values, the second field is true for a disconnected session: alice just
  // disconnected, carol connected.
  EXPECT_EQ(sessions(), (std::vector<OtherSession>{{"carol", false}, {"alice", true}}));
  EXPECT_EQ(dwsim({"remote", fleet, "PC01", "carol", "disconnect"}).code, 0);
  EXPECT_EQ(dwsim({"remote", fleet, "PC01", "alice", "logoff"}).out, "PC01 alice logged off\n");
  // After alice logs off and carol disconnects, only carol's disconnected session remains.
  EXPECT_EQ(sessions(), (std::vector<OtherSession>{{"carol", true}}));
  EXPECT_NE(dwsim({"remote", fleet, "PC01", "mallory", "connect"}).err.find("has no user mallory"),
            std::string::npos);
}

// Both PCs get a scheme that sleeps after 30 minutes idle and report 1860 s idle, 60 s past it, so
// serve should sleep each; only PC01 holds a system request.
TEST_F(Dwsim, ServePutsIdleMachinesToSleepUnlessARequestHoldsThem) {
  for (const char* name : {"PC01", "PC02"}) {
    ASSERT_EQ(dwsim({"create", fleet, name}).code, 0);
    const auto machine = *sim::Fleet::open(fleet_).value().findByName(name);
    sim::SimHost host(machine);
    // Scheme 0 is read, its AC idle action and timeout changed, and written back as scheme 0.
    PowerPolicy policy = host.powerProfile().readScheme(0).value();
    policy.user.IdleAc = {PowerActionSleep, 0, 0};
    policy.user.IdleTimeoutAc = 30 * 60;
    ASSERT_TRUE(host.powerProfile().writeScheme(0, "Office", "", policy));
    ASSERT_EQ(dwsim({"power", fleet, name, "on"}).code, 0);
    ASSERT_EQ(dwsim({"idle", fleet, name, "1860"}).code, 0);
  }
  ASSERT_EQ(dwsim({"hold", fleet, "PC01", "Updater.exe", "system"}).code, 0);

  // serve runs as the real built program in a child process, so it can be ended by a signal;
  // _exit(127) ends the child without running the test's destructors when exec fails.
  const pid_t server = ::fork();
  if (server == 0) {
    ::execl(DW_DWSIM, "dwsim", "serve", fleet.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(server, 0);
  const sim::MachineRuntime free(fleet_ / "PC02");
  // Polls up to 3000 × 10 ms, 30 s, for PC02 to leave the on state.
  for (int i = 0; i < 3000 && free.isOn(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Each pass looks at PC01 before PC02: PC02 asleep means PC01 was passed over.
  EXPECT_EQ(free.powerState(), sim::PowerState::Suspended);
  EXPECT_TRUE(sim::MachineRuntime(fleet_ / "PC01").isOn());
  ::kill(server, SIGTERM);
  int status = 0;
  // Reaps the server so no zombie outlives the test.
  ASSERT_EQ(::waitpid(server, &status, 0), server);
}

// A hibernated PC must come back on when serve's receiver gets a magic packet for its MAC.
TEST_F(Dwsim, ServeWakesTheMachineOfAMagicPacket) {
  ASSERT_EQ(dwsim({"create", fleet, "PC01", "--mac", "02-44-57-00-00-07"}).code, 0);
  ASSERT_EQ(dwsim({"power", fleet, "PC01", "on"}).code, 0);
  ASSERT_EQ(dwsim({"power", fleet, "PC01", "hibernate"}).out, "PC01 hibernated\n");

  const pid_t server = ::fork();
  if (server == 0) {
    ::execl(DW_DWSIM, "dwsim", "serve", fleet.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(server, 0);
  // serve publishes its receiver's address in the fleet once it listens; this polls for it for up
  // to 10 s.
  const auto fleetIndex = sim::Fleet::open(fleet_).value();
  std::optional<sim::ReceiverAddress> receiver;
  for (int i = 0; i < 1000 && !receiver; ++i) {
    receiver = sim::fleetReceiver(fleetIndex);
    if (!receiver) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_TRUE(receiver);

  asio::io_context io;
  asio::ip::udp::socket socket(io, asio::ip::udp::v4());
  // The packet carries the MAC PC01 was created with, sent by UDP to the published address and
  // port.
  socket.send_to(asio::buffer(sim::makeMagicPacket({2, 0x44, 0x57, 0, 0, 7})),
                 {asio::ip::make_address(receiver->address), receiver->port});
  const sim::MachineRuntime runtime(fleet_ / "PC01");
  // Polls up to 10 s for the machine to be on.
  for (int i = 0; i < 1000 && !runtime.isOn(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(runtime.isOn());

  ::kill(server, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(server, &status, 0), server);
  // SIGTERM must end serve with exit code 0, and the published receiver must be gone after it.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(sim::fleetReceiver(fleetIndex));
}

}  // namespace
}  // namespace dw::dwsim
