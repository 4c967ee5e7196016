// Several consoles on one database on a Firebird server: one of them at a time runs the automatic
// checks, and another takes over when it dies.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <regex>

#include "PrivateFirebird.h"
#include "SimOffice.h"

namespace dw {
namespace {

using testing::SimOffice;

// Two minutes: the default limit of waitFor, the limit on each dwctl run and the limit of the wait
// for the first checks.
constexpr int kWaitMs = 120000;

// A dwctl serve of one console, its output collected as it comes.
struct Serve {
  // Held through a pointer so that a Serve can be moved into a vector, since a QProcess cannot be
  // copied or moved.
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  // All standard output read so far, never trimmed, so count and waitFor also see lines from
  // earlier passes.
  std::string output;

  // Reads on until a line holding the text has come; false when it ended or took too long.
  bool waitFor(const std::string& text, int limitMs = kWaitMs) {
    QElapsedTimer timer;
    timer.start();
    // The text is looked for before any read, so text already collected returns true at once.
    while (output.find(text) == std::string::npos) {
      // A finished process still gets its unread output read before waitFor gives up.
      if (timer.elapsed() > limitMs ||
          (process->state() == QProcess::NotRunning && process->bytesAvailable() == 0)) {
        return false;
      }
      // Waits at most half a second per round, so the time limit is checked about that often.
      process->waitForReadyRead(500);
      output += process->readAllStandardOutput().toStdString();
    }
    return true;
  }
  void read() {
    // A short poll used by the loops that read both serves in turn.
    process->waitForReadyRead(100);
    output += process->readAllStandardOutput().toStdString();
  }
  [[nodiscard]] long count(const std::string& text) const {
    long found = 0;
    // Each search starts one past the last match, so overlapping matches count: "aa" in "aaa"
    // counts 2.
    for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
      ++found;
    }
    return found;
  }
};

class SharedServerTest : public ::testing::Test {
 protected:
  static constexpr const char* kPCs[] = {"PC1", "PC2", "PC3"};

  void SetUp() override {
    if (!test::PrivateFirebird::Installed()) {
      GTEST_SKIP() << "no Firebird server program installed";
    }
    ASSERT_TRUE(serverFolder_.isValid());
    // Start gives an error text, empty when the server is up.
    const QString error = server_.Start(serverFolder_.path());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The database the console ships, as the administrator puts it on the server.
    const QString database = serverFolder_.filePath(QStringLiteral("Dozewell.fdb"));
    // The database is copied from the folder that holds the agent program.
    ASSERT_TRUE(QFile::copy(
        QDir(QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path()))
            .filePath(QStringLiteral("Dozewell.fdb")),
        database));
    // The copy gets read and write for its owner, whatever the source file's permissions were.
    QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    office_.addPC("DESK2", {}, false);
    for (const char* pc : kPCs) {
      office_.addPC(pc, {}, true);
    }
    // Each console gets its own data folder and the same server settings, so both use the one
    // database.
    for (const auto& console : consoles()) {
      std::filesystem::create_directories(console.second);
      std::ofstream(console.second / "Config.ini") << "[Settings]\nNetworked=1\n";
      for (const QStringList& args :
           {QStringList{"database", "set", "HostName", "127.0.0.1"},
            QStringList{"database", "set", "Port", QString::number(server_.port())},
            QStringList{"database", "set", "Path", serverFolder_.path()},
            QStringList{"database", "set", "User", QLatin1String(test::PrivateFirebird::kUser)}}) {
        ASSERT_EQ(dwctl(console, args), 0);
      }
      // The password goes to dwctl on standard input, not on the command line.
      ASSERT_EQ(dwctl(console, {"database", "password"}, test::PrivateFirebird::kPassword), 0);
    }
    // Only PCs with a scheme are checked by themselves.
    const auto scheme = consoles()[0].second / "Early.ini";
    std::ofstream(scheme) << "[Early]\nName=Early\nDesc=Screens off\nVideoTimeoutAC=300\n";
    ASSERT_EQ(dwctl(consoles()[0], {"scheme", "add", QString::fromStdString(scheme.string())}), 0);
    for (const char* pc : kPCs) {
      ASSERT_EQ(dwctl(consoles()[0], {"add", pc}), 0);
      ASSERT_EQ(dwctl(consoles()[0], {"assign", pc, "Early"}), 0);
    }
  }

  // Each console's PC and data folder.
  std::vector<std::pair<std::string, std::filesystem::path>> consoles() const {
    // DESK2's folder sits next to ADMIN's data folder, as "desk2".
    return {{"ADMIN", office_.dataFolder()},
            {"DESK2", office_.dataFolder().parent_path() / "desk2"}};
  }

