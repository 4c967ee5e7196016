// The real agent on a fresh simulated PC given a week of schemes as raw protocol bytes; the
// registry is read back as an outside client would, through `dwsim reg`, and compared with the
// bytes the power scheme record makes of the week.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "AgentPcFixture.h"
#include "PowerTestSupport.h"
#include "ProgramRun.h"
#include "RawClient.h"
#include "platform/Registry.h"
#include "platform/TextCase.h"
#include "shared/IniFile.h"
#include "shared/uPowerSchemes.h"
#include "sim/Fleet.h"
#include "sim/SimHost.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSystemSid = "S-1-5-18";
constexpr std::string_view kUserPowerCfg = "Control Panel\\PowerCfg";
constexpr std::string_view kMachinePolicies =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\PowerPolicies";

// A quoted text of the dump, with its \\ and \" escapes undone; the rest follows it.
std::optional<std::string> unquote(std::string_view& rest) {
  if (!rest.starts_with('"')) {
    return std::nullopt;
  }
  std::string text;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] == '"') {
      rest.remove_prefix(i + 1);
      return text;
    }
    if (rest[i] == '\\' && i + 1 < rest.size()) {
      ++i;
    }
    text += rest[i];
  }
  return std::nullopt;
}

std::optional<std::uint32_t> hexNumber(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value, 16);
  return error == std::errc() && end == digits.end() ? std::optional(value) : std::nullopt;
}

// A value as the dump shows it: "text", dword:0000012c or hex:01,ff,...
std::optional<RegValue> parseValue(std::string_view text) {
  if (auto quoted = unquote(text); quoted && text.empty()) {
    return RegValue::string(*quoted);
  }
  if (text.starts_with("dword:") && text.size() == 14) {
    const auto value = hexNumber(text.substr(6));
    return value ? std::optional(RegValue::dwordValue(*value)) : std::nullopt;
  }
  if (!text.starts_with("hex:")) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  for (text.remove_prefix(4); !text.empty();) {
    const auto byte = hexNumber(text.substr(0, 2));
    if (!byte || *byte > 0xFF || (text.size() > 2 && text[2] != ',')) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    text.remove_prefix(std::min<std::size_t>(text.size(), 3));
  }
  return RegValue::binaryValue(std::move(bytes));
}

// The keys of a `dwsim reg` dump (in lower case) with their values.
using Dump = std::map<std::string, std::map<std::string, RegValue>>;

Dump parseDump(const std::string& text) {
  Dump dump;
  std::string key;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      key = toLower(line.substr(1, line.size() - 2));
      dump[key];
      continue;
    }
    std::string_view rest = line;
    const auto name = unquote(rest);
    const auto value = name && rest.starts_with('=') ? parseValue(rest.substr(1)) : std::nullopt;
    if (key.empty() || !value) {
      ADD_FAILURE() << "unreadable line of the dump: " << line;
      continue;
    }
    dump[key][*name] = *value;
  }
  return dump;
}

// The power schemes of one identity, or the machine parts of all of them, as dumped.
struct Schemes {
  Dump dump;
  std::string policies;  // the shown path of the key above the schemes' index keys

  [[nodiscard]] std::optional<RegValue> value(std::uint32_t index, const std::string& name) const {
    const auto key = dump.find(toLower(policies + "\\" + std::to_string(index)));
    if (key == dump.end() || !key->second.contains(name)) {
      return std::nullopt;
    }
    return key->second.at(name);
  }
  [[nodiscard]] std::vector<std::uint32_t> indexes() const {
    std::vector<std::uint32_t> found;
    const auto prefix = toLower(policies + "\\");
    for (const auto& [key, values] : dump) {
      std::uint32_t index = 0;
      const auto digits = std::string_view(key).substr(std::min(key.size(), prefix.size()));
      const auto [end, error] = std::from_chars(digits.begin(), digits.end(), index);
      if (key.starts_with(prefix) && error == std::errc() && end == digits.end()) {
        found.push_back(index);
      }
    }
    return found;
  }
  [[nodiscard]] std::optional<std::uint32_t> indexOf(const std::string& name) const {
    for (const auto index : indexes()) {
      if (value(index, "Name") == RegValue::string(name)) {
        return index;
      }
    }
    return std::nullopt;
  }
  // CurrentPowerPolicy, in the key above the schemes.
  [[nodiscard]] std::optional<RegValue> active() const {
    const auto key = dump.find(toLower(policies.substr(0, policies.rfind('\\'))));
    if (key == dump.end() || !key->second.contains("CurrentPowerPolicy")) {
      return std::nullopt;
    }
    return key->second.at("CurrentPowerPolicy");
  }
  [[nodiscard]] std::uint32_t activeIndex() const {
    const auto text = active().value_or(RegValue{}).text;
    return static_cast<std::uint32_t>(std::stoul(text.empty() ? "0" : text));
  }
};

