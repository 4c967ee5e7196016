// dwctl on a simulated office: the console's PC operations from the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Dwctl.h"
#include "FakeAgent.h"
#include "SimOffice.h"
#include "shared/CommandTable.h"

namespace dw {
namespace {

using testing::SimOffice;

struct Ran {
  int code;
  std::string out;
  std::string err;
};

class DwctlTest : public ::testing::Test {
 protected:
  Ran dwctl(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data", office_.dataFolder().string()});
    std::ostringstream out;
    std::ostringstream err;
    dwctl::Options options;
    options.programFolder =
        QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path().string());
    const int code = dwctl::run(
        args, [this]() -> Host& { return office_.consoleHost(); }, out, err, options);
    return {code, out.str(), err.str()};
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  SimOffice office_;
};

TEST_F(DwctlTest, CommandLinesThatCannotRun) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* err;
  } cases[] = {
      {{}, 2, "usage:"},
      {{"frobnicate"}, 2, "dwctl: unknown command frobnicate"},
      {{"probe"}, 2, "dwctl: wrong number of arguments"},
      {{"probe", "PC", "--fast"}, 2, "dwctl: unknown option --fast"},
      {{"agent", "NOSUCHPC"}, 1, "dwctl: Cannot establish connection (Host not found: NOSUCHPC)"},
  };
  for (const auto& c : cases) {
    const Ran ran = dwctl(c.args);
    EXPECT_EQ(ran.code, c.code) << ran.err;
    EXPECT_TRUE(has(ran.err, c.err)) << ran.err;
  }
  const Ran help = dwctl({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* command : {"probe PC", "install PC", "remove PC", "agent PC", "--data DIR"}) {
    EXPECT_TRUE(has(help.out, command)) << command;
  }
}

TEST_F(DwctlTest, APCGetsTheAgentAndLosesItAgain) {
  office_.addPC("RUNNING", {}, true);
  office_.addPC("BARE", {}, false);
  office_.addPC("LOCKED", {"--no-admin-share", "--no-drive-shares"}, false);

  EXPECT_TRUE(has(dwctl({"probe", "RUNNING"}).out, "Agent:        running, version 5.3.2.0"));
  const Ran bare = dwctl({"probe", "BARE"});
  EXPECT_EQ(bare.code, 0);
  EXPECT_TRUE(has(bare.out, "Agent:        not installed")) << bare.out;
  EXPECT_TRUE(has(bare.out, "Admin$ share: yes (C:\\WINDOWS)")) << bare.out;

  const Ran refused = dwctl({"install", "LOCKED"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "dwctl: No open Admin shares\n");

  const Ran installed = dwctl({"install", "BARE"});
  EXPECT_EQ(installed.code, 0) << installed.err;
  EXPECT_TRUE(has(installed.out, "Copying Files...\nRegistering Service...\nStarting Service...\n"))
      << installed.out;
  EXPECT_TRUE(has(installed.out, "Installed the agent 5.3.2.0 on BARE: running")) << installed.out;

  const Ran agent = dwctl({"agent", "BARE"});
  EXPECT_EQ(agent.code, 0) << agent.err;
  EXPECT_TRUE(has(agent.out, "Version:       5.3.2.0")) << agent.out;
  EXPECT_TRUE(has(agent.out, "Active scheme: None")) << agent.out;

  const Ran removed = dwctl({"remove", "BARE"});
  EXPECT_EQ(removed.code, 0) << removed.err;
  EXPECT_TRUE(has(removed.out, "Stopping Service...\nUninstalling Service...\n")) << removed.out;
  EXPECT_TRUE(has(removed.out, "Removed the agent from BARE")) << removed.out;
}

TEST_F(DwctlTest, TheOfficeIsGivenASchemeAndChecked) {
  office_.addPC("DESK", {}, true);
  office_.addPC("ASLEEP", {}, true, false);
  office_.dwsim({"power", office_.fleet(), "DESK", "suspend"});
  office_.dwsim({"power", office_.fleet(), "DESK", "wake"});
  const auto scheme = office_.dataFolder() / "evening.ini";
  std::ofstream(scheme) << "[Evening]\nName=Evening\nDesc=Suspend at 18:00\nVideoTimeoutAC=300\n"
                           "[Evening Tasks]\nTask 0 TaskID=-1\nTask 0 TaskType=2\n"
                           "Task 0 Offset=1080\nTask 0 Idle=15\nTask 0 Repeat=0\n";
  const struct {
    std::vector<std::string> args;
    int code;
    const char* out;
  } steps[] = {
      {{"add", "DESK"}, 0, "Added DESK"},
      {{"add", "ASLEEP"}, 0, "Added ASLEEP"},
      {{"scheme", "add", scheme.string()}, 0, "Added scheme Evening (id 1, 1 tasks)"},
      {{"assign", "DESK", "Evening"}, 0, "DESK: Evening every day"},
      {{"assign", "ASLEEP", "Evening", "--day", "3"}, 0, "ASLEEP: Evening on day 3"},
      {{"check", "--all"}, 1, "DESK: Power Scheme in use: Evening"},
      {{"list"}, 0, "Evening"},
      {{"history", "DESK"}, 0, "1 recorded actions"},
  };
  for (const auto& step : steps) {
    const Ran ran = dwctl(step.args);
    SCOPED_TRACE(step.args.front());
    EXPECT_EQ(ran.code, step.code) << ran.err << ran.out;
    EXPECT_TRUE(has(ran.out, step.out)) << ran.out;
  }
  const Ran list = dwctl({"list"});
  EXPECT_TRUE(has(list.out, "Scheme applied")) << list.out;
  const Ran check = dwctl({"check", "ASLEEP"});
  EXPECT_TRUE(has(check.out, "ASLEEP: PC is not responding")) << check.out;
  // Never seen awake: no MAC address to wake it with.
  const Ran wake = dwctl({"wake", "ASLEEP"});
  EXPECT_EQ(wake.code, 1);
  EXPECT_TRUE(has(wake.out, "ASLEEP: Cannot wake: no MAC address known")) << wake.out;
  // Woken again at once: the last-wake text may equal the one before, and still it woke.
  for (int run = 0; run < 2; ++run) {
    const Ran woke = dwctl({"wake", "DESK"});
    EXPECT_EQ(woke.code, 0) << woke.out << woke.err;
    EXPECT_TRUE(has(woke.out, "DESK: Woken")) << woke.out;
  }

  const struct {
    std::vector<std::string> args;
    const char* err;
  } refusals[] = {
      {{"add", "DESK"}, "dwctl: the console already has a computer DESK"},
      {{"assign", "DESK", "Nightly"}, "dwctl: the console has no scheme Nightly"},
      {{"assign", "NOPC", "Evening"}, "dwctl: the console has no computer NOPC"},
      {{"assign", "DESK", "Evening", "--day", "8"}, "dwctl: --day takes 1 (Monday) to 7"},
      {{"check"}, "dwctl: name the computers to check, or --all"},
  };
  for (const auto& refusal : refusals) {
    const Ran ran = dwctl(refusal.args);
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(has(ran.err, refusal.err)) << ran.err;
  }
}

TEST_F(DwctlTest, AStalledAgentCostsNoMoreThanTheTimeLimit) {
  testing::FakeAgent stalled([](testing::FakePeer& peer) {
    peer.greet();
    peer.waitForClose();
  });
  std::ofstream(office_.dataFolder() / "Config.ini")
      << "[Settings]\nComms Port=" << stalled.port() << "\nAgent Read Timeout=1\n";
  const Ran ran = dwctl({"agent", "127.0.0.1"});
  EXPECT_EQ(ran.code, 1);
  EXPECT_TRUE(has(ran.err, "dwctl: No answer from the agent within 1 second")) << ran.err;
}

}  // namespace
}  // namespace dw
