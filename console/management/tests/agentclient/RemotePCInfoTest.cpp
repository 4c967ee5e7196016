// Probing, installing and removing the agent on simulated PCs through the platform layer.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "SimOffice.h"
#include "management/agentclient/RemoteComms.h"
#include "management/agentclient/RemotePCInfo.h"
#include "platform/Services.h"
#include "store/ConsoleSettings.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing::SimOffice;

std::string text(const QString& value) {
  return value.toStdString();
}

// Waits (bounded) until the condition holds; services stop in their own time.
template <class Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// True when the agent at the address greets the console.
bool agentGreets(const std::string& address) {
  TRemoteCommsClass comms;
  comms.Host = QString::fromStdString(address);
  return comms.ConnectToAgent();
}

class RemotePCInfoTest : public ::testing::Test {
 protected:
  std::unique_ptr<TRemotePCInfo> probed(const std::string& target) {
    auto info = std::make_unique<TRemotePCInfo>(environment_, environment_.agent);
    info->SetTargetName(QString::fromStdString(target));
    info->Probe();
    return info;
  }
  // Stops the PC's agent and waits (bounded) until its service manager says so.
  void stopAgent(const std::string& pc) {
    {
      auto manager = office_.consoleHost().serviceControl().open(pc, ServiceManagerAccess::All);
      ASSERT_TRUE(manager);
      ASSERT_TRUE(eventually([&] { return manager.value()->stopService("dwAgent").ok(); }));
    }
    ASSERT_TRUE(eventually([&] { return serviceState(pc) == ServiceState::Stopped; }));
  }
  std::optional<ServiceState> serviceState(const std::string& pc) {
    auto manager = office_.consoleHost().serviceControl().open(pc, ServiceManagerAccess::Connect);
    if (!manager) {
      return std::nullopt;
    }
    auto state = manager.value()->queryState("dwAgent");
    return state ? std::optional(state.value()) : std::nullopt;
  }

  SimOffice office_;
  ConsoleEnvironment environment_ = office_.environment();
};

TEST_F(RemotePCInfoTest, TargetNamesGetTheirBackslashes) {
  TRemotePCInfo info(environment_, environment_.agent);
  info.SetTargetName(QStringLiteral("PC01"));
  EXPECT_EQ(info.TargetName(), QStringLiteral("\\\\PC01"));
  info.SetTargetName(QStringLiteral("\\\\PC02"));
  EXPECT_EQ(info.TargetName(), QStringLiteral("\\\\PC02"));
}

