/*
 * Tests the simulated Identity and InteractiveSession. It covers logon and logoff, tokens,
 * impersonation, account names and privileges. It also covers the process list kept as ini files
 * under the machine's run folder, idle time, and desktop access. The SID the test process runs as
 * comes from an environment variable set by ProcessSidGuard; without it, the process counts as the
 * system account.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "SimMachineFixture.h"
#include "sim/FileStore.h"
#include "sim/Ini.h"
#include "sim/MachineSetup.h"
#include "sim/Spawn.h"

namespace dw::sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the test body as a process whose token belongs to the given SID.
class ProcessSidGuard {
 public:
  // The destructor removes the variable instead of restoring an earlier value, so guards must not
  // overlap; the token test scopes them one after the other.
  explicit ProcessSidGuard(const std::string& sid) { ::setenv("DOZEWELL_SID", sid.c_str(), 1); }
  ~ProcessSidGuard() { ::unsetenv("DOZEWELL_SID"); }
};

class SimIdentityTest : public test::SimMachineTest {
 protected:
  Identity& identity() { return host().identity(); }
  InteractiveSession& session() { return host().session(); }

  // An entry as the machine makes it, with the process's start time (none once it has ended).
  void registerProcess(std::uint32_t pid, const std::string& image, const std::string& sid,
                       std::optional<std::uint64_t> started = std::nullopt) {
    if (!started) {
      // When no start time is given, the live process's start time is read; an ended process has
      // none, so 0 is written.
      started = processStartTime(static_cast<pid_t>(pid));
    }
    IniFile ini;
    ini.set("Process", "Start", std::to_string(started.value_or(0)));
    ini.set("Process", "Image", image);
    ini.set("Process", "SID", sid);
    fs::create_directories(machine().runDir() / "proc");
    // The write is atomic, so a reader of the proc folder only ever sees a complete file.
    ASSERT_TRUE(writeFileAtomically(machine().runDir() / "proc" / (std::to_string(pid) + ".ini"),
                                    ini.text())
                    .ok());
  }
};

TEST_F(SimIdentityTest, NobodyLoggedOnMeansNoShellAndNoToken) {
  EXPECT_TRUE(identity().processes().value().empty());
  EXPECT_EQ(identity().consoleUserToken().error().code, errc::NoToken);
}

TEST_F(SimIdentityTest, TheLoggedOnUserRunsTheShellAndLendsItsToken) {
  ASSERT_TRUE(logonUser(machine(), "ALICE").ok());
  const auto processes = identity().processes().value();
  ASSERT_EQ(processes.size(), 1u);
  EXPECT_EQ(processes[0].fileName, "explorer.exe");
  EXPECT_EQ(fs::path(processes[0].imagePath), machine().root() / "C" / "WINDOWS" / "explorer.exe");
  EXPECT_EQ(identity().processUserSid(processes[0].pid).value(), aliceSid_);

  const auto token = identity().consoleUserToken();
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(token.value()->userSid(), aliceSid_);
  // Until it impersonates, the caller is the system account, and revertToSelf returns to it.
  EXPECT_EQ(identity().currentUserName(), "SYSTEM");
  ASSERT_TRUE(identity().impersonate(*token.value()).ok());
  EXPECT_EQ(identity().currentUserName(), "alice");
  EXPECT_EQ(identity().currentUserSid(), aliceSid_);
  EXPECT_TRUE(identity().loadUserProfile(*token.value(), "alice", "").ok());
  identity().revertToSelf();
  EXPECT_EQ(identity().currentUserSid(), "S-1-5-18");

  ASSERT_TRUE(logoffUser(machine()).ok());
  EXPECT_TRUE(identity().processes().value().empty());
  EXPECT_EQ(identity().consoleUserToken().error().code, errc::NoToken);
}

TEST_F(SimIdentityTest, OnlyTheSystemAccountTakesAnotherUsersToken) {
  ASSERT_TRUE(logonUser(machine(), "alice").ok());
  {
    ProcessSidGuard asBob(bobSid_);
    // An ordinary account is refused another user's token, while the user's own process may take
    // it.
    EXPECT_EQ(identity().consoleUserToken().error().code, errc::PrivilegeNotHeld);
  }
  ProcessSidGuard asAlice(aliceSid_);
  EXPECT_TRUE(identity().consoleUserToken().ok());
}

TEST_F(SimIdentityTest, NamesAccounts) {
  struct Case {
    std::string sid;
    std::string name;
  };
  const Case cases[] = {
      {"S-1-5-18", "SYSTEM"},
      {"S-1-1-0", "Everyone"},
      {aliceSid_, "alice"},
      {bobSid_, "bob"},
  };
  for (const auto& [sid, name] : cases) {
    SCOPED_TRACE(sid);
    EXPECT_EQ(identity().accountName(sid).value(), name);
  }
  // An unknown SID maps to no name, and an unknown user has no profile.
  EXPECT_EQ(identity().accountName("S-1-5-21-1-2-3-4000").error().code, errc::NoneMapped);
  EXPECT_EQ(identity().profilePath("nobody").error().code, errc::UserNotFound);
}

TEST_F(SimIdentityTest, EnablesOnlyPrivilegesTheTokenHolds) {
  struct Case {
    const char* sid;  // null: the system account
    const char* privilege;
    std::uint32_t code;
  };
  // The cases keep pointers into this string, which must outlive the loop.
  const std::string bob = bobSid_;
  const Case cases[] = {
      {nullptr, "SeTcbPrivilege", errc::Success},
      {nullptr, "seshutdownprivilege", errc::Success},
      {nullptr, "SeNoSuchPrivilege", errc::NoSuchPrivilege},
      {bob.c_str(), "SeShutdownPrivilege", errc::Success},
      {bob.c_str(), "SeTcbPrivilege", errc::NotAllAssigned},
  };
  for (const auto& [sid, privilege, code] : cases) {
    SCOPED_TRACE(std::string(sid ? sid : "system") + " " + privilege);
    // The system rows get no guard, so they run with no SID set.
    std::optional<ProcessSidGuard> guard;
    if (sid != nullptr) {
      guard.emplace(sid);
    }
    const auto result = identity().enablePrivilege(privilege);
    EXPECT_EQ(result.ok() ? errc::Success : result.error().code, code);
  }
}

TEST_F(SimIdentityTest, ListsTheMachinesLiveProcessesWithTheirOwners) {
  // This child exits and is reaped at once, so its pid no longer names a process.
  const pid_t gone = ::fork();
  if (gone == 0) {
    ::_exit(0);
  }
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // A process that has ended but that nobody has reaped (as under a container's first process
  // that reaps nothing) has ended all the same.
  int release[2];
  // A second child blocks reading the pipe until the write end is closed; its start time is taken
  // while it is still running.
  ASSERT_EQ(::pipe(release), 0);
  const pid_t unreaped = ::fork();
  if (unreaped == 0) {
    char byte;
    ::close(release[1]);
    (void)::read(release[0], &byte, 1);
    ::_exit(0);
  }
  ASSERT_GT(unreaped, 0);
  ::close(release[0]);
  const auto unreapedStart = processStartTime(unreaped);
  ASSERT_TRUE(unreapedStart);
  ::close(release[1]);
  // Waits up to 3000 * 10 ms = 30 s for processState to report 0 for the released child.
  for (int i = 0; i < 3000 && processState(unreaped) != 0; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  const auto self = static_cast<std::uint32_t>(::getpid());
  registerProcess(self, "C:\\Windows\\dwAgent.exe", "S-1-5-18");
  registerProcess(static_cast<std::uint32_t>(gone), "C:\\Windows\\gone.exe", "S-1-5-18");
  // The ended child is registered with its real start time, so only its state can keep it off the
  // list.
  registerProcess(static_cast<std::uint32_t>(unreaped), "C:\\Windows\\ended.exe", "S-1-5-18",
                  unreapedStart);

  const auto processes = identity().processes().value();
  ::waitpid(unreaped, nullptr, 0);
  // The unreaped child was waited for only after the listing, so the listing saw it ended but not
  // reaped. Only the test process itself is listed, with its Windows image path mapped into the
  // machine root.
  ASSERT_EQ(processes.size(), 1u);
  EXPECT_EQ(processes[0].pid, self);
  EXPECT_EQ(processes[0].fileName, "dwAgent.exe");
  EXPECT_EQ(fs::path(processes[0].imagePath), machine().root() / "C" / "WINDOWS" / "dwAgent.exe");
  EXPECT_EQ(identity().processUserSid(static_cast<std::uint32_t>(gone)).error().code,
            errc::InvalidParameter);
}

TEST_F(SimIdentityTest, IdleTimeRunsFromTheLastInputAndAKeyPressResetsIt) {
  ASSERT_TRUE(logonUser(machine(), "alice").ok());
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // 600000 ms is 600 s; allowing up to 660 s leaves room for the time the test itself takes.
  ASSERT_TRUE(
      machine().updateConfig([&](MachineConfig& c) { c.session.lastInputMs = now - 600000; }).ok());
  const auto idle = session().inputIdleTime().value();
  EXPECT_GE(idle, 600s);
  EXPECT_LT(idle, 660s);

  // A key sent by another program resets the idle time that this session reads.
  ASSERT_TRUE(otherProgram()->session().sendKey(0x11, false).ok());
  EXPECT_LT(session().inputIdleTime().value(), 60s);
}

TEST_F(SimIdentityTest, DesktopAccessIsGrantedToTheLogonSession) {
  ASSERT_TRUE(logonUser(machine(), "alice").ok());
  const auto token = identity().consoleUserToken().value();
  ASSERT_TRUE(session().allowDesktopAccess(*token).ok());
  const IniFile granted =
      IniFile::parse(readWholeFile(machine().runDir() / "desktop.ini").value_or(""));
  // Both the window station and its default desktop grant access to the token's logon SID.
  EXPECT_EQ(granted.value("WinSta0", token->logonSid()), "allow");
  EXPECT_EQ(granted.value("WinSta0\\Default", token->logonSid()), "allow");
}

}  // namespace
}  // namespace dw::sim
