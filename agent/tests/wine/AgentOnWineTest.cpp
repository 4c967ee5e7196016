// The installed agent on a Windows PC, as Wine runs it: registered by its own switches or by its
// MSI, started and stopped by the service control manager, answering the console's commands on
// the loopback address. Run by scripts/wine-e2e, which gives it network namespaces of its own
// with one adapter of a known MAC (DW_EXPECTED_MAC), and the paths of dwAgent.exe and
// dwAgent.msi (DW_AGENT_EXE, DW_AGENT_MSI) in the Linux form Wine shows as drive Z:.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CommandTable.h"
#include "RawClient.h"
#include "shared/IniFile.h"
#include "shared/uPowerSchemes.h"
#include "win32/Win32Host.h"

namespace dw {
namespace {

constexpr std::uint16_t kPort = 5960;
constexpr std::uint16_t kMsiPort = 5961;
constexpr auto kPatience = std::chrono::seconds(60);

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// A Linux path as Wine's drive Z: shows it.
std::string windowsPath(const std::string& linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (auto& c : path) {
    c = c == '/' ? '\\' : c;
  }
  return path;
}

class AgentOnWineTest : public ::testing::Test {
 protected:
  // Runs a program to its end and gives its exit code.
  std::uint32_t run(const std::string& program, const std::string& arguments) {
    auto process = host_.processes().start({program, arguments, false, nullptr});
    EXPECT_TRUE(process.ok()) << program << ": " << errorText(process.error());
    if (!process) {
      return 0xFFFFFFFF;
    }
    return process.value()->wait().valueOr(0xFFFFFFFF);
  }

  std::string systemProgram(const char* name) {
    return host_.files().systemDirectory() + "\\" + name;
  }

  Result<ServiceState> state() {
    auto manager = host_.serviceControl().open("", ServiceManagerAccess::Connect);
    if (!manager) {
      return manager.error();
    }
    return manager.value()->queryState("dwAgent");
  }

  // Waits, bounded, until the service is in the state (or gone, for nothing).
  bool becomes(std::optional<ServiceState> wanted) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      const auto now = state();
      if (wanted ? now.ok() && now.value() == *wanted
                 : !now.ok() && now.error().code == errc::ServiceDoesNotExist) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  // A connection that has read the agent's three greeting lines.
  std::unique_ptr<RawClient> greeted(std::uint16_t port,
                                     std::vector<std::string>* greeting = nullptr) {
    auto client = std::make_unique<RawClient>();
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!client->connect("127.0.0.1", port) && std::chrono::steady_clock::now() < end) {
      client = std::make_unique<RawClient>();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const auto lines = client->lines(3);
    if (greeting != nullptr) {
      *greeting = lines;
    }
    EXPECT_EQ(lines.size(), 3u);
    return client;
  }