TEST_F(RemotePCInfoTest, ProbeTellsPCsApart) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool agent;
    bool on;
    Tristate responds;
    int kind;
    int status;
    Tristate adminShare;
  };
  const Case cases[] = {
      {"XPAGENT", {"--windows", "5.1"}, true, true, Tristate::Yes, 7, kAgentRunning, Tristate::Yes},
      {"XPBARE",
       {"--windows", "5.1"},
       false,
       true,
       Tristate::Yes,
       7,
       kAgentNotInstalled,
       Tristate::Yes},
      {"VISTA",
       {"--windows", "6.0", "--no-admin-share"},
       false,
       true,
       Tristate::Yes,
       10,
       kAgentNotInstalled,
       Tristate::No},
      {"SWITCHEDOFF",
       {"--windows", "5.1"},
       true,
       false,
       Tristate::No,
       0,
       kAgentUnknown,
       Tristate::Unknown},
      // The 95 family is asked over the agent's port only, and has no shares checked.
      {"NINEEIGHT",
       {"--windows", "98"},
       true,
       true,
       Tristate::Yes,
       8,
       kAgentRunning,
       Tristate::Unknown},
      {"NINEBARE",
       {"--windows", "98"},
       false,
       true,
       Tristate::Yes,
       8,
       kAgentNotInstalled,
       Tristate::Unknown},
      // A failing server query other than "path not found" still counts as an answer.
      {"DENIED",
       {"--server-info-error", "5"},
       true,
       true,
       Tristate::Yes,
       0,
       kAgentRunning,
       Tristate::Unknown},
  };
  std::map<std::string, std::string> addresses;
  for (const auto& c : cases) {
    addresses[c.name] = office_.addPC(c.name, c.options, c.agent, c.on);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto info = probed(c.name);
    const PCProbeResults r = info->Results();
    EXPECT_EQ(r.responds, c.responds);
    EXPECT_EQ(r.windowsKind, c.kind);
    EXPECT_EQ(r.agentStatus, c.status);
    EXPECT_EQ(r.adminShare, c.adminShare);
    EXPECT_TRUE(r.progressText.isEmpty());
    EXPECT_EQ(r.installedAgentVersion,
              c.status == kAgentRunning ? QStringLiteral("5.3.2.0") : QString());
    // The name service knows a PC that is off; address resolution does not.
    EXPECT_EQ(text(r.ipAddress), addresses[c.name]);
    if (c.on) {
      EXPECT_EQ(r.macAddress.size(), 17) << text(r.macAddress);
    } else {
      EXPECT_EQ(r.macAddress, QStringLiteral("Error"));
    }
    if (c.adminShare == Tristate::Yes) {
      EXPECT_EQ(r.adminSharePath, QStringLiteral("C:\\WINDOWS"));
      EXPECT_EQ(r.cShare, Tristate::Yes);
    }
  }

  // By address: the literal is the address, and the MAC comes from address resolution.
  const auto byAddress = probed(addresses["XPAGENT"]);
  EXPECT_EQ(text(byAddress->Results().ipAddress), addresses["XPAGENT"]);
  EXPECT_EQ(byAddress->Results().agentStatus, kAgentRunning);
  EXPECT_EQ(byAddress->Results().macAddress, probed("XPAGENT")->Results().macAddress.toUpper());
}

TEST_F(RemotePCInfoTest, ACancelledProbeStopsBetweenSteps) {
  office_.addPC("PC01", {}, true);
  TRemotePCInfo info(environment_, environment_.agent);
  info.CancelTest = [] { return true; };
  info.SetTargetName(QStringLiteral("PC01"));
  info.Probe();
  EXPECT_EQ(info.Results().responds, Tristate::Yes);
  EXPECT_TRUE(info.Results().ipAddress.isEmpty());
  EXPECT_EQ(info.Results().agentStatus, kAgentUnknown);
}

// Where the agent lands on PCs with one share or another, and what it takes to get there.
TEST_F(RemotePCInfoTest, InstallationGoesThroughTheSharesThereAre) {
  ASSERT_TRUE(
      TRODavoSettings(QString(), PasswordCipher())
          .SaveAgentPort(QString::fromStdString((office_.dataFolder() / "dwAgent.ini").string())));
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* windowsFolder;  // where the agent must land; empty when nothing may be copied
    const char* error;
    std::vector<std::string> progress;
  };
  const std::vector<std::string> installed{"Copying Files", "Registering Service",
                                           "Starting Service", ""};
  const Case cases[] = {
      {"BOTH", {"--windows", "5.1"}, "WINDOWS", "", installed},
      {"CONLY", {"--windows", "5.1", "--no-admin-share"}, "WINDOWS", "", installed},
      {"WINNT", {"--windows", "5.0", "--no-admin-share"}, "WINNT", "", installed},
      {"NTFOUR", {"--windows", "4.0", "--no-admin-share"}, "WINNT", "", installed},
      {"NONE",
       {"--windows", "5.1", "--no-admin-share", "--no-drive-shares"},
       "",
       "No open Admin shares",
       {"Copying Files", ""}},
  };
  for (const auto& c : cases) {
    office_.addPC(c.name, c.options, false);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = probed(c.name);
    std::vector<std::string> progress;
    info->OnProgress = [&progress](const QString& step) { progress.push_back(text(step)); };
    const bool ok = info->InstallAgent();
    EXPECT_EQ(ok, !*c.error);
    EXPECT_EQ(text(info->Results().errorText), c.error);
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(info->Results().installedAgentVersion, QStringLiteral("5.3.2.0"));
    if (!ok) {
      EXPECT_FALSE(fs::exists(office_.root(c.name) / "C" / "WINDOWS" / "dwAgent.exe"));
      continue;
    }
    EXPECT_EQ(info->Results().agentStatus, kAgentRunning);
    const fs::path windows = office_.root(c.name) / "C" / c.windowsFolder;
    EXPECT_TRUE(fs::exists(windows / "dwAgent.exe"));
    EXPECT_TRUE(fs::exists(windows / "dwAgent.ini"));
    EXPECT_FALSE(fs::exists(windows / "dwAgent.cfg"));
    // Registered so that the PC's own service manager starts it after a power cycle.
    office_.dwsim({"power", office_.fleet(), c.name, "off"});
    office_.dwsim({"power", office_.fleet(), c.name, "on"});
    EXPECT_EQ(serviceState(c.name), ServiceState::Running);
    EXPECT_TRUE(agentGreets(text(info->Results().ipAddress)));
  }
}

