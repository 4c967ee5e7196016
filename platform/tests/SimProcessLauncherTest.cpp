/*
 * Checks the launcher of a simulated machine. It starts only programs of the machine's own file
 * system, and only while the machine is on. It passes the command line split into arguments, and
 * it records each started process in the machine's process list. The owner is the SID of the given
 * token, or S-1-5-18 without one. UserToken supplies a fixed user identity to start.
 */
#include <fstream>
#include <map>

#include "SimFleetFixture.h"
#include "platform/Sessions.h"
#include "sim/MachineRuntime.h"
#include "sim/SimHost.h"

namespace dw::sim {
namespace {

// A token with constant SIDs and session 0, so the owner the machine records can be compared with
// a known value.
class UserToken : public AccessToken {
 public:
  std::string userSid() const override { return "S-1-5-21-1-2-3-1003"; }
  std::string logonSid() const override { return "S-1-5-5-0-1"; }
  std::uint32_t sessionId() const override { return 0; }
};

// Reads a file into its lines without newline characters; a missing file gives an empty list.
std::vector<std::string> lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) {
    all.push_back(line);
  }
  return all;
}

using SimProcessLauncher = SimFleetTest;

TEST_F(SimProcessLauncher, StartsAProgramOfTheMachineAsTheUserWithItsArguments) {
  PowerManager(*machine_).powerOn();
  auto launcher = makeSimProcessLauncher(*machine_);
  const UserToken user;
  const auto record = folder_.path() / "record.txt";
  // "a b" stays one argument, \" becomes a literal quote, and ";" and "$(x)" arrive unchanged, as
  // the expected lines show.
  auto started =
      launcher->start({"C:\\Windows\\TESTSVC.EXE",
                       "--record " + record.string() + R"( "a b" c\"d ; $(x))", false, &user});
  ASSERT_TRUE(started) << started.error().message;
  ASSERT_TRUE(started.value()->wait());
  EXPECT_FALSE(started.value()->running());
  // The test service writes the user's SID first, then each argument on its own line.
  EXPECT_EQ(lines(record), (std::vector<std::string>{user.userSid(), "a b", "c\"d", ";", "$(x)"}));
}

TEST_F(SimProcessLauncher, TheMachineKnowsItsProcessesAndWhoseTheyAre) {
  PowerManager(*machine_).powerOn();
  auto launcher = makeSimProcessLauncher(*machine_);
  const UserToken user;
  auto asUser = launcher->start({"C:\\WINDOWS\\TestSvc.exe", "--child", false, &user});
  // With a null token the process runs as the process's own identity, recorded as S-1-5-18.
  auto asSelf = launcher->start({"C:\\WINDOWS\\TestSvc.exe", "--child", false, nullptr});
  ASSERT_TRUE(asUser && asSelf);
  std::map<pid_t, std::string> owners;
  for (const auto& p : MachineRuntime(machine_->root()).processes().list()) {
    owners[p.pid] = p.sid;
  }
  EXPECT_EQ(owners[static_cast<pid_t>(asUser.value()->pid())], user.userSid());
  EXPECT_EQ(owners[static_cast<pid_t>(asSelf.value()->pid())], "S-1-5-18");
  EXPECT_TRUE(asUser.value()->running());
}

TEST_F(SimProcessLauncher, StartsOnlyProgramsOfItsMachineWhileItRuns) {
  auto launcher = makeSimProcessLauncher(*machine_);
  // Before powerOn the machine is not running, so start fails with NotReady.
  EXPECT_EQ(launcher->start({"C:\\WINDOWS\\TestSvc.exe", "--child", false, nullptr}).error().code,
            errc::NotReady);
  PowerManager(*machine_).powerOn();
  struct Case {
    std::string program;
    std::uint32_t code;
  };
  // Program paths resolve in the machine's own file system, so a missing file, a path on the host
  // and a directory all give FileNotFound.
  const Case cases[] = {
      {"C:\\Windows\\NoSuch.exe", errc::FileNotFound},
      {DW_SIM_TEST_SERVICE, errc::FileNotFound},  // a file of the host, not of the machine
      {"C:\\Windows", errc::FileNotFound},
  };
  for (const auto& [program, code] : cases) {
    SCOPED_TRACE(program);
    auto started = launcher->start({program, "", false, nullptr});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().code, code);
  }
}

}  // namespace
}  // namespace dw::sim
