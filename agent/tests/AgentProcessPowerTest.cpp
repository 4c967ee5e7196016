// The real agent on a simulated PC carrying out power tasks, handing over its action log and
// running the defragmenter, driven from outside with dwsim and a raw client over loopback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <fstream>
#include <thread>

#include "AgentPcFixture.h"
#include "PowerTestSupport.h"
#include "ProgramRun.h"
#include "RawClient.h"
#include "shared/IniFile.h"
#include "shared/PowerActions.h"
#include "shared/ProtocolFraming.h"
#include "shared/uSchemeTasks.h"
#include "sim/Machine.h"
#include "sim/MachineRuntime.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"

namespace dw {
namespace {

using testing::runProgram;

using testing::eventually;

// Replaces the (forked) process with the program; arguments as given, program path first.
[[noreturn]] void execProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// A program left running in the background until the object goes.
class Background {
 public:
  explicit Background(const std::vector<std::string>& args) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      execProgram(args);
    }
  }
  ~Background() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

 private:
  pid_t pid_ = -1;
};

// One PC of its own fleet, on, with alice logged on and the agent running.
class AgentProcessPowerTest : public testing::AgentPcFixture<> {
 protected:
  void SetUp() override {
    createPc({"--windows", "5.1", "--user", "alice"});
    dwsim({"power", fleet(), "PC", "on"});
    dwsim({"logon", fleet(), "PC", "alice"});
  }

  std::string powerState() {
    return runProgram({DW_DWSIM_PROGRAM, "power", fleet(), "PC", "state"}).output;
  }
  // Waits (bounded) until dwsim reports the state; false when it never does.
  bool waitForState(const std::string& state) {
    return eventually([&] { return powerState() == "PC " + state + "\n"; });
  }
  // The agent's process as the machine's service database has it; 0 when it does not run.
  pid_t agentPid() const {
    const auto record = sim::MachineRuntime(root()).services().find("dwAgent");
    return record ? record->pid : 0;
  }

  // Sends a week with one task at 10:00 on every day, then sets the user's idle time and the
  // machine's clock to 10:00, so that the next tick of the task timer finds the task due.
  void taskAtTen(int type, int idleMinutes, int userIdleSeconds) {
    IniFile week;
    for (int day = 1; day <= 7; ++day) {
      const auto section = std::to_string(day);
      week.writeString(section, "Name", "Ten o'clock");
      week.writeBool(section, "SetWPS", false);
      TSchemeTasks tasks;
      auto& task = tasks.AddTask();
      task.SetTaskType(static_cast<std::uint8_t>(type));
      task.SetOffset(10 * 60);
      task.SetIdle(idleMinutes);
      tasks.SaveToIni(week, section + " Tasks");
    }
    std::string request = "CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n";
    AppendLineBlock(request, week.lines());
    const auto client = greeted();
    client->sendLine("LOG.ON");
    const auto reply = client->line().value_or("");
    ASSERT_EQ(reply.rfind("OK, logging to ", 0), 0U) << reply;
    // The reply names the log as the PC does; the test reads the file it maps to.
    const auto machine = sim::Machine::open(root());
    ASSERT_TRUE(machine);
    const auto log = machine.value().paths().toHost(reply.substr(15));
    ASSERT_TRUE(log) << reply;
    logFile_ = log.value();
    client->send(request);
    ASSERT_EQ(client->line(), "OK");
    client->sendLine("BYE");
    dwsim({"idle", fleet(), "PC", std::to_string(userIdleSeconds)});
    dwsim({"clock", fleet(), "PC", "10:00"});
  }

  // The action records "EVENTS 0" hands over; none for "NONE".
  std::optional<std::vector<TDWAction>> events() {
    const auto client = greeted();
    client->sendLine("EVENTS");
    client->sendLine("0");
    const auto reply = client->line();
    if (reply != "OK") {
      EXPECT_EQ(reply, "NONE");
      return std::nullopt;
    }
    std::string body;
    EXPECT_TRUE(client->byteBlock(body));
    EXPECT_EQ(client->line(), "OK");
    TActionLogReader reader;
    reader.LoadFromStream(body);
    EXPECT_TRUE(reader.Valid());
    return reader.Items();
  }
  // Waits (bounded) until the first record has its wake time.
  std::vector<TDWAction> completedEvents() {
    std::vector<TDWAction> records;
    eventually([&] {
      records = events().value_or(std::vector<TDWAction>{});
      return !records.empty() && records[0].IsCompleted();
    });
    return records;
  }