TEST_F(RemotePCInfoTest, AStoppedServiceIsRecreatedAndARemovedOneIsGone) {
  const std::string address = office_.addPC("PC01", {}, true);
  stopAgent("PC01");
  auto info = probed("PC01");
  ASSERT_EQ(info->Results().agentStatus, kAgentStopped);
  ASSERT_TRUE(info->InstallAgent()) << text(info->Results().errorText);
  EXPECT_EQ(info->Results().agentStatus, kAgentRunning);
  EXPECT_TRUE(agentGreets(address));

  ASSERT_TRUE(info->UninstallAgent()) << text(info->Results().errorText);
  EXPECT_EQ(info->Results().agentStatus, kAgentNotInstalled);
  EXPECT_TRUE(eventually([&] { return !serviceState("PC01"); }));
  EXPECT_EQ(probed("PC01")->Results().agentStatus, kAgentNotInstalled);
  EXPECT_FALSE(agentGreets(address));
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// dwsim installs the build's agent on every PC as a hard link: installing the console's agent on
// one PC must replace that PC's link, never write through it into the other PCs and the build.
TEST_F(RemotePCInfoTest, ARemoteInstallReplacesALinkedAgentOnItsPCAlone) {
  test::TempDir programs;
  const fs::path build = programs.path() / "dwAgent";
  fs::copy_file(DW_AGENT_PROGRAM, build);
  fs::create_directories(programs.path() / "console");
  const fs::path shipped = programs.path() / "console" / "dwAgent.exe";
  fs::copy_file(office_.agentOfVersion({5, 3, 2, 1}), shipped);
  for (const char* pc : {"PC01", "PC02"}) {
    office_.addPC(pc, {}, true, true, build);
    ASSERT_TRUE(fs::equivalent(office_.root(pc) / "C" / "WINDOWS" / "dwAgent.exe", build));
  }
  const std::string buildBytes = contentsOf(build);

  stopAgent("PC01");
  const ConsoleEnvironment console = office_.environment(shipped.parent_path());
  TRemotePCInfo info(console, console.agent);
  info.SetTargetName(QStringLiteral("PC01"));
  info.Probe();
  ASSERT_TRUE(info.InstallAgent()) << text(info.Results().errorText);

  EXPECT_TRUE(contentsOf(office_.root("PC01") / "C" / "WINDOWS" / "dwAgent.exe") ==
              contentsOf(shipped));
  EXPECT_TRUE(fs::equivalent(office_.root("PC02") / "C" / "WINDOWS" / "dwAgent.exe", build));
  EXPECT_TRUE(contentsOf(build) == buildBytes);
}

// Answers every question as told and keeps what it was shown.
class RecordingPrompts : public UserPrompts {
 public:
  explicit RecordingPrompts(bool answer = true) : answer_(answer) {}
  bool Confirm(const QString& text) override {
    shown.push_back("?" + text.toStdString());
    return answer_;
  }
  void Information(const QString& text) override { shown.push_back("i" + text.toStdString()); }
  void Error(const QString& text) override { shown.push_back("!" + text.toStdString()); }

  std::vector<std::string> shown;

 private:
  bool answer_;
};

TEST_F(RemotePCInfoTest, TheConsolesOwnPCGetsAndLosesItsAgent) {
  // The console installed on its PC, with the agent it ships.
  const fs::path programs =
      office_.root("ADMIN") / "C" / "Program Files" / "Tollerwick" / "Dozewell";
  fs::create_directories(programs);
  fs::copy_file(DW_CONSOLE_AGENT, programs / "dwAgent.exe");
  environment_ = office_.environment(programs);
  TRemotePCInfo info(environment_, environment_.agent);
  info.SetTargetName(QStringLiteral("ADMIN"));
  ASSERT_TRUE(info.IsLocalPC());

  RecordingPrompts prompts;
  info.InstallLocalAgent(prompts);
  info.InstallLocalAgent(prompts);
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"iAgent installed OK",
                                                     "iThe agent has already been installed"}));
  EXPECT_EQ(serviceState(""), ServiceState::Running);
  info.Probe();
  EXPECT_EQ(info.Results().agentStatus, kAgentRunning);
  EXPECT_EQ(info.Results().installedAgentVersion, QStringLiteral("5.3.2.0"));

  prompts.shown.clear();
  info.UninstallLocalAgent(prompts);
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"iService uninstalled successfully."}));
  EXPECT_TRUE(eventually([&] { return !serviceState(""); }));

  // A stopped agent cannot be stopped, so it stays registered.
  info.InstallLocalAgent(prompts);
  auto manager = office_.consoleHost().serviceControl().open("", ServiceManagerAccess::All);
  ASSERT_TRUE(manager);
  // The agent refuses stops until it has seen the console's status check leave.
  ASSERT_TRUE(eventually([&] { return manager.value()->stopService("dwAgent").ok(); }));
  ASSERT_TRUE(eventually([&] { return serviceState("") == ServiceState::Stopped; }));
  prompts.shown.clear();
  info.UninstallLocalAgent(prompts);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_TRUE(prompts.shown[0].starts_with("!There was a problem stopping the service\n"))
      << prompts.shown[0];
  EXPECT_EQ(serviceState(""), ServiceState::Stopped);
}

