// The channel between a console database's owner and the processes that hand it their commands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <future>
#include <sstream>

#include "management/owner/OwnerLink.h"
#include "management/owner/OwnerMessages.h"
#include "management/owner/OwnerQueue.h"
#include "management/owner/OwnerServer.h"
#include "management/owner/StopWatchdog.h"

namespace dw {
namespace {

// Each case appends all its bytes to one reader at once, then calls next once per expected status.
// A trailing NeedMore shows that nothing is left after the whole lines. "bad stays bad" expects
// the valid line after a refused one to be refused too. kMaxOwnerMessageBytes + 1 spaces with no
// line end must be Bad rather than NeedMore.
TEST(OwnerMessageReaderTest, GivesWholeLinesAndRefusesWhatIsNoMessage) {
  const struct {
    const char* name;
    QByteArray bytes;
    std::vector<OwnerMessageReader::Status> expected;
  } cases[] = {
      {"two at once",
       "{\"a\":1}\n{\"b\":2}\n",
       {OwnerMessageReader::Status::Complete, OwnerMessageReader::Status::Complete,
        OwnerMessageReader::Status::NeedMore}},
      {"a part", "{\"a\":", {OwnerMessageReader::Status::NeedMore}},
      {"not JSON", "run dir\n", {OwnerMessageReader::Status::Bad}},
      {"not an object", "[1,2]\n", {OwnerMessageReader::Status::Bad}},
      {"bad stays bad",
       "x\n{\"a\":1}\n",
       {OwnerMessageReader::Status::Bad, OwnerMessageReader::Status::Bad}},
      {"too long without an end",
       QByteArray(kMaxOwnerMessageBytes + 1, ' '),
       {OwnerMessageReader::Status::Bad}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new reader, so one case's leftover bytes or Bad state cannot carry into the
    // next.
    OwnerMessageReader reader;
    reader.append(c.bytes);
    for (const auto expected : c.expected) {
      QJsonObject message;
      // Only the returned status is compared; what next writes into message is not checked.
      EXPECT_EQ(reader.next(message), expected);
    }
  }
}

// Seats are kept per database path within the folder. A second seat object on the same database is
// refused even inside the same process. A seat on a different database path in the same folder is
// still free.
TEST(OwnerSeatTest, OneHolderAtATimeInAFolderOnlyTheUserEnters) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("seats"));
  const QString database = QStringLiteral("/data/Dozewell.fdb");
  auto first = std::make_unique<OwnerSeat>(database, folder);
  // The first take creates the seats folder, and the stat below expects its permission bits to be
  // exactly 0700, with no group or other access.
  ASSERT_TRUE(first->take(QStringLiteral("serve")));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  OwnerSeat second(database, folder);
  // The refused seat can still name who holds the seat: the first holder's kind and this process's
  // pid.
  EXPECT_FALSE(second.take(QStringLiteral("window")));
  ASSERT_TRUE(second.holder().has_value());
  EXPECT_EQ(second.holder()->kind, QStringLiteral("serve"));
  EXPECT_EQ(second.holder()->pid, ::getpid());
  EXPECT_TRUE(
      OwnerSeat(QStringLiteral("/other/Dozewell.fdb"), folder).take(QStringLiteral("dwctl")))
      << "another database has a seat of its own";

  // Destroying the first seat lets it go, and the object that was refused above can then take it
  // under its own kind.
  first.reset();
  EXPECT_TRUE(second.take(QStringLiteral("window")));
  EXPECT_EQ(second.holder()->kind, QStringLiteral("window"));
}

// Each case prepares a seats folder in one way, then checks whether take succeeds. A
// world-writable folder is taken and afterwards has no group or other read bits. A symlink to
// another folder, or a folder owned by another uid, is refused.
TEST(OwnerSeatTest, AFolderOthersCouldEnterIsMadePrivateOrRefused) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    std::function<bool(const QString& folder)> prepare;  // false: cannot be prepared here
    bool taken;
  } cases[] = {
      {"open to everybody",
       [](const QString& folder) {
         return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0777) == 0;
       },
       true},
      {"a link to another folder",
       [&](const QString& folder) {
         return QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))) &&
                QFile::link(dir.filePath(QStringLiteral("elsewhere")), folder);
       },
       false},
      {"another user's",
       [](const QString& folder) {
         return QDir().mkpath(folder) &&
                ::chown(QFile::encodeName(folder).constData(), ::getuid() + 1, ::getgid()) == 0;
       },
       false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pre-increment numbers the folders seats1 to seats3, so no case sees a folder left by an
    // earlier one.
    const QString folder = dir.filePath(QStringLiteral("seats%1").arg(++index));
    if (!c.prepare(folder)) {
      continue;  // changing a folder's owner needs privileges this run may not have
    }
    OwnerSeat seat(QStringLiteral("/data/Dozewell.fdb"), folder);
    EXPECT_EQ(seat.take(QStringLiteral("dwctl")), c.taken);
    if (c.taken) {
      EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                QFileDevice::Permissions());
    }
  }
}