  std::string debugLog() {
    std::ifstream in(logFile_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path logFile_;
};

// The magic packet for the machine's MAC, sent to the fleet's receiver.
void wakeByMagicPacket(const std::filesystem::path& fleet, const std::filesystem::path& machine) {
  IniFile fleetIni;
  IniFile machineIni;
  ASSERT_TRUE(machineIni.loadFromFile(machine / "machine.ini"));
  std::string mac;
  for (const char c : machineIni.readString("Machine", "MAC", "")) {
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      mac += c;
    }
  }
  ASSERT_EQ(mac.size(), 12U);
  std::vector<std::uint8_t> packet(6, 0xFF);
  for (int copy = 0; copy < 16; ++copy) {
    for (int i = 0; i < 6; ++i) {
      packet.push_back(static_cast<std::uint8_t>(std::stoi(mac.substr(i * 2, 2), nullptr, 16)));
    }
  }
  int port = 0;
  ASSERT_TRUE(eventually([&] {
    port = fleetIni.loadFromFile(fleet / "fleet.ini") ? fleetIni.readInteger("Receiver", "Port", 0)
                                                      : 0;
    return port != 0;
  })) << "the fleet's receiver did not start";
  const auto address = asio::ip::make_address(fleetIni.readString("Receiver", "Address", ""));
  ASSERT_TRUE(address.is_loopback());
  asio::io_context io;
  asio::ip::udp::socket socket(io, asio::ip::udp::v4());
  socket.send_to(asio::buffer(packet),
                 asio::ip::udp::endpoint(address, static_cast<std::uint16_t>(port)));
}

TEST_F(AgentProcessPowerTest, SuspendsAnIdlePcAtTheTaskTimeAndRecordsTheSleep) {
  ASSERT_NO_FATAL_FAILURE(taskAtTen(2, 5, 3600));
  ASSERT_TRUE(waitForState("suspended")) << powerState();
  const pid_t agent = agentPid();
  ASSERT_NE(agent, 0);
  EXPECT_TRUE(eventually([&] { return sim::processState(agent) == 'T'; }));
  // Asleep, the PC answers nobody, though the agent's socket is still there.
  EXPECT_FALSE(RawClient().connectWithin(address_, kPort, std::chrono::seconds(2)));
  const auto machine = sim::Machine::open(root());
  ASSERT_TRUE(machine);
  const auto echo =
      sim::makeSimNetwork(machine.value())->icmpEcho(address_, std::chrono::milliseconds(0));
  ASSERT_FALSE(echo);
  EXPECT_EQ(echo.error().code, errc::TimedOut);

  Background receiver({DW_DWSIM_PROGRAM, "serve", fleet()});
  ASSERT_NO_FATAL_FAILURE(wakeByMagicPacket(folder_.path(), root()));
  ASSERT_TRUE(waitForState("on")) << powerState();

  // One sleep, one record: the task's own, completed by the wake.
  const auto records = completedEvents();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].code, kActionSuspend);
  EXPECT_NE(records[0].wakeTime, 0);
  EXPECT_GT(records[0].Duration(), 0);
  EXPECT_EQ(agentPid(), agent);
}

TEST_F(AgentProcessPowerTest, ShutsDownAndRecordsThePowerOnAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(taskAtTen(0, 5, 3600));
  ASSERT_TRUE(waitForState("off")) << powerState();
  dwsim({"power", fleet(), "PC", "on"});

  const auto records = completedEvents();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].code, kActionShutdown);
  EXPECT_GT(records[0].Duration(), 0);
}

TEST_F(AgentProcessPowerTest, LeavesAUserWhoIsNotIdleLongEnoughAlone) {
  ASSERT_NO_FATAL_FAILURE(taskAtTen(2, 5, 60));
  ASSERT_TRUE(eventually([&] {
    return debugLog().find("PC is not idle enough or has just resumed") != std::string::npos;
  })) << "the task was never checked";
  EXPECT_EQ(powerState(), "PC on\n");
  EXPECT_FALSE(events().has_value());
}

TEST_F(AgentProcessPowerTest, DefragmentsOnRequestAndAnswersBusyMeanwhile) {
  const auto system = root() / "C" / "WINDOWS" / "System32";
  std::filesystem::copy_file(DW_DEFRAG_PROGRAM, system / "Defrag.Exe");
  std::ofstream(system / "Defrag.ini") << "[Defrag]\nMilliseconds=3000\n";

  const auto first = greeted();
  const auto second = greeted();
  first->sendLine("DEFRAG");
  EXPECT_EQ(first->line(), "OK");
  second->sendLine("DEFRAG");
  EXPECT_EQ(second->line(), "BUSY");

  std::string line;
  EXPECT_TRUE(eventually([&] {
    std::ifstream log(system / "Defrag.log");
    return static_cast<bool>(std::getline(log, line));
  }));
  EXPECT_EQ(line, "start C:");
}

TEST_F(AgentProcessPowerTest, AnswersBadRequestsWithoutFailing) {
  TActionLogStreamWriter stored;
  stored.Append(kActionHibernate, 46000.5);
  std::ofstream(root() / "C" / "WINDOWS" / kActionLogFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(stored.bytes().data()),
             static_cast<std::streamsize>(stored.bytes().size()));
  const auto client = greeted();
  struct Exchange {
    const char* name;
    std::vector<std::string> lines;
    std::string reply;
  };
  const Exchange exchanges[] = {
      {"events since text", {"EVENTS", "yesterday"}, "OK"},
      {"events since nan", {"EVENTS", "nan"}, "OK"},
      {"events since huge", {"EVENTS", std::string(300, '9')}, "OK"},
      {"events since the record", {"EVENTS", "46000.5"}, "NONE"},
      {"defrag without the program", {"DEFRAG"}, "FAIL: Defrag.exe not found"},
  };
  for (const auto& exchange : exchanges) {
    SCOPED_TRACE(exchange.name);
    for (const auto& line : exchange.lines) {
      client->sendLine(line);
    }
    EXPECT_EQ(client->line(), exchange.reply);
    if (exchange.reply == "OK") {
      std::string body;
      EXPECT_TRUE(client->byteBlock(body));
      EXPECT_EQ(body, std::string(stored.bytes().begin(), stored.bytes().end()));
      EXPECT_EQ(client->line(), "OK");
    }
  }
  std::string junk = "CONFIGJOBS\r\n";
  AppendLineBlock(junk, {"[Jobs", "0 Frequency=x", "\x01\x02", "[Jobs]", "0 Frequency=-7"});
  client->send(junk);
  EXPECT_EQ(client->line(), "OK");
  client->sendLine("SUSPENDSTATE");
  EXPECT_EQ(client->lines(2).size(), 2U);
  client->sendLine("GETMAC");
  const auto mac = client->line().value_or("");
  EXPECT_EQ(mac.size(), 17U) << mac;
}

}  // namespace
}  // namespace dw