// A console on a host that reaches no service manager (Linux) refuses installs and removals with
// its reason and leaves what it knew of the PC as it was; the probe still asks the agent.
TEST_F(RemotePCInfoTest, AHostWithoutServiceManagersRefusesAndKeepsTheRecord) {
  office_.addPC("RUNNING", {}, true);
  office_.addPC("BARE", {}, false);
  environment_.serviceManagerRefusal = QStringLiteral("no service manager from here");
  const struct {
    const char* pc;
    int status;
  } cases[] = {{"RUNNING", kAgentRunning}, {"BARE", kAgentUnknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pc);
    auto info = probed(c.pc);
    EXPECT_EQ(info->Results().responds, Tristate::Yes);
    EXPECT_EQ(info->Results().agentStatus, c.status);
    const PCProbeResults before = info->Results();
    for (const bool install : {true, false}) {
      EXPECT_FALSE(install ? info->InstallAgent() : info->UninstallAgent());
      EXPECT_EQ(info->Results().errorText, environment_.serviceManagerRefusal);
      EXPECT_EQ(info->Results().agentStatus, before.agentStatus);
      EXPECT_EQ(info->Results().installedAgentVersion, before.installedAgentVersion);
    }
  }
  EXPECT_EQ(serviceState("RUNNING"), ServiceState::Running);
  EXPECT_EQ(serviceState("BARE"), std::nullopt);

  TRemotePCInfo local(environment_, environment_.agent);
  local.SetTargetName(QStringLiteral("ADMIN"));
  RecordingPrompts prompts;
  local.InstallLocalAgent(prompts);
  local.UninstallLocalAgent(prompts);
  const std::string refused = "!" + text(NoLocalAgentText());
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{refused, refused}));
  EXPECT_EQ(serviceState(""), std::nullopt);
}

}  // namespace
}  // namespace dw