// An owner whose commands write what they were given, ask for a line when told to, and note
// whether two ever ran at once.
class ScriptedOwner : public OwnerRequests {
 public:
  // Every argument is handled in order, after a first line echoing the working folder, and the
  // method returns 0 unless it meets "fail". Overlap is detected on entry: if a second call begins
  // before the first has cleared running, overlapped becomes true and stays true.
  int RunCommand(const std::vector<std::string>& args, const QString& workingFolder,
                 std::ostream& out, std::ostream& err, std::istream& in) override {
    overlapped = overlapped || running;
    running = true;
    ++commands;
    out << "folder " << workingFolder.toStdString() << "\n";
    for (const std::string& arg : args) {
      if (arg == "ask") {
        out << "Sure? [y/N] " << std::flush;
        std::string answer;
        // The prompt has no line end, so the answer lands on the same line. With empty input
        // getline fails and "no answer" is written instead.
        out << (std::getline(in, answer) ? "answered " + answer : std::string("no answer")) << "\n";
      } else if (arg == "linger") {
        // A long command runs the owner's events meanwhile, as dwctl check does.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 300) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
      } else if (arg == "hold") {
        holding = true;
        QElapsedTimer timer;
        timer.start();
        // The "hold" loop keeps serving events until release is set or 60 s pass. holding is
        // atomic because a client thread polls it to learn that the command has started.
        while (!release && timer.elapsed() < 60000) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
      } else if (arg == "fail") {
        err << "dwctl: failed\n";
        // running is cleared before the early return, so a later command is not counted as
        // overlapping this one.
        running = false;
        return 1;
      } else {
        out << arg << "\n";
      }
    }
    running = false;
    return 0;
  }
  void Activate() override { ++activations; }
  QString HandOver(const QString& to) override {
    handoverAskedBy = to;
    // Returning an empty string agrees to the handover. A non-empty string is the refusal that the
    // test expects to reach the asker.
    return refusal;
  }

  std::atomic<bool> holding{false};
  bool release = false;
  bool running = false;
  bool overlapped = false;
  int commands = 0;
  int activations = 0;
  QString refusal;
  QString handoverAskedBy;
};

class OwnerChannelTest : public testing::Test {
 protected:
  // The seat must be held before the server listens, because the socket name comes from the seat.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(seat_.take(QStringLiteral("serve")));
    ASSERT_TRUE(server_.Listen(seat_.socketName()));
  }

  // Runs the client's work on a thread of its own while this thread serves (bounded).
  template <typename Work>
  auto asClient(Work work) {
    // The client work runs on another thread because the server answers only while this thread
    // pumps events. Waiting on the future here without the loop would stall both sides.
    auto done = std::async(std::launch::async, work);
    QElapsedTimer timer;
    timer.start();
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           timer.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // After 60 s the loop stops pumping events, and get then blocks until the work ends by itself.
    return done.get();
  }

  struct Ran {
    OwnerLink::Outcome outcome;
    int code = -1;
    std::string out;
    std::string err;
  };
  // A failed Connect returns outcome Lost with code -1. Otherwise the command runs with
  // /home/admin as its working folder, which ScriptedOwner echoes as the first output line.
  Ran run(const std::vector<std::string>& args, const std::string& input = {}) {
    return asClient([&] {
      Ran ran{OwnerLink::Outcome::Lost};
      auto link = OwnerLink::Connect(seat_.socketName());
      if (!link) {
        return ran;
      }
      std::ostringstream out;
      std::ostringstream err;
      std::istringstream in(input);
      ran.outcome = link->Run(args, QStringLiteral("/home/admin"), out, err, in, ran.code);
      ran.out = out.str();
      ran.err = err.str();
      return ran;
    });
  }

  QTemporaryDir dir_;
  // Members are built in declaration order, so dir_ exists before the seat path is taken from it.
  // owner_ likewise exists before server_ refers to it.
  OwnerSeat seat_{QStringLiteral("/data/Dozewell.fdb"), dir_.filePath(QStringLiteral("seats"))};
  ScriptedOwner owner_;
  OwnerServer server_{owner_, QStringLiteral("serve")};
};