template <std::size_t N>
RegValue binary(const std::array<std::uint8_t, N>& bytes) {
  return RegValue::binaryValue({bytes.begin(), bytes.end()});
}

// The active policy a record reads the week's settings over.
class GivenPolicy : public ActivePolicySource {
 public:
  explicit GivenPolicy(PowerPolicy policy) : policy_(policy) {}
  std::optional<PowerPolicy> readActivePolicy() override { return policy_; }

 private:
  PowerPolicy policy_;
};

// A week with the case's scheme today and another one on every other day.
std::vector<std::string> weekWith(int today, const std::string& name) {
  IniFile ini;
  for (int day = 1; day <= 7; ++day) {
    TPowerScheme scheme;
    scheme.SetName(day == today ? name : "Other Day");
    scheme.SetDescription(day == today ? name + " for the office" : "Not today");
    scheme.SetVideoTimeoutAC(day == today ? 1234 : 60);
    scheme.SetSpinDownTimeoutAC(1800);
    scheme.SetIdleTimeoutAC(600);
    scheme.SetIdleActionAC(PowerActionSleep);
    scheme.SetHibernateTimeoutAC(3600);
    scheme.SaveToIniSection(ini, std::to_string(day));
  }
  return ini.lines();
}

// CONFIGSCHEME as the console sends it: the command, two ignored lines, then the week as a
// block of lines under a 32-bit big-endian count.
std::string configScheme(const std::vector<std::string>& week) {
  std::string bytes = "CONFIGSCHEME\r\nAll\r\nAll Schemes\r\n";
  const auto count = static_cast<std::uint32_t>(week.size());
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes += static_cast<char>((count >> shift) & 0xFF);
  }
  for (const auto& line : week) {
    bytes += line + "\r\n";
  }
  return bytes;
}

struct Case {
  const char* label;
  const char* user;  // logged on; empty for nobody
  const char* name;  // today's scheme; "Presentation" is one of every fresh PC's schemes
};

// Names the row in the test's name rather than its bytes.
void PrintTo(const Case& row, std::ostream* out) {
  *out << row.label;
}

// alice may write power schemes; bob may not, so his are written straight into the registry.
const Case kCases[] = {
    {"WriterNewName", "alice", "Office Day"},
    {"NonWriterNewName", "bob", "Office Day"},
    {"NobodyNewName", "", "Office Day"},
    {"WriterExistingName", "alice", "Presentation"},
    {"NonWriterExistingName", "bob", "Presentation"},
    {"NobodyExistingName", "", "Presentation"},
};