  std::unique_ptr<QProcess> process(const std::pair<std::string, std::filesystem::path>& console,
                                    QStringList args) {
    auto started = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes dwctl run as the simulated PC of the console's name.
    environment.insert(QStringLiteral("DOZEWELL_MACHINE"),
                       QString::fromStdString(office_.root(console.first).string()));
    started->setProcessEnvironment(environment);
    // The two prepends are in reverse order so that the arguments start "--data <folder>".
    args.prepend(QString::fromStdString(console.second.string()));
    args.prepend(QStringLiteral("--data"));
    started->start(QStringLiteral(DW_DWCTL_PROGRAM), args);
    return started;
  }
  int dwctl(const std::pair<std::string, std::filesystem::path>& console, const QStringList& args,
            const char* input = "") {
    auto ran = process(console, args);
    ran->write(input);
    // Closing the channel ends any read of standard input once the input has been taken.
    ran->closeWriteChannel();
    // Failures are recorded without stopping the test; callers assert on the exit code they get
    // back.
    EXPECT_TRUE(ran->waitForFinished(kWaitMs)) << args.join(' ').toStdString();
    EXPECT_EQ(ran->exitCode(), 0) << args.join(' ').toStdString() << ": "
                                  << ran->readAllStandardError().toStdString();
    return ran->exitCode();
  }
  Serve serve(const std::pair<std::string, std::filesystem::path>& console) {
    Serve started;
    started.process = process(console, {QStringLiteral("serve")});
    // Only the start is awaited; the output is collected later by the Serve.
    EXPECT_TRUE(started.process->waitForStarted());
    return started;
  }

  QTemporaryDir serverFolder_;
  test::PrivateFirebird server_;
  SimOffice office_;
};

TEST_F(SharedServerTest, OneServeChecksEachPCOnceAndTheOtherTakesOverWhenItDies) {
  std::vector<Serve> serves;
  for (const auto& console : consoles()) {
    serves.push_back(serve(console));
  }
  // Each PC checked by one of them: the holder's pass.
  const auto checks = [](const Serve& serve, const char* pc) {
    // Counts every line where the serve began a check of that PC.
    return serve.count(std::string(pc) + ": Attempting to Connect");
  };
  const auto checked = [&](const char* pc) {
    return checks(serves[0], pc) + checks(serves[1], pc);
  };
  QElapsedTimer timer;
  timer.start();
  // Polls both serves until each PC has been checked by one of them, or two minutes pass.
  while (timer.elapsed() < kWaitMs &&
         !std::ranges::all_of(kPCs, [&](const char* pc) { return checked(pc) > 0; })) {
    for (Serve& s : serves) {
      s.read();
    }
  }
  // A pass more of both: nobody checks a PC twice.
  ASSERT_TRUE(serves[0].waitFor("Automatic checks: ") && serves[1].waitFor("Automatic checks: "));
  // The serve that reported running the checks itself is the holder; if serve 0 did not, serve 1
  // is taken.
  const std::size_t holder = serves[0].count("Automatic checks: run by this console") > 0 ? 0 : 1;
  Serve& other = serves[1 - holder];
  // The other serve must name the holder's PC and its process ID.
  ASSERT_TRUE(other.waitFor("Automatic checks: run by dwctl serve on " + consoles()[holder].first +
                            " (process " + std::to_string(serves[holder].process->processId()) +
                            ")"))
      << other.output;
  timer.restart();
  // Thirty more seconds of output, so that any second check of a PC would show up in the counts
  // below.
  while (timer.elapsed() < 30000) {
    for (Serve& s : serves) {
      s.read();
    }
  }
  for (const char* pc : kPCs) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(checked(pc), 1) << serves[0].output << "\n---\n" << serves[1].output;
    EXPECT_EQ(checks(other, pc), 0);
  }

  // The holder dies without letting go: its term runs out, and the other takes over within two
  // of its passes.
  ::kill(static_cast<pid_t>(serves[holder].process->processId()), SIGKILL);
  serves[holder].process->waitForFinished();
  // 2 × 25000 + 15000 gives 65 seconds for the takeover.
  EXPECT_TRUE(other.waitFor("Automatic checks: run by this console", 2 * 25000 + 15000))
      << other.output;
  other.process->terminate();
  EXPECT_TRUE(other.process->waitForFinished(kWaitMs));
}

}  // namespace
}  // namespace dw