TEST_F(OwnerChannelTest, ACommandRunsInTheOwnerWithItsLinesAndExitCode) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"lines in order", {"list", "--all"}, "", 0, "folder /home/admin\nlist\n--all\n", ""},
      {"a failure", {"fail"}, "", 1, "folder /home/admin\n", "dwctl: failed\n"},
      {"a question answered",
       {"ask"},
       "y\n",
       0,
       "folder /home/admin\nSure? [y/N] answered y\n",
       ""},
      {"a question at the end of input",
       {"ask"},
       "",
       0,
       "folder /home/admin\nSure? [y/N] no answer\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own connection through run, so the four commands go in one after
    // another.
    const Ran ran = run(c.args, c.input);
    EXPECT_EQ(ran.outcome, OwnerLink::Outcome::Done);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_EQ(ran.out, c.out);
    EXPECT_EQ(ran.err, c.err);
  }
}

// Three clients each run "linger", which pumps the owner's events for 300 ms. If the server began
// another command from those events, running would still be set and overlapped would turn true.
TEST_F(OwnerChannelTest, CommandsOfSeveralClientsRunOneAtATime) {
  const auto results = asClient([&] {
    std::vector<std::future<int>> clients;
    for (int i = 0; i < 3; ++i) {
      clients.push_back(std::async(std::launch::async, [&] {
        auto link = OwnerLink::Connect(seat_.socketName());
        std::ostringstream out;
        std::istringstream in;
        int code = -1;
        // -1 marks a failed connect or an outcome other than Done, which keeps it apart from the
        // command's own exit code 0.
        return link && link->Run({"linger"}, {}, out, out, in, code) == OwnerLink::Outcome::Done
                   ? code
                   : -1;
      }));
    }
    std::vector<int> codes;
    for (auto& client : clients) {
      codes.push_back(client.get());
    }
    return codes;
  });
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(owner_.commands, 3);
  EXPECT_FALSE(owner_.overlapped);
}

TEST_F(OwnerChannelTest, AHandoverIsAskedForAndAgreedOrRefused) {
  const auto askHandover = [&] {
    return asClient([&] {
      QString refusal;
      auto link = OwnerLink::Connect(seat_.socketName());
      const auto outcome =
          link ? link->HandOver(QStringLiteral("the window"), refusal) : OwnerLink::Outcome::Lost;
      return std::make_pair(outcome, refusal);
    });
  };
  owner_.refusal = QStringLiteral("busy with the wizard");
  // A refusal still ends with Done. The refusal text travels back in place of an empty string.
  EXPECT_EQ(askHandover(), std::make_pair(OwnerLink::Outcome::Done, owner_.refusal));
  EXPECT_EQ(owner_.handoverAskedBy, QStringLiteral("the window"));

  owner_.refusal.clear();
  int handedOver = 0;
  int drained = 0;
  // The signals are connected only after the refused ask, so the counters cover only the agreed
  // handover.
  QObject::connect(&server_, &OwnerServer::HandedOver, [&] { ++handedOver; });
  QObject::connect(&server_, &OwnerServer::Drained, [&] { ++drained; });
  EXPECT_EQ(askHandover(), std::make_pair(OwnerLink::Outcome::Done, QString()));
  EXPECT_EQ(handedOver, 1);
  // HandedOver has fired by the time the ask returns. Drained is checked only after one more event
  // pass.
  QCoreApplication::processEvents();
  EXPECT_EQ(drained, 1);
  // Nobody more is taken in; the next owner takes the seat once this one lets go.
  EXPECT_EQ(OwnerLink::Connect(seat_.socketName(), 1000), nullptr);
}