// A fresh PC of its own fleet at noon (far from a change of day), with the agent running and
// logging, and the case's user logged on.
class AgentProcessSchemesTest : public testing::AgentPcFixture<
                                    ::testing::TestWithParam<std::tuple<Case, testing::AgentRun>>> {
 protected:
  void SetUp() override {
    createPc({"--windows", "5.1", "--user", "alice", "--limited-user", "bob"});
    dwsim({"clock", fleet(), "PC", "12:00"});
    writeFile(root() / "C" / "WINDOWS" / "dwAgent.INI",
              readFile(root() / "C" / "WINDOWS" / "dwAgent.INI") + "Debug=1\r\n");
    powerOn(std::get<testing::AgentRun>(GetParam()));
    if (loggedOn()) {
      dwsim({"logon", fleet(), "PC", row().user});
    }
  }
  [[nodiscard]] const Case& row() const { return std::get<Case>(GetParam()); }
  [[nodiscard]] bool loggedOn() const { return *row().user != '\0'; }
  Schemes userSchemes() {
    return {parseDump(dwsim({"reg", fleet(), "PC", "HKCU\\" + std::string(kUserPowerCfg)})),
            "HKEY_CURRENT_USER\\" + std::string(kUserPowerCfg) + "\\PowerPolicies"};
  }
  // The service account's schemes: the machine's own view.
  Schemes systemSchemes() {
    const auto key = std::string(kSystemSid) + "\\" + std::string(kUserPowerCfg);
    return {parseDump(dwsim({"reg", fleet(), "PC", "HKU\\" + key})),
            "HKEY_USERS\\" + key + "\\PowerPolicies"};
  }
  Schemes machineParts() {
    return {parseDump(dwsim({"reg", fleet(), "PC", "HKLM\\" + std::string(kMachinePolicies)})),
            "HKEY_LOCAL_MACHINE\\" + std::string(kMachinePolicies)};
  }

  // The machine's day of the week by its own clock, 1 = Monday ... 7 = Sunday.
  int today() {
    const auto machine = sim::Fleet::open(folder_.path()).value().findByName("PC");
    const auto now = sim::makeSimClock(*machine)->localTime();
    return now.dayOfWeek == 0 ? 7 : now.dayOfWeek;
  }

  // The agent's debug log, found under the machine's drive C.
  std::string agentLog() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root() / "C", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == "dwAgent.log") {
        std::ifstream in(it->path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
      }
    }
    return {};
  }
  // Waits until the log holds the line (bounded).
  bool logShows(const std::string& line) {
    return testing::eventually([&] { return agentLog().find(line) != std::string::npos; });
  }
};

