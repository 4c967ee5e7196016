// dwctl on a simulated office: the console's PC operations from the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "DwctlFixture.h"
#include "FakeAgent.h"
#include "platform/Services.h"
#include "shared/CommandTable.h"
#include "shared/DateTime.h"
#include "store/SqlSupport.h"

namespace dw {
namespace {

using testing::DwctlTest;
using testing::Ran;

// Usage errors (no command, an unknown command or option, a wrong argument count) exit with 2,
// while a command that runs and fails exits with 1, as the unreachable PC case shows.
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
  // The help output must name each PC command and the --data option. It must also say which host
  // dwctl runs on, here the simulated console PC ADMIN.
  const Ran help = dwctl({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* command : {"probe PC", "install PC", "remove PC", "agent PC", "--data DIR",
                              "host: the simulated PC ADMIN"}) {
    EXPECT_TRUE(has(help.out, command)) << command;
  }
}

TEST_F(DwctlTest, APCGetsTheAgentAndLosesItAgain) {
  // Three PCs cover the agent's cases: installed and running, not installed, and not installed
  // with the admin and drive shares closed.
  office_.addPC("RUNNING", {}, true);
  office_.addPC("BARE", {}, false);
  office_.addPC("LOCKED", {"--no-admin-share", "--no-drive-shares"}, false);

  EXPECT_TRUE(has(dwctl({"probe", "RUNNING"}).out, "Agent:        running, version 5.3.2.0"));
  const Ran bare = dwctl({"probe", "BARE"});
  EXPECT_EQ(bare.code, 0);
  EXPECT_TRUE(has(bare.out, "Agent:        not installed")) << bare.out;
  EXPECT_TRUE(has(bare.out, "Admin$ share: yes (C:\\WINDOWS)")) << bare.out;

  // With no admin share to copy through, install is refused, and standard error holds exactly the
  // one refusal line.
  const Ran refused = dwctl({"install", "LOCKED"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "dwctl: No open Admin shares\n");

  // The install's progress steps are printed in order before the final line, which names the
  // agent's version and its running state.
  const Ran installed = dwctl({"install", "BARE"});
  EXPECT_EQ(installed.code, 0) << installed.err;
  EXPECT_TRUE(has(installed.out, "Copying Files...\nRegistering Service...\nStarting Service...\n"))
      << installed.out;
  EXPECT_TRUE(has(installed.out, "Installed the agent 5.3.2.0 on BARE: running")) << installed.out;

  const Ran agent = dwctl({"agent", "BARE"});
  EXPECT_EQ(agent.code, 0) << agent.err;
  EXPECT_TRUE(has(agent.out, "Version:       5.3.2.0")) << agent.out;
  EXPECT_TRUE(has(agent.out, "Active scheme: None")) << agent.out;

  // Removing the agent prints the stop and uninstall steps before the final line.
  const Ran removed = dwctl({"remove", "BARE"});
  EXPECT_EQ(removed.code, 0) << removed.err;
  EXPECT_TRUE(has(removed.out, "Stopping Service...\nUninstalling Service...\n")) << removed.out;
  EXPECT_TRUE(has(removed.out, "Removed the agent from BARE")) << removed.out;
}

TEST_F(DwctlTest, TheOfficeIsGivenASchemeAndChecked) {
  office_.addPC("DESK", {}, true);
  // The fourth argument of addPC leaves ASLEEP not answering, which the later check and wake steps
  // rely on.
  office_.addPC("ASLEEP", {}, true, false);
  // The suspend and wake make DESK seen awake with a known MAC address, which the later wake steps
  // need.
  office_.dwsim({"power", office_.fleet(), "DESK", "suspend"});
  office_.dwsim({"power", office_.fleet(), "DESK", "wake"});
  const auto scheme = office_.dataFolder() / "evening.ini";
  // A scheme file with one task. The add step expects "1 tasks" from it, and the check step
  // expects its name "Evening" in use on DESK.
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
  // The check of --all exits with 1 because ASLEEP does not answer, while its output still reports
  // DESK's scheme in use.
  for (const auto& step : steps) {
    const Ran ran = dwctl(step.args);
    SCOPED_TRACE(step.args.front());
    EXPECT_EQ(ran.code, step.code) << ran.err << ran.out;
    EXPECT_TRUE(has(ran.out, step.out)) << ran.out;
  }
  // A fresh dwctl lists what the previous runs stored, so each result is read back from the
  // database and not from memory.
  const Ran list = dwctl({"list"});
  EXPECT_TRUE(has(list.out, "Scheme applied")) << list.out;
  const Ran check = dwctl({"check", "ASLEEP"});
  EXPECT_TRUE(has(check.out, "ASLEEP: PC is not responding")) << check.out;
  // Another dwctl still sees the failed check.
  const Ran listed = dwctl({"list"});
  EXPECT_TRUE(has(listed.out, "Not responding since ")) << listed.out;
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

  // Each refusal exits with 1 with its message in standard error: duplicates, unknown names, a
  // --day outside 1 to 7, a check with no targets, and report dates that are malformed, reversed
  // or given to a report with no period.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } refusals[] = {
      {{"add", "DESK"}, "dwctl: the console already has a computer DESK"},
      {{"assign", "DESK", "Nightly"}, "dwctl: the console has no scheme Nightly"},
      {{"assign", "NOPC", "Evening"}, "dwctl: the console has no computer NOPC"},
      {{"assign", "DESK", "Evening", "--day", "8"}, "dwctl: --day takes 1 (Monday) to 7"},
      {{"check"}, "dwctl: name the computers to check, or --all"},
      {{"report", "hours", "--from", "2024-13-01"},
       "dwctl: --from takes a date as YYYY-MM-DD, not 2024-13-01"},
      {{"report", "hours", "--from", "2024-03-05", "--to", "2024-03-04"},
       "dwctl: --to is before --from"},
      {{"report", "schemes", "--to", "2024-03-04"},
       "dwctl: the schemes list is of today, it has no period"},
  };
  for (const auto& refusal : refusals) {
    const Ran ran = dwctl(refusal.args);
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(has(ran.err, refusal.err)) << ran.err;
  }
}

TEST_F(DwctlTest, TheConsolesOwnPCGetsItsAgentFromTheTerminal) {
  // The console installed on its PC, with the agent it ships.
  const auto programs = office_.root("ADMIN") / "C" / "Program Files" / "Dozewell";
  std::filesystem::create_directories(programs);
  std::filesystem::copy_file(DW_CONSOLE_AGENT, programs / "dwAgent.exe");
  const Ran installed = dwctl({"install", "--local", "--yes"}, programs);
  EXPECT_EQ(installed.code, 0) << installed.out;
  EXPECT_EQ(installed.out, "Agent installed OK\n");
  // A second local install is not an error; it reports that the agent is already there.
  const Ran again = dwctl({"install", "--local", "--yes"}, programs);
  EXPECT_EQ(again.out, "The agent has already been installed\n");
  const Ran removed = dwctl({"remove", "--local", "--yes"}, programs);
  EXPECT_EQ(removed.code, 0) << removed.out;
  EXPECT_EQ(removed.out, "Service uninstalled successfully.\n");
  // The service goes once its process has ended.
  for (int i = 0; i < 200; ++i) {
    // The wait polls up to 200 times at 50 ms, about 10 seconds at most. It ends as soon as the
    // service manager no longer knows dwAgent, so the next install starts from a PC without the
    // service.
    auto manager = office_.consoleHost().serviceControl().open("", ServiceManagerAccess::Connect);
    if (manager && !manager.value()->queryState("dwAgent")) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // From outside the PC's drives there is no program its service manager could start.
  const Ran outside = dwctl({"install", "--local", "--yes"});
  // With the default program folder outside the simulated drives, the install fails with exit code
  // 1 and its message in standard output.
  EXPECT_EQ(outside.code, 1);
  EXPECT_TRUE(has(outside.out, "An error occurred installing the agent.")) << outside.out;
}

TEST_F(DwctlTest, AStalledAgentCostsNoMoreThanTheTimeLimit) {
  // The fake agent greets and then never answers, holding the connection until dwctl closes it.
  testing::FakeAgent stalled([](testing::FakePeer& peer) {
    peer.greet();
    peer.waitForClose();
  });
  // Config.ini points the console at the fake agent's port with a read timeout of 1. The agent
  // command must therefore give up with the one-second message and exit with 1, not hang.
  std::ofstream(office_.dataFolder() / "Config.ini")
      << "[Settings]\nComms Port=" << stalled.port() << "\nAgent Read Timeout=1\n";
  const Ran ran = dwctl({"agent", "127.0.0.1"});
  EXPECT_EQ(ran.code, 1);
  EXPECT_TRUE(has(ran.err, "dwctl: No answer from the agent within 1 second")) << ran.err;
}

// The text after the label on its line of the output; empty when there is no such line.
std::string valueOf(const std::string& output, const std::string& label) {
  // The first occurrence of the label is used. Spaces after it are skipped, and the value runs to
  // the end of that line.
  const auto at = output.find(label);
  if (at == std::string::npos) {
    return {};
  }
  const auto from = output.find_first_not_of(' ', at + label.size());
  return output.substr(from, output.find('\n', from) - from);
}

TEST_F(DwctlTest, TheSiteKeyIsMadeInstalledAndRotatedPastAPCThatIsOff) {
  namespace fs = std::filesystem;
  // The first key show makes the key and says so. The key file must be readable and writable by
  // its owner alone.
  const Ran shown = dwctl({"key", "show"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_TRUE(has(shown.out, "(made now)")) << shown.out;
  const auto file = office_.dataFolder() / "SiteKey.ini";
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const std::string firstKey = valueOf(shown.out, "Site key:");
  EXPECT_EQ(firstKey.size(), 64u);
  // A second show must print the same key, so the key is made once and then kept.
  EXPECT_EQ(valueOf(dwctl({"key", "show"}).out, "Site key:"), firstKey) << "made once";

  // Each PC gets the agent and is added to the console, so rotation has both ON and LATE to reach.
  for (const char* pc : {"ON", "LATE"}) {
    office_.addPC(pc, {}, false);
    EXPECT_EQ(dwctl({"install", pc}).code, 0) << pc;
    EXPECT_EQ(dwctl({"add", pc}).code, 0) << pc;
  }
  const auto keyOf = [&](const char* pc) { return valueOf(dwctl({"probe", pc}).out, "Site key:"); };
  EXPECT_EQ(keyOf("ON"), "required; takes this console's key");

  // With LATE powered off, rotation reaches ON only. It exits with 1, and key show lists LATE as
  // still holding the previous key.
  office_.dwsim({"power", office_.fleet(), "LATE", "off"});
  const Ran first = dwctl({"key", "rotate"});
  EXPECT_EQ(first.code, 1) << first.out << first.err;
  EXPECT_TRUE(has(first.out, "ON: new key sent")) << first.out;
  EXPECT_TRUE(has(first.out, "LATE: not reached")) << first.out;
  EXPECT_EQ(valueOf(dwctl({"key", "show"}).out, "Rotating:"),
            "1 PCs still have the previous key (LATE)");
  EXPECT_EQ(keyOf("ON"), "required; takes this console's key");

  // Once LATE is back, it still accepts the previous key. The second rotation reaches it, ends the
  // rotation and exits with 0.
  office_.dwsim({"power", office_.fleet(), "LATE", "on"});
  EXPECT_EQ(keyOf("LATE"), "required; takes this console's previous key");
  const Ran caughtUp = dwctl({"key", "rotate"});
  EXPECT_EQ(caughtUp.code, 0) << caughtUp.out << caughtUp.err;
  EXPECT_TRUE(has(caughtUp.out, "LATE: new key sent")) << caughtUp.out;
  EXPECT_TRUE(has(caughtUp.out, "Every PC has the new key")) << caughtUp.out;
  const Ran after = dwctl({"key", "show"});
  EXPECT_FALSE(has(after.out, "Rotating:")) << after.out;
  // After rotation the key differs from the first one, and both agents' settings files hold the
  // new key.
  const std::string newKey = valueOf(after.out, "Site key:");
  EXPECT_NE(newKey, firstKey);
  for (const char* pc : {"ON", "LATE"}) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(keyOf(pc), "required; takes this console's key");
    std::ifstream in(office_.root(pc) / "C" / "WINDOWS" / "dwAgent.ini");
    const std::string settings((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(has(settings, "Site Key=" + newKey)) << settings;
  }
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

using testing::DwctlTest;
using testing::fileText;
using testing::Ran;

// Events stored straight into the console's database, as an import of the agents' logs leaves
// them.
void storeEvents(const std::filesystem::path& dataFolder,
                 const std::vector<std::tuple<std::string, int, double, double>>& events) {
  // Each tuple is a computer name, an action code, and the sleep and wake times as day numbers.
  // The computer's ID is looked up by name inside the INSERT, so a name the console lacks inserts
  // no row.
  std::vector<testing::Statement> inserts;
  for (const auto& [name, code, sleep, wake] : events) {
    // The duration is stored as the absolute difference, so an event whose wake precedes its sleep
    // still gets a positive duration. The reports then leave that event out of their sums.
    inserts.push_back({QStringLiteral("INSERT INTO PWREVENTS (COMPUTERID, ACTIONTYPE, "
                                      "SLEEPDATETIME, WAKEDATETIME, DURATION, COMPLETED) SELECT "
                                      "ID, ?, ?, ?, ?, 1 FROM COMPUTERS WHERE COMPUTER = ?"),
                       {code, timestampValue(sleep), timestampValue(wake),
                        timestampValue(std::abs(wake - sleep)), QString::fromStdString(name)}});
  }
  testing::RunOnDatabase(dataFolder, inserts);
}

TEST_F(DwctlTest, ReportsListAndExportTheSavings) {
  for (const char* pc : {"DESK", "LAB"}) {
    ASSERT_EQ(dwctl({"add", pc, "--ip", std::string("127.0.9.") + (pc[0] == 'D' ? "1" : "2")}).code,
              0);
  }
  const double monday = 45356 + 18.0 / 24;
  // DESK sleeps one day under code 1, then half a day under code 4. LAB sleeps one day under code
  // 0, and then has an event whose wake comes half a day before its sleep.
  storeEvents(office_.dataFolder(), {{"DESK", 1, monday, monday + 1},
                                     {"DESK", 4, monday + 1, monday + 1.5},
                                     {"LAB", 0, monday, monday + 1},
                                     {"LAB", 0, monday + 2, monday + 2 - 0.5}});
  std::ofstream(office_.dataFolder() / "defaults.ini")
      << "[Conversions]\nWattagePerPC=375\nCostPerKwh=0.19\nDefraCO2ConversionFactor=0.537\n";

  // DESK sums to 1 day + 12 hrs. LAB's reversed event is the one action left out, so LAB totals 1
  // day.
  const Ran hours = dwctl({"report", "hours"});
  EXPECT_EQ(hours.code, 0) << hours.err;
  EXPECT_TRUE(has(hours.out, "DESK      127.0.9.1   1 day 12 hrs")) << hours.out;
  EXPECT_TRUE(has(hours.out, "1 action left out of the sums")) << hours.out;
  // The day after: DESK's half-day nap alone.
  const Ran day = dwctl({"report", "hours", "--from", "2024-03-06", "--to", "2024-03-06"});
  EXPECT_EQ(day.code, 0) << day.err;
  EXPECT_TRUE(has(day.out, "12 hrs")) << day.out;
  EXPECT_FALSE(has(day.out, "LAB")) << day.out;
  EXPECT_FALSE(has(day.out, "1 day")) << day.out;
  // At 375 W, one day is 9 kWh, which is 4.83 kg at 0.537 kg per kWh. The two counted days
  // together give 9.67 kg.
  const Ran carbon = dwctl({"report", "carbon", "--power-tasks"});
  EXPECT_TRUE(has(carbon.out, "Carbon Emissions Reduced by Power Tasks Report")) << carbon.out;
  EXPECT_TRUE(has(carbon.out, "4.83 kgCO2")) << carbon.out;
  EXPECT_TRUE(has(carbon.out, "9.67 kgCO2")) << carbon.out;
  const Ran schemes = dwctl({"report", "schemes"});
  EXPECT_TRUE(has(schemes.out, "DESK      None    None")) << schemes.out;

  const auto csv = office_.dataFolder() / "hours.csv";
  ASSERT_EQ(dwctl({"report", "hours", "--power-tasks", "--csv", csv.string()}).code, 0);
  // With --power-tasks, DESK's code 4 half day drops out, so both PCs show 1 day and the total is
  // 2 days. The CSV keeps \r\n line ends and states the left-out action in a line of its own.
  EXPECT_EQ(
      fileText(csv),
      "Total hours saved via forced overrride\r\n"
      "Computer,IP Address,Total Time\r\n"
      "DESK,127.0.9.1,1 day\r\n"
      "LAB,127.0.9.2,1 day\r\n"
      "1 action left out of the sums: its wake lies before its sleep (a PC clock set back).\r\n"
      "Running total:,Computer: 2,,Total Time: 2 days\r\n");
  const auto txt = office_.dataFolder() / "pcs.txt";
  ASSERT_EQ(dwctl({"report", "pcs", "--text", txt.string()}).code, 0);
  EXPECT_TRUE(has(fileText(txt), "\"DESK\"\t\"127.0.9.1\"\r\n")) << fileText(txt);

  // Each refusal exits with 1: the formats have no schemes report, only one output file is
  // allowed, --power-tasks and --group are limited to certain reports, a group must exist, and
  // --pdf is refused because no writePdf is given in the options.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } refusals[] = {
      {{"report", "schemes", "--csv", "x.csv"}, "the schemes list has no printed report"},
      {{"report", "hours", "--csv", "x", "--text", "y"}, "one of --csv, --text and --pdf"},
      {{"report", "pcs", "--power-tasks"}, "--power-tasks is for hours, cost and carbon"},
      {{"report", "watts"}, "report hours|cost|carbon|pcs|schemes|awake, not watts"},
      {{"report", "awake", "--power-tasks"}, "--power-tasks is for hours, cost and carbon"},
      {{"report", "hours", "--group", "Sales"}, "--group is for awake"},
      {{"report", "awake", "--group", "Nowhere"}, "the console has no group Nowhere"},
      {{"report", "hours", "--pdf", "x.pdf"}, "this dwctl cannot print PDF files"},
  };
  for (const auto& refusal : refusals) {
    const Ran ran = dwctl(refusal.args);
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(has(ran.err, refusal.err)) << ran.err;
  }
}

}  // namespace
// The agent's awake minutes reach the console with each check, once, and the report names what
// kept the PC on with its time and money.
TEST_F(DwctlTest, WhatKeptAPCAwakeIsImportedOnceAndRankedInMoney) {
  office_.addPC("DESK", {}, true);
  std::ofstream(office_.dataFolder() / "defaults.ini")
      << "[Conversions]\nWattagePerPC=1000\nCostPerKwh=1\nDefraCO2ConversionFactor=0.5\n";
  // As the agent keeps them: 90 minutes held by a program, then 30 with a remote session too.
  const double evening = 46370.75;
  // Times are day numbers, so one minute is 1/1440 of a day. The two lines hold 90 and 30 minutes.
  const double minute = 1.0 / 1440;
  const auto line = [](double start, double end, const std::string& causes) {
    return dateTimeToText(start) + "\t" + dateTimeToText(end) + "\t" + causes + "\r\n";
  };
  // The awake file is written where the agent keeps it on the simulated PC. Each line holds a
  // start, an end and tab-separated causes.
  std::ofstream(office_.root("DESK") / "C" / "WINDOWS" / "DWAwake.dat")
      << line(evening, evening + 90 * minute, "program Updater.exe")
      << line(evening + 90 * minute, evening + 120 * minute, "program Updater.exe\tremote carol");
  // Two checks in a row still give a 2 hour total for Updater.exe, so the second check imports
  // nothing again. The remote session counts its 30 minutes alone: 0.5 kWh, 0.50 in cost and 0.25
  // kg of CO2.
  runSteps({
      {{"add", "DESK"}, 0, "Added DESK"},
      {{"check", "DESK"}, 0, "DESK"},
      {{"check", "DESK"}, 0, "DESK"},
      // 2 hours at 1 kW and 1 a kWh: 2 kWh, 2.00 and 1 kg of CO2.
      {{"report", "awake"},
       0,
       "Updater.exe              2 hrs        2.00  2.00  1.00 kgCO2  DESK"},
      {{"report", "awake"},
       0,
       "Remote session of carol  30 mins      0.50  0.50  0.25 kgCO2  DESK  Log off idle sessions"},
      {{"report", "awake"}, 0, "Running total: 1 computers, 2 hrs"},
  });
  // The CSV export carries the same cost and CO2 figures as the printed report, and ends its row
  // with the PCs involved and their count.
  const auto csv = office_.dataFolder() / "awake.csv";
  ASSERT_EQ(dwctl({"report", "awake", "--csv", csv.string()}).code, 0);
  EXPECT_TRUE(has(fileText(csv), "Updater.exe,2 hrs,2.00,")) << fileText(csv);
  EXPECT_TRUE(has(fileText(csv), "1.00 kgCO2,")) << fileText(csv);
  EXPECT_TRUE(has(fileText(csv), "PCs (1): DESK\r\n")) << fileText(csv);
  // A period starting after the recorded evening leaves Updater.exe out of the report.
  const Ran other = dwctl({"report", "awake", "--from", "2026-12-16"});
  EXPECT_FALSE(has(other.out, "Updater.exe")) << other.out;
  // Narrowed to a group: only its PCs count.
  runSteps({
      {{"group", "add", "Sales"}, 0, "Added group Sales"},
      {{"report", "awake", "--group", "Sales"}, 0, "Running total: 0 computers", "Updater.exe"},
      {{"group", "move", "Sales", "DESK"}, 0, ""},
      {{"report", "awake", "--group", "Sales"}, 0, "Updater.exe"},
      {{"report", "awake", "--group", "Ungrouped Computers"},
       0,
       "Running total: 0 computers",
       "Updater.exe"},
  });
}

}  // namespace dw
