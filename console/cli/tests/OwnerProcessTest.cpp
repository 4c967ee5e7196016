// Console processes on one database: the process that has the database carries out the dwctl
// commands of the others, and the window and serve hand it over instead of running side by side.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "SimOffice.h"
#include "sim/Machine.h"

namespace dw {
namespace {

using testing::SimOffice;

// The limit, 120000 ms or two minutes, for each dwctl run, each waitForLine, each polling loop and
// each wait for a program to finish.
constexpr int kWaitMs = 120000;

// Each program is started by process() with --data set to the SimOffice data folder and
// DOZEWELL_MACHINE set to the simulated ADMIN machine's root. Programs that run beside a test are
// kept in started_, so TearDown can end them.
class OwnerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before any program starts, so every program reads Networked=1 from the data folder.
    std::ofstream(office_.dataFolder() / "Config.ini") << "[Settings]\nNetworked=1\n";
    // Early.ini and Late.ini differ only in their name. The test tells which scheme is active by
    // name alone, and dwctl finds them by bare file name because the working directory is the data
    // folder.
    for (const char* name : {"Early", "Late"}) {
      std::ofstream(office_.dataFolder() / (std::string(name) + ".ini"))
          << "[" << name << "]\nName=" << name << "\nDesc=Screens off\nVideoTimeoutAC=300\n";
    }
  }
  void TearDown() override {
    // Kills only the programs still running and waits for each to end, so none outlives its test.
    for (auto& process : started_) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished();
      }
    }
  }

  struct Ran {
    int code;
    std::string out;
    std::string err;
  };

  // Returns without waiting for the start. The arguments become "--data FOLDER" followed by args,
  // because the two prepends run in reverse order. The offscreen Qt platform lets the window
  // program run with no display.
  std::unique_ptr<QProcess> process(const char* program, QStringList args) {
    auto started = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DOZEWELL_MACHINE"),
                       QString::fromStdString(office_.root("ADMIN").string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    started->setProcessEnvironment(environment);
    started->setWorkingDirectory(QString::fromStdString(office_.dataFolder().string()));
    args.prepend(QString::fromStdString(office_.dataFolder().string()));
    args.prepend(QStringLiteral("--data"));
    started->start(QString::fromLatin1(program), args);
    return started;
  }
  // A program that runs beside the test, ended at the end of the test at the latest.
  QProcess& start(const char* program, const QStringList& args) {
    // Kept before waitForStarted, so a program that fails to start is still handled by TearDown.
    started_.push_back(process(program, args));
    EXPECT_TRUE(started_.back()->waitForStarted());
    return *started_.back();
  }
  Ran dwctl(const QStringList& args, const QByteArray& input = {}) {
    auto ran = process(DW_DWCTL_PROGRAM, args);
    // Closing the write channel after the input lets a command that reads standard input, such as
    // domain-password, see the end instead of waiting. On a timeout, the failure names the
    // command, and the codes and output read so far are still returned.
    ran->write(input);
    ran->closeWriteChannel();
    EXPECT_TRUE(ran->waitForFinished(kWaitMs)) << args.join(' ').toStdString();
    return {ran->exitCode(), ran->readAllStandardOutput().toStdString(),
            ran->readAllStandardError().toStdString()};
  }
  // Reads the program's output until a line holding the text has come; false when it ended or
  // took too long. What was read is kept in output.
  static bool waitForLine(QProcess& program, const std::string& text, std::string& output) {
    QElapsedTimer timer;
    timer.start();
    // output can already hold text from an earlier call, as with served, so that text counts at
    // once. The loop stops when time runs out or when the program has ended with nothing left to
    // read. Waiting at most 1000 ms per read keeps the timer checked at least once a second.
    while (output.find(text) == std::string::npos) {
      if (timer.elapsed() > kWaitMs ||
          (program.state() == QProcess::NotRunning && program.bytesAvailable() == 0)) {
        return false;
      }
      program.waitForReadyRead(1000);
      output += program.readAllStandardOutput().toStdString();
    }
    return true;
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  std::string activeScheme(const char* pc) {
    const std::string out = dwctl({QStringLiteral("agent"), QString::fromLatin1(pc)}).out;
    const auto at = out.find("Active scheme: ");
    // Takes the text after the 15-character "Active scheme: " up to the line's end. "Active
    // scheme: Early\n" gives "Early", and output without that label gives an empty string.
    return at == std::string::npos ? std::string()
                                   : out.substr(at + 15, out.find('\n', at) - at - 15);
  }

  SimOffice office_;
  std::vector<std::unique_ptr<QProcess>> started_;
};

// DESK is added, given Early and assigned before serve starts. Serve then applies Early in its
// first pass, and the later commands run while serve holds the database.
TEST_F(OwnerProcessTest, CommandsBesideServeAreCarriedOutByServeAndReachThePCsInAPass) {
  office_.addPC("DESK", {}, true);
  for (const QStringList& args :
       {QStringList{"add", "DESK"}, QStringList{"scheme", "add", "Early.ini"},
        QStringList{"assign", "DESK", "Early"}}) {
    const Ran ran = dwctl(args);
    ASSERT_EQ(ran.code, 0) << ran.err;
  }
  QProcess& serve = start(DW_DWCTL_PROGRAM, {QStringLiteral("serve")});
  std::string served;
  ASSERT_TRUE(waitForLine(serve, "DESK is now: Scheme applied", served)) << served;
  EXPECT_EQ(activeScheme("DESK"), "Early");

  // Each carried out by serve on its own records: a file named from this process's folder, a
  // line of input, the exit code and the error lines.
  const struct {
    QStringList args;
    QByteArray input;
    // An empty out or err passes has() for any output, because find of an empty string matches at
    // position 0.
    int code;
    const char* out;
    const char* err;
  } commands[] = {
      {{"scheme", "add", "Late.ini"}, {}, 0, "Added scheme Late", ""},
      {{"assign", "DESK", "Late"}, {}, 0, "DESK: Late every day", ""},
      {{"assign", "NOPC", "Late"}, {}, 1, "", "dwctl: the console has no computer NOPC"},
      {{"list"}, {}, 0, "Late", ""},
      {{"domain-password"}, "secret\n", 0, "Kept the domain password", ""},
      {{"serve"}, {}, 1, "", "has the console's database and runs its automatic checks already"},
  };
  for (const auto& command : commands) {
    // Labels any failure below with the command's arguments.
    SCOPED_TRACE(command.args.join(' ').toStdString());
    const Ran ran = dwctl(command.args, command.input);
    EXPECT_EQ(ran.code, command.code) << ran.err;
    EXPECT_TRUE(has(ran.out, command.out)) << ran.out;
    EXPECT_TRUE(has(ran.err, command.err)) << ran.err;
  }

  // Serve's next pass that checks DESK (its last check an hour behind) sends the new week.
  auto admin = sim::Machine::open(office_.root("ADMIN"));
  ASSERT_TRUE(admin);
  ASSERT_TRUE(admin.value().updateConfig(
      [](sim::MachineConfig& config) { config.clockOffsetMs += 2 * 3600 * 1000; }));
  QElapsedTimer timer;
  timer.start();
  while (activeScheme("DESK") != "Late" && timer.elapsed() < kWaitMs) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  EXPECT_EQ(activeScheme("DESK"), "Late");

  // terminate() asks serve to end. A normal exit with code 0 shows that serve ends cleanly on that
  // request, and on failure everything it printed is shown.
  serve.terminate();
  ASSERT_TRUE(serve.waitForFinished(kWaitMs));
  EXPECT_EQ(serve.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(serve.exitCode(), 0) << served << serve.readAllStandardOutput().toStdString()
                                 << serve.readAllStandardError().toStdString();
}

// Serve starts first. The window started after it makes serve hand over and exit with code 0, and
// the window then reports that it has the console.
TEST_F(OwnerProcessTest, TheWindowStartedBesideServeTakesTheConsoleOver) {
  QProcess& serve = start(DW_DWCTL_PROGRAM, {QStringLiteral("serve")});
  std::string served;
  ASSERT_TRUE(waitForLine(serve, "Serving", served)) << served;

  QProcess& window = start(DW_CONSOLE_PROGRAM, {});
  std::string shown;
  // The expected line holds the window's process id, so the handover names the process that took
  // over.
  EXPECT_TRUE(waitForLine(serve,
                          "Handing the console over to the console's window (process " +
                              std::to_string(window.processId()) + ")",
                          served))
      << served;
  ASSERT_TRUE(serve.waitForFinished(kWaitMs));
  EXPECT_EQ(serve.exitCode(), 0);
  EXPECT_TRUE(waitForLine(window, "hands the console over to this window", shown)) << shown;

  // The window has the database now, and carries out the commands of dwctl.
  QElapsedTimer timer;
  timer.start();
  // The refusal can still name serve for a short time after the handover, so dwctl serve is
  // retried every 200 ms until the refusal names the window.
  Ran refused = dwctl({QStringLiteral("serve")});
  while (!has(refused.err, "the console's window") && timer.elapsed() < kWaitMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    refused = dwctl({QStringLiteral("serve")});
  }
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(has(refused.err, "the console's window (process " +
                                   std::to_string(window.processId()) +
                                   ") has the console's "
                                   "database"))
      << refused.err;
  // A computer added through dwctl now goes through the window and shows in the list.
  const Ran added = dwctl({QStringLiteral("add"), QStringLiteral("LAPTOP")});
  EXPECT_EQ(added.code, 0) << added.err;
  EXPECT_TRUE(has(dwctl({QStringLiteral("list")}).out, "LAPTOP"));

  // A second window is started with process(), outside started_. It must end by itself with code 0
  // and report "brought it forward" instead of becoming a second owner.
  const auto again = process(DW_CONSOLE_PROGRAM, {});
  ASSERT_TRUE(again->waitForFinished(kWaitMs));
  EXPECT_EQ(again->exitCode(), 0);
  EXPECT_TRUE(again->readAllStandardOutput().contains("brought it forward"));

  // Like serve, the window must end normally with code 0 when asked to terminate.
  window.terminate();
  ASSERT_TRUE(window.waitForFinished(kWaitMs));
  EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(window.exitCode(), 0);
}

}  // namespace
}  // namespace dw