TEST_P(AgentProcessSchemesTest, WeekLandsInTheRegistryOfTheUserAndTheMachine) {
  const auto& param = row();
  const std::string name = param.name;
  const bool existing = name == "Presentation";
  // The agent has applied the (still missing) week at start-up. Its logon sensor first looks
  // for the user 30 s after start-up; the week below is sent and read back long before that, so
  // it is applied once, by CONFIGSCHEME, for the user who is logged on.
  ASSERT_TRUE(logShows("Service entering run mode")) << agentLog();
  const auto systemBefore = systemSchemes();
  const auto machineBefore = machineParts();
  const auto userBefore = loggedOn() ? userSchemes() : systemBefore;
  ASSERT_EQ(systemBefore.indexOf("Other Day"), std::nullopt);
  ASSERT_EQ(systemBefore.indexOf(name).has_value(), existing);
  ASSERT_EQ(userBefore.indexOf(name).has_value(), existing);

  // On a fresh PC every identity starts on the same default scheme; today's scheme is the week's
  // settings read over it.
  const auto active = systemBefore.activeIndex();
  ASSERT_EQ(userBefore.activeIndex(), active);
  ASSERT_TRUE(systemBefore.value(active, "Policies") && machineBefore.value(active, "Policies"));
  ASSERT_EQ(userBefore.value(active, "Policies"), systemBefore.value(active, "Policies"));
  const auto base = PowerPolicy{
      .user = UserPowerPolicy::fromBytes(systemBefore.value(active, "Policies")->binary).value(),
      .mach =
          MachinePowerPolicy::fromBytes(machineBefore.value(active, "Policies")->binary).value()};
  const auto week = weekWith(today(), name);
  TPowerScheme ours;
  GivenPolicy over(base);
  ours.LoadDayFromWeek(week, today(), over);
  ASSERT_EQ(ours.Name(), name);

  const auto client = greeted();
  ASSERT_TRUE(client->send(configScheme(week)));
  EXPECT_EQ(client->bytes(4), "OK\r\n");

  // Ours keeps a scheme of its name where there is one, else it comes one above the highest index.
  const auto indexIn = [&](const Schemes& before) {
    const auto indexes = before.indexes();
    return before.indexOf(name).value_or(*std::ranges::max_element(indexes) + 1);
  };
  const auto system = systemSchemes();
  const auto machine = machineParts();
  const auto n = indexIn(systemBefore);
  ASSERT_TRUE(system.value(n, "Policies") && machine.value(n, "Policies"));
  EXPECT_EQ(system.value(n, "Name"), RegValue::string(ours.Name()));
  EXPECT_EQ(system.value(n, "Description"), RegValue::string(ours.Description()));
  EXPECT_EQ(system.value(n, "Policies"), binary(ours.Policy().user.toBytes()));
  EXPECT_EQ(system.active(), RegValue::string(std::to_string(n)));
  EXPECT_EQ(machine.value(n, "Policies"), binary(ours.Policy().mach.toBytes()));
  EXPECT_EQ(system.indexOf("Other Day"), std::nullopt);
  if (!loggedOn()) {
    EXPECT_EQ(machine.value(active, "Policies"), machineBefore.value(active, "Policies"));
  } else {
    // The user's active index stays; ours moved into that slot and the slot's old content into
    // ours. The machine parts belong to the indexes: ours keeps its own.
    const auto user = userSchemes();
    const auto u = indexIn(userBefore);
    EXPECT_EQ(user.active(), userBefore.active());
    EXPECT_EQ(user.value(active, "Name"), RegValue::string(ours.Name()));
    EXPECT_EQ(user.value(active, "Description"), RegValue::string(ours.Description()));
    EXPECT_EQ(user.value(active, "Policies"), binary(ours.Policy().user.toBytes()));
    EXPECT_EQ(machine.value(active, "Policies"), binary(ours.Policy().mach.toBytes()));
    for (const char* value : {"Name", "Description", "Policies"}) {
      EXPECT_EQ(user.value(u, value), userBefore.value(active, value)) << value;
    }
    EXPECT_EQ(machine.value(u, "Policies"), binary(ours.Policy().mach.toBytes()));
    for (const auto index : userBefore.indexes()) {
      if (index != active && index != u) {
        EXPECT_EQ(user.value(index, "Policies"), userBefore.value(index, "Policies")) << index;
        EXPECT_EQ(user.value(index, "Name"), userBefore.value(index, "Name")) << index;
      }
    }
    EXPECT_EQ(user.indexes().size(), userBefore.indexes().size() + (existing ? 0 : 1));
    // bob's schemes went straight into the registry; alice's through the power profile.
    EXPECT_EQ(agentLog().find("Force Installing scheme") != std::string::npos,
              std::string(param.user) == "bob");
  }

  // The replies, byte for byte.
  ASSERT_TRUE(client->send("GETACTIVESCHEME\r\n"));
  const std::string activeReply = ours.Name() + "\r\n" + ours.Description() + "\r\n";
  EXPECT_EQ(client->bytes(activeReply.size()), activeReply);

  // The machine's scheme of that name, as the registry now holds it, in its INI form.
  TPowerScheme windows;
  windows.SetName(ours.Name());
  windows.SetDescription(ours.Description());
  windows.SetIndex(n);
  windows.SetPolicy(
      {.user = UserPowerPolicy::fromBytes(system.value(n, "Policies")->binary).value(),
       .mach = MachinePowerPolicy::fromBytes(machine.value(n, "Policies")->binary).value()});
  IniFile settings;
  windows.SaveToIniSection(settings, "General");
  ASSERT_TRUE(client->send("GetSchemeSettings\r\n" + name + "\r\n"));
  const std::string settingsReply = "OK\r\nOK\r\n" + settings.text();
  EXPECT_EQ(client->bytes(settingsReply.size()), settingsReply);
  ASSERT_TRUE(client->send("GetSchemeSettings\r\n" + toLower(name) + "\r\n"));
  EXPECT_EQ(client->bytes(11), "Not Found\r\n");
  ASSERT_TRUE(client->send("TEST\r\n"));
  EXPECT_EQ(client->bytes(9), "Test OK\r\n");
}

INSTANTIATE_TEST_SUITE_P(AgentProcessSchemes, AgentProcessSchemesTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(testing::kAgentRuns)),
                         [](const auto& info) {
                           return std::string(std::get<Case>(info.param).label) +
                                  ::testing::PrintToString(std::get<testing::AgentRun>(info.param));
                         });

}  // namespace
}  // namespace dw
