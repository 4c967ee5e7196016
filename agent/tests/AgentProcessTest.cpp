// The real agent on a simulated PC, spoken to in raw bytes over loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include "AgentPcFixture.h"
#include "HostHelpers.h"
#include "ProgramRun.h"
#include "RawClient.h"
#include "TestSupport.h"
#include "platform/Host.h"
#include "platform/TextCase.h"
#include "shared/ProtocolFraming.h"
#include "sim/MachineRuntime.h"

namespace dw {
namespace {

using namespace std::string_literals;

using testing::eventually;
using testing::runProgram;

// One simulated PC of its own fleet with the agent installed and running, in its own process or in
// a swarm: the protocol is the same.
class AgentProcessTest
    : public testing::AgentPcFixture<::testing::TestWithParam<testing::AgentRun>> {
 protected:
  void SetUp() override {
    createPc({"--windows", "5.1", "--user", "alice", "--defrag"});
    powerOn(GetParam());
    ::setenv("DOZEWELL_MACHINE", root().c_str(), 1);
    auto host = openHost();
    ASSERT_TRUE(host) << errorText(host.error());
    host_ = std::move(host.value());
    version_ = GetFileVersionText(host_->files(), windowsFile("dwAgent.exe").string());
  }
  // A file of the Windows directory, whatever the letter case of its name.
  std::filesystem::path windowsFile(const std::string& name) const {
    for (const auto& entry : std::filesystem::directory_iterator(windowsDir())) {
      if (iequals(entry.path().filename().string(), name)) {
        return entry.path();
      }
    }
    return windowsDir() / name;
  }
  std::filesystem::path windowsDir() const {
    for (const auto& entry : std::filesystem::directory_iterator(root() / "C")) {
      const auto name = entry.path().filename().string();
      if (name == "WINDOWS" || name == "Windows" || name == "WINNT") {
        return entry.path();
      }
    }
    return root() / "C" / "WINDOWS";
  }

  Result<ServiceState> stopAgent() {
    auto manager = host_->serviceControl().open("", ServiceManagerAccess::All);
    if (!manager) {
      return manager.error();
    }
    return manager.value()->stopService("dwAgent");
  }
  // The service's state once it has settled on one of the wanted ones (bounded wait).
  Result<ServiceState> waitForState(std::initializer_list<std::uint32_t> errors,
                                    std::initializer_list<ServiceState> states) {
    Result<ServiceState> state = sysError(errc::TimedOut);
    eventually([&] {
      auto manager = host_->serviceControl().open("", ServiceManagerAccess::Connect);
      if (!manager) {
        return false;
      }
      state = manager.value()->queryState("dwAgent");
      return state ? std::find(states.begin(), states.end(), state.value()) != states.end()
                   : std::find(errors.begin(), errors.end(), state.error().code) != errors.end();
    });
    return state;
  }

  std::unique_ptr<Host> host_;
  std::string version_;  // what the platform reads from the installed program
};

TEST_P(AgentProcessTest, SpeaksTheProtocol) {
  EXPECT_EQ(version_, "5.3.2.0");
  const auto client = greeted();
  struct Exchange {
    const char* name;
    std::string send;
    std::vector<std::string> replies;
  };
  const Exchange exchanges[] = {
      {"supports",
       "Supports\r\n",
       {"BYE", "GETACTIVESCHEME", "CONFIGSCHEME", "ACTIVATESCHEME", "GetSchemeNames",
        "GetSchemeSettings", "Supports", "GetLoggedOnSchemeNames", "SUSPENDSTATE", "GETMAC",
        "POWEROFF", "EVENTS", "DEFRAG", "CLEAR EVENTS", "CONFIGJOBS", "HIBERNATE", "WAKE",
        "AWAKE"}},
      {"ver", "VER\r\n", {version_}},
      {"no awake minutes yet", "AWAKE 0\r\n", {"NONE"}},
      {"lower case, trailing text", "getactivescheme now\r\n", {"None", "None"}},
      {"word without blank gets nothing", "GETACTIVESCHEMES\r\nVER\r\n", {version_}},
      {"empty lines skipped, bare LF", "\r\n\n\r\nver\n", {version_}},
      {"test with blanks and a tab", "  te\tst \r\n", {"Test OK"}},
      {"unknown and garbage get nothing", "HELLO\r\n\x01\x80\xff\x00\r\nVER\r\n"s, {version_}},
      {"clear events gets nothing", "CLEAR EVENTS\r\nVER\r\n", {version_}},
      {"config scheme, count 0", "CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n\0\0\0\0"s, {"OK"}},
  };
  for (const auto& [name, send, replies] : exchanges) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(client->send(send));
    EXPECT_EQ(client->lines(static_cast<int>(replies.size())), replies);
  }
  const auto week = windowsFile("dwAgent.sch");
  EXPECT_TRUE(std::filesystem::exists(week));
  EXPECT_EQ(readFile(week), "");
  client->sendLine("BYE");
  EXPECT_TRUE(client->closedByAgent());
}

TEST_P(AgentProcessTest, SwitchesLoggingRemotely) {
  const auto client = greeted();
  client->sendLine("LOG.ON");
  const auto reply = client->line().value_or("");
  ASSERT_EQ(reply.rfind("OK, logging to ", 0), 0u) << reply;
  // The PC's own path, as the console shows it; the test reads the file the PC maps it to.
  const std::string logPath = reply.substr(15);
  EXPECT_EQ(logPath,
            "C:\\Documents and Settings\\All Users\\Application Data\\Tollerwick\\Dozewell\\"
            "dwAgent\\dwAgent.log");
  const auto mapped = host_->files().nativePath(logPath);
  ASSERT_TRUE(mapped) << errorText(mapped.error());
  const std::filesystem::path log = mapped.value();
  client->sendLine("VER");
  EXPECT_EQ(client->line(), version_);
  const auto settings = readFile(windowsFile("dwAgent.INI"));
  EXPECT_NE(settings.find("Debug=1\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("DebugFile=" + logPath + "\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("DebugFileSize=512000\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Comms Port=5960\r\n"), std::string::npos) << settings;

  client->sendLine("log.off");
  EXPECT_EQ(client->line(), "OK, Logging Disabled");
  EXPECT_NE(readFile(windowsFile("dwAgent.INI")).find("Debug=0\r\n"), std::string::npos);

  // Program file name, the machine's short date and long time, the message.
  const std::string prefix = R"((^|\r\n)dwAgent\.exe - \d\d/\d\d/\d{4} \d\d:\d\d:\d\d - )";
  const auto text = readFile(log);
  // The command is logged before it is carried out: logging was still off when LOG.ON came.
  EXPECT_EQ(text.find("LOG.ON"), std::string::npos) << text;
  for (const std::string& line : std::vector<std::string>{
           "Logging enabled remotely", "Received Command: VER", "Sent Version Information",
           "Received Command: LOG.OFF", "Running on: Windows XP", "dwAgent v" + version_}) {
    SCOPED_TRACE(line);
    const std::regex form(prefix + std::regex_replace(line, std::regex(R"([.])"), R"(\.)") +
                          "\r\n");
    EXPECT_TRUE(std::regex_search(text, form)) << text;
  }
  EXPECT_NE(text.find(std::string(67, '=') + "\r\n"), std::string::npos);
  const auto size = text.size();
  client->sendLine("VER");
  EXPECT_EQ(client->line(), version_);
  EXPECT_EQ(readFile(log).size(), size);
}

TEST_P(AgentProcessTest, SurvivesBrokenInput) {
  // More than 16 MiB of short lines under a huge count.
  auto oversizedBlock = "CONFIGJOBS\r\n\x7f\xff\xff\xff"s;
  while (oversizedBlock.size() < kMaxProtocolBlock + (1 << 20)) {
    oversizedBlock += std::string(1000, 'j') + "\r\n";
  }
  struct Case {
    const char* name;
    std::string send;
  };
  const Case cases[] = {
      {"over-long line", std::string(kMaxProtocolLine + 1, 'x') + "\r\n"},
      {"over-long line without end", std::string(kMaxProtocolLine + 100, 'V')},
      {"block beyond its limit", oversizedBlock},
  };
  for (const auto& [name, send] : cases) {
    SCOPED_TRACE(name);
    const auto client = greeted();
    client->send(send);
    EXPECT_TRUE(client->closedByAgent());
    const auto next = greeted();
    next->sendLine("VER");
    EXPECT_EQ(next->line(), version_);
  }

  // A huge count with few lines, then the client leaves: nothing is waited for or kept.
  {
    const auto client = greeted();
    client->send("CONFIGJOBS\r\n\x7f\xff\xff\xff[Job]\r\n"s);
  }
  const auto client = greeted();
  client->sendLine("VER");
  EXPECT_EQ(client->line(), version_);
}

TEST_P(AgentProcessTest, ServesHundredsOfClientsAtOnce) {
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 300; ++i) {
    clients.push_back(greeted());
  }
  for (auto& client : clients) {
    client->sendLine("VER");
  }
  int answered = 0;
  for (auto& client : clients) {
    answered += client->line() == version_ ? 1 : 0;
  }
  EXPECT_EQ(answered, 300);
}

// What the service manager does with the agent's own process: stop, and its end at uninstall.
class AgentServiceProcessTest : public AgentProcessTest {};

TEST_P(AgentServiceProcessTest, RefusesStopWhileAClientIsConnected) {
  auto first = greeted();
  const auto second = greeted();
  EXPECT_FALSE(stopAgent());

  // Not a count: the first client to leave makes the service stoppable.
  first->sendLine("BYE");
  EXPECT_TRUE(first->closedByAgent());
  EXPECT_TRUE(stopAgent());
  const auto state = waitForState({}, {ServiceState::Stopped});
  ASSERT_TRUE(state);
  EXPECT_EQ(state.value(), ServiceState::Stopped);
  EXPECT_TRUE(second->closedByAgent());
}

// The agent's own standard error goes to its service log on the PC; under the sanitizers a fault
// at any point of its life, its stop included, is reported there.
TEST_P(AgentServiceProcessTest, StopsCleanlyAfterAClientSessionAndALogon) {
  {
    const auto client = greeted();
    client->sendLine("VER");
    EXPECT_EQ(client->line(), version_);
    client->sendLine("BYE");
    EXPECT_TRUE(client->closedByAgent());
  }
  dwsim({"logon", fleet(), "PC", "alice"});
  const sim::MachineRuntime runtime(root());
  const auto record = runtime.services().find("dwAgent");
  ASSERT_TRUE(record && record->pid > 0);
  // Stoppable once the agent has seen the client go.
  ASSERT_TRUE(eventually([&] { return stopAgent().ok(); }));
  const auto state = waitForState({}, {ServiceState::Stopped});
  ASSERT_TRUE(state);
  EXPECT_EQ(state.value(), ServiceState::Stopped);
  // The service reports its stop before the program ends; what a fault leaves comes after.
  EXPECT_TRUE(eventually([&] { return ::kill(record->pid, 0) != 0; }));
  const auto errors = readFile(runtime.runFolder() / "log" / "dwagent.log");
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

// A PC as dwsim makes it has its defragmenter: the request starts it on every fixed drive.
TEST_P(AgentProcessTest, DefragmentsEveryFixedDriveOfAFreshPc) {
  std::filesystem::create_directories(root() / "D");
  const auto system = windowsDir() / "System32";
  std::ofstream(system / "Defrag.ini") << "[Defrag]\nMilliseconds=100\n";
  const auto client = greeted();
  client->sendLine("DEFRAG");
  EXPECT_EQ(client->line(), "OK");
  const std::string done = "start C:\nend C: 0\nstart D:\nend D: 0\n";
  eventually([&] { return readFile(system / "Defrag.log") == done; });
  EXPECT_EQ(readFile(system / "Defrag.log"), done);
}

TEST_P(AgentServiceProcessTest, UninstallEndsTheProcessAndRemovesTheService) {
  const auto client = greeted();
  client->sendLine("UNINSTALL");
  EXPECT_EQ(client->line(), "Stopping");
  EXPECT_TRUE(client->closedByAgent());
  const auto state = waitForState({errc::ServiceDoesNotExist}, {});
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error().code, errc::ServiceDoesNotExist);
}

INSTANTIATE_TEST_SUITE_P(AgentProcess, AgentProcessTest, ::testing::ValuesIn(testing::kAgentRuns),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(AgentProcess, AgentServiceProcessTest,
                         ::testing::Values(testing::AgentRun::OwnProcess),
                         ::testing::PrintToStringParamName());

// A Windows 98 PC has the agent set up by running it with /INSTALL9X from anywhere on the PC: it
// copies itself into the Windows folder and registers that copy under the PC's own path, so the
// PC's service manager starts it at every power-on.
class AgentProcessInstall9xTest : public testing::AgentPcFixture<> {};

TEST_F(AgentProcessInstall9xTest, InstallsOnAWindows98PcAndStartsAtPowerOn) {
  dwsim({"create", fleet(), "PC", "--ip", address_, "--windows", "98"});
  dwsim({"power", fleet(), "PC", "on"});
  const auto setup = root() / "C" / "SETUP";
  std::filesystem::create_directories(setup);
  std::filesystem::copy_file(DW_AGENT_PROGRAM, setup / "dwAgent.exe");
  writeFile(setup / "dwAgent.INI", "[Settings]\r\nComms Port=" + std::to_string(kPort) + "\r\n");

  ::setenv("DOZEWELL_MACHINE", root().c_str(), 1);
  auto host = openHost();
  ASSERT_TRUE(host) << errorText(host.error());
  auto installer = host.value()->processes().start(
      {.program = "C:\\SETUP\\dwAgent.exe", .arguments = "/INSTALL9X", .showWindow = false});
  ASSERT_TRUE(installer) << errorText(installer.error());
  ASSERT_TRUE(installer.value()->wait());
  const auto record = sim::MachineRuntime(root()).services().find("dwAgent");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->config.commandLine, "\"C:\\WINDOWS\\dwAgent.exe\"");

  dwsim({"power", fleet(), "PC", "off"});
  dwsim({"power", fleet(), "PC", "on"});
  const auto client = greeted();
  client->sendLine("TEST");
  EXPECT_EQ(client->line(), "Test OK");
}

}  // namespace
}  // namespace dw