TEST_F(OwnerChannelTest, CommandsWaitingWhenTheOwnerClosesAreSentOn) {
  // server_.Close and the release are posted through ownerThread rather than called from the
  // client thread.
  OwnerQueue ownerThread;
  const auto outcomes = asClient([&] {
    auto first = std::async(std::launch::async, [&] {
      auto link = OwnerLink::Connect(seat_.socketName());
      std::ostringstream out;
      std::istringstream in;
      int code = -1;
      return link ? link->Run({"hold"}, {}, out, out, in, code) : OwnerLink::Outcome::Lost;
    });
    // The second client waits up to 6000 × 10 ms = 60 s for the hold command to start, so that it
    // connects while that command runs.
    for (int i = 0; i < 6000 && !owner_.holding; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Connected while the first command runs; the owner closes before that command ends.
    auto link = OwnerLink::Connect(seat_.socketName());
    ownerThread.Post([&] {
      server_.Close();
      owner_.release = true;
    });
    std::ostringstream out;
    std::istringstream in;
    int code = -1;
    const auto second =
        link ? link->Run({"late"}, {}, out, out, in, code) : OwnerLink::Outcome::Lost;
    return std::make_pair(first.get(), second);
  });
  EXPECT_EQ(outcomes.first, OwnerLink::Outcome::Done);
  // The waiting command gets Closing instead of running, which is why the command count stays at
  // 1.
  EXPECT_EQ(outcomes.second, OwnerLink::Outcome::Closing);
  EXPECT_EQ(owner_.commands, 1);
}

TEST_F(OwnerChannelTest, AStartAsksTheWindowToComeForward) {
  const auto outcome = asClient([&] {
    auto link = OwnerLink::Connect(seat_.socketName());
    return link ? link->Activate() : OwnerLink::Outcome::Lost;
  });
  EXPECT_EQ(outcome, OwnerLink::Outcome::Done);
  // One Activate from a client reaches the owner exactly once.
  EXPECT_EQ(owner_.activations, 1);
}

TEST_F(OwnerChannelTest, ASearchReachesTheListeningOwnerOrWaitsForTheSeat) {
  // A second seat on the same database and folder, as another process would use to look for the
  // owner.
  OwnerSeat other(QStringLiteral("/data/Dozewell.fdb"), dir_.filePath(QStringLiteral("seats")));
  const OwnerSearch listening =
      asClient([&] { return FindOwner(other, QStringLiteral("dwctl"), std::chrono::seconds(5)); });
  ASSERT_TRUE(listening.link);
  EXPECT_EQ(listening.link->Holder().kind, QStringLiteral("serve"));
  EXPECT_EQ(listening.link->Holder().pid, ::getpid());

  // A holder that does not listen: waited for, then named.
  server_.Close();
  bool told = false;
  // Called directly on the test thread: with the server closed there is nothing to serve.
  // FindOwner waits the 200 ms, calls the callback, and returns the holder without an owner or
  // link.
  const OwnerSearch busy = FindOwner(other, QStringLiteral("dwctl"), std::chrono::milliseconds(200),
                                     [&](const std::optional<SeatHolder>&) { told = true; });
  EXPECT_FALSE(busy.owner);
  EXPECT_FALSE(busy.link);
  ASSERT_TRUE(busy.holder.has_value());
  EXPECT_EQ(busy.holder->kind, QStringLiteral("serve"));
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// A process told to stop that then waits on something that never ends still ends, with the
// watchdog's code, once the bound has passed.
TEST(StopWatchdogTest, AProcessToldToStopEndsWithinTheBound) {
  // The child starts and arms the watchdog, then pauses forever. Only the watchdog can end it, and
  // the parent expects a normal exit with the watchdog's code.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StopWatchdog::Start(std::chrono::seconds(1));
    StopWatchdog::Arm();
    for (;;) {
      ::pause();
    }
  }
  int status = 0;
  // waitpid blocks until the child ends, so a watchdog that never fires leaves the test hanging
  // here.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 124);
}

}  // namespace
}  // namespace dw