  win32::Win32Host host_;
  std::filesystem::path folder_ = "C:\\Dozewell";
};

// A week of schemes as the console sends it: every day a scheme of its own.
std::vector<std::string> week() {
  IniFile ini;
  for (int day = 1; day <= 7; ++day) {
    TPowerScheme scheme;
    scheme.SetName("Office day " + std::to_string(day));
    scheme.SetDescription("Screens off after 10 minutes, standby after 30");
    scheme.SetVideoTimeoutAC(600);
    scheme.SetSpinDownTimeoutAC(1200);
    scheme.SetStandbyHibernateAC(1800, 0);
    scheme.SetStandbyHibernateDC(900, 3600);
    scheme.SaveToIniSection(ini, std::to_string(day));
  }
  return ini.lines();
}

TEST_F(AgentOnWineTest, SwitchesRegisterTheServiceThatAnswersTheConsoleUntilNetStop) {
  std::filesystem::create_directories(folder_);
  const auto program = (folder_ / "dwAgent.exe").string();
  std::filesystem::copy_file(windowsPath(environment("DW_AGENT_EXE")), program,
                             std::filesystem::copy_options::overwrite_existing);

  ASSERT_EQ(run(program, "/INSTALL"), 0u);
  ASSERT_TRUE(becomes(ServiceState::Stopped));
  ASSERT_EQ(run(systemProgram("net.exe"), "start dwAgent"), 0u);
  ASSERT_TRUE(becomes(ServiceState::Running));

  std::vector<std::string> greeting;
  auto client = greeted(kPort, &greeting);
  ASSERT_EQ(greeting.size(), 3u);
  EXPECT_EQ(greeting[1], "Version: 5.3.2.0")
      << "the version comes from the program's version resource";
  client->sendLine("VER");
  EXPECT_EQ(client->line(), "5.3.2.0");
  // Every command of the table (no AUTH: the site has no key).
  client->sendLine("Supports");
  EXPECT_EQ(client->lines(kCommandTable.size()).size(), kCommandTable.size());
  client->sendLine("GETMAC");
  EXPECT_EQ(client->line(), environment("DW_EXPECTED_MAC"));

  // The week and its activation: Wine keeps no power plans, so the activation either works or
  // names the Windows call that failed; the agent stays up either way.
  std::string request = "CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n";
  AppendLineBlock(request, week());
  client->send(request);
  EXPECT_EQ(client->line(), "OK");
  client->sendLine("ACTIVATESCHEME");
  client->sendLine("All");
  const auto activated = client->line().value_or("");
  EXPECT_TRUE(activated == "OK" || activated == "Not found" ||
              activated.find("Power") != std::string::npos)
      << activated;
  client->sendLine("GETACTIVESCHEME");
  const auto today = client->lines(2);
  ASSERT_EQ(today.size(), 2u);
  EXPECT_EQ(today[0].rfind("Office day ", 0), 0u) << today[0];
  client->sendLine("EVENTS");
  client->sendLine("0");
  const auto events = client->line().value_or("");
  EXPECT_TRUE(events == "OK" || events == "NONE") << events;
  client->sendLine("BYE");

  auto again = greeted(kPort);
  again->sendLine("VER");
  EXPECT_EQ(again->line(), "5.3.2.0") << "the agent is still up after the week";
  again.reset();
  client.reset();

  EXPECT_EQ(run(systemProgram("net.exe"), "stop dwAgent"), 0u);
  EXPECT_TRUE(becomes(ServiceState::Stopped));
  EXPECT_EQ(run(program, "/UNINSTALL"), 0u);
  EXPECT_TRUE(becomes(std::nullopt));
}

TEST_F(AgentOnWineTest, TheMsiInstallsAServiceThatGreetsOnItsPortAndRemovesIt) {
  const auto msi = windowsPath(environment("DW_AGENT_MSI"));
  const auto installed = std::filesystem::path("C:\\Program Files\\Dozewell");
  ASSERT_EQ(
      run(systemProgram("msiexec.exe"), "/i \"" + msi + "\" /qn PORT=" + std::to_string(kMsiPort)),
      0u);
  ASSERT_TRUE(becomes(ServiceState::Running));
  std::vector<std::string> greeting;
  auto client = greeted(kMsiPort, &greeting);
  ASSERT_EQ(greeting.size(), 3u);
  client->sendLine("BYE");
  client.reset();
  EXPECT_TRUE(std::filesystem::exists(installed / "dwAgent.INI"));

  EXPECT_EQ(run(systemProgram("msiexec.exe"), "/x \"" + msi + "\" /qn"), 0u);
  EXPECT_TRUE(becomes(std::nullopt));
  EXPECT_FALSE(std::filesystem::exists(installed / "dwAgent.exe"));
  EXPECT_FALSE(std::filesystem::exists(installed / "dwAgent.INI"));
}

TEST_F(AgentOnWineTest, AnMsiGivenABadSiteKeyInstallsNothing) {
  const auto msi = windowsPath(environment("DW_AGENT_MSI"));
  EXPECT_NE(run(systemProgram("msiexec.exe"), "/i \"" + msi + "\" /qn SITEKEY=0123"), 0u);
  const auto now = state();
  ASSERT_FALSE(now.ok());
  EXPECT_EQ(now.error().code, errc::ServiceDoesNotExist);
}

}  // namespace
}  // namespace dw
