/*
 * Tests the simulated Files on a machine whose drives are folders under its root. It covers system
 * folders, the common application data folder with its registry override, and the mapping of
 * Windows, UNC and host paths. It also covers shares of another fleet machine by power state,
 * search and short paths, embedded versions, copies, access lists and drives. Most tests use the
 * SimMachineTest fixture; the fleet test builds two machines itself.
 */
#include <fstream>

#include "SimMachineFixture.h"
#include "sim/Fleet.h"
#include "sim/MachineRuntime.h"

namespace dw::sim {
namespace {

namespace fs = std::filesystem;

// Parent folders are created first, because std::ofstream does not create them.
void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

class SimFilesTest : public test::SimMachineTest {
 protected:
  Files& files() { return host().files(); }
  fs::path root() const { return machine().root(); }
};

TEST_F(SimFilesTest, SystemFoldersLieInTheMachine) {
  EXPECT_EQ(fs::path(files().windowsDirectory()), root() / "C" / "WINDOWS");
  EXPECT_EQ(fs::path(files().systemDirectory()), root() / "C" / "WINDOWS" / "System32");
  EXPECT_EQ(fs::path(files().tempDirectory()), root() / "C" / "WINDOWS" / "Temp");
  // The program path is the running test executable itself, read through Linux's /proc.
  EXPECT_EQ(fs::path(files().programPath()), fs::read_symlink("/proc/self/exe"));
  EXPECT_TRUE(fs::is_directory(files().systemDirectory()));
}

TEST_F(SimFilesTest, CommonAppDataComesFromTheShellFoldersValueElseTheWindowsDirectory) {
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  EXPECT_EQ(files().commonAppDataFolder(),
            "C:\\Documents and Settings\\All Users\\Application Data");

  // %SystemDrive% is expanded to C:, while an unknown variable is left as written.
  ASSERT_TRUE(host()
                  .registry()
                  .writeValue(RegRoot::LocalMachine, key, "Common AppData",
                              RegValue::string("%SystemDrive%\\Shared\\%UNKNOWN%"))
                  .ok());
  EXPECT_EQ(files().commonAppDataFolder(), "C:\\Shared\\%UNKNOWN%");

  ASSERT_TRUE(host().registry().deleteValue(RegRoot::LocalMachine, key, "Common AppData").ok());
  // Once the value is gone, the folder falls back under the Windows directory and is created on
  // disk.
  const fs::path fallback = root() / "C" / "WINDOWS" / "All Users" / "Application Data";
  EXPECT_EQ(files().commonAppDataFolder(), "C:\\WINDOWS\\All Users\\Application Data");
  EXPECT_TRUE(fs::is_directory(fallback));
}

TEST_F(SimFilesTest, MapsPathsOfTheMachineAndItsShares) {
  // The machine is switched on because a share resolves only while its machine is on, as the fleet
  // test shows.
  MachineRuntime(root()).setPowerState(PowerState::On);
  struct Case {
    const char* path;
    std::string expected;  // empty: the path itself
  };
  // Admin$ leads to the Windows folder and C$ to the drive root, in any letter case and by name or
  // address. A .. stops at the share's folder. A host path outside the Windows form comes back
  // unchanged.
  const Case cases[] = {
      {"c:\\windows\\dwAgent.exe", (root() / "C/WINDOWS/dwAgent.exe").string()},
      {"\\WINDOWS", (root() / "C/WINDOWS").string()},
      {"/tmp/elsewhere/file", ""},
      {"\\\\PC01\\Admin$\\dwAgent.exe", (root() / "C/WINDOWS/dwAgent.exe").string()},
      {"\\\\pc01\\ADMIN$\\..\\..\\x", (root() / "C/WINDOWS/x").string()},
      {"\\\\127.0.1.2\\c$\\Windows", (root() / "C/WINDOWS").string()},
      {"\\\\PC01\\C$", (root() / "C").string()},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    const auto native = files().nativePath(path);
    ASSERT_TRUE(native.ok()) << native.error().message;
    EXPECT_EQ(native.value(), expected.empty() ? std::string(path) : expected);
  }
  struct Failure {
    const char* path;
    std::uint32_t code;
  };
  // An unknown machine gives a bad network path; an unknown or missing share gives a bad network
  // name.
  const Failure failures[] = {
      {"\\\\NOSUCHPC\\C$\\x", errc::BadNetPath},
      {"\\\\PC01\\D$\\x", errc::BadNetName},
      {"\\\\PC01\\Shared\\x", errc::BadNetName},
      {"\\\\PC01", errc::BadNetName},
      {"C:\\a|b", errc::InvalidName},
  };
  for (const auto& [path, code] : failures) {
    SCOPED_TRACE(path);
    const auto native = files().nativePath(path);
    ASSERT_FALSE(native.ok());
    EXPECT_EQ(native.error().code, code);
  }
}

TEST(SimFilesFleet, SharesOfAnotherMachineOfTheFleetLeadIntoItsRoot) {
  test::TempDir dir;
  auto fleet = Fleet::create(dir.path()).value();
  MachineConfig pc1;
  pc1.name = "PC01";
  MachineConfig pc2;
  pc2.name = "PC02";
  SimHost host(fleet.addMachine(pc1).value());
  const fs::path other = fleet.addMachine(pc2).value().root();
  const fs::path source = dir.path() / "dwAgent.exe";
  touch(source);

  // Only a machine that is on is on the network.
  for (const auto state :
       {PowerState::Off, PowerState::Suspended, PowerState::Hibernated, PowerState::ShuttingDown}) {
    SCOPED_TRACE(std::string(powerStateName(state)));
    // In each of these states, both the copy and the address lookup fail with the not-found
    // message.
    MachineRuntime(other).setPowerState(state);
    const auto copied = host.files().copyFile(source.string(), "\\\\PC02\\C$\\dwAgent.exe", true);
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.error().code, errc::BadNetPath);
    EXPECT_EQ(copied.error().message, "The network path was not found.");
    EXPECT_EQ(host.files().nativePath("\\\\127.0.1.3\\Admin$").error().code, errc::BadNetPath);
  }
  EXPECT_FALSE(fs::exists(other / "C" / "dwAgent.exe"));

  MachineRuntime(other).setPowerState(PowerState::On);
  // Once the machine is on, share names match in any letter case and the copy lands in its Windows
  // folder.
  ASSERT_TRUE(host.files().copyFile(source.string(), "\\\\pc02\\admin$\\dwAgent.exe", true).ok());
  EXPECT_TRUE(fs::exists(other / "C" / "WINDOWS" / "dwAgent.exe"));
  EXPECT_EQ(host.files().nativePath("\\\\127.0.1.3\\C$\\x").value(), (other / "C" / "x").string());
}

TEST_F(SimFilesTest, FindsProgramsOnTheSearchPathAndGivesShortPaths) {
  EXPECT_EQ(fs::path(files().searchPath("EXPLORER.EXE").value()),
            root() / "C" / "WINDOWS" / "explorer.exe");
  EXPECT_EQ(files().searchPath("nothing.exe").error().code, errc::FileNotFound);

  touch(root() / "C" / "Program Files" / "Tollerwick Dozewell" / "dwAgent.exe");
  touch(root() / "C" / "Program Files (x86)" / "x");
  touch(root() / "C" / "a.b.c");
  struct Case {
    const char* path;
    const char* shortForm;  // relative to the root
  };
  // Long names shrink to six upper-case characters plus ~N, with the two Program Files folders
  // taking ~1 and ~2. Names that already fit keep their on-disk spelling. a.b.c drops all but its
  // last dot and becomes AB~1.C.
  const Case cases[] = {
      {"C:\\Program Files\\Tollerwick Dozewell\\dwAgent.exe", "C/PROGRA~1/TOLLER~1/dwAgent.exe"},
      {"c:\\PROGRAM FILES (X86)\\X", "C/PROGRA~2/x"},
      {"C:\\WINDOWS\\EXPLORER.EXE", "C/WINDOWS/explorer.exe"},
      {"C:\\Documents and Settings\\All Users\\Application Data", "C/DOCUME~1/ALLUSE~1/APPLIC~1"},
      {"C:\\a.b.c", "C/AB~1.C"},
  };
  for (const auto& [path, shortForm] : cases) {
    SCOPED_TRACE(path);
    const auto result = files().shortPath(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(fs::path(result.value()), root() / shortForm);
  }
  EXPECT_EQ(files().shortPath("C:\\Program Files\\none").error().code, errc::FileNotFound);
}

TEST_F(SimFilesTest, ReadsTheVersionEmbeddedInAProgram) {
  // The test program carries version 1.2.3.40000, and a copy keeps it whichever path it is read
  // through. A program without the resource and a missing file fail with different codes.
  const FileVersion own{1, 2, 3, 40000};
  EXPECT_EQ(files().fileVersion(files().programPath()).value(), own);

  const fs::path copy = root() / "C" / "WINDOWS" / "dwAgent.exe";
  ASSERT_TRUE(files().copyFile(files().programPath(), "C:\\Windows\\dwAgent.exe", false).ok());
  EXPECT_EQ(files().fileVersion(copy.string()).value(), own);
  EXPECT_EQ(files().fileVersion("C:\\WINDOWS\\DWAGENT.EXE").value(), own);

  EXPECT_EQ(files().fileVersion("C:\\WINDOWS\\explorer.exe").error().code,
            errc::ResourceTypeNotFound);
  EXPECT_EQ(files().fileVersion("C:\\WINDOWS\\none.exe").error().code, errc::FileNotFound);
}

TEST_F(SimFilesTest, CopiesRefuseWhatTheyShould) {
  const fs::path source = dir_.path() / "source.txt";
  touch(source);
  ASSERT_TRUE(files().copyFile(source.string(), "C:\\Windows\\copy.txt", false).ok());
  struct Case {
    std::string from;
    const char* to;
    bool overwrite;
    std::uint32_t code;
  };
  // A copy replaces a file only with overwrite set. A missing source or a missing destination
  // folder is reported, not created.
  const Case cases[] = {
      {source.string(), "C:\\Windows\\copy.txt", false, errc::FileExists},
      {source.string(), "C:\\Windows\\copy.txt", true, errc::Success},
      {(dir_.path() / "none").string(), "C:\\Windows\\x.txt", true, errc::FileNotFound},
      {source.string(), "C:\\No Folder\\x.txt", true, errc::PathNotFound},
  };
  for (const auto& [from, to, overwrite, code] : cases) {
    SCOPED_TRACE(std::string(to) + (overwrite ? " overwriting" : ""));
    const auto copied = files().copyFile(from, to, overwrite);
    // Success is folded into the code, so one column covers both outcomes.
    EXPECT_EQ(copied.ok() ? errc::Success : copied.error().code, code);
  }
}

TEST_F(SimFilesTest, AccessListsAreKeptPerPath) {
  const std::string folder = "C:\\Documents and Settings\\All Users\\Application Data";
  const auto initial = files().accessList(folder).value();
  EXPECT_TRUE(initial.present);
  EXPECT_FALSE(initial.entries.empty());

  const AccessList everyone{true, {{"Everyone", kGenericAll, 7, true}}};
  ASSERT_TRUE(files().setAccessList(folder, everyone).ok());
  // An access list, once set, is read back by another program and through any letter case of the
  // path.
  EXPECT_EQ(otherProgram()->files().accessList(folder.c_str()).value(), everyone);
  EXPECT_EQ(files().accessList("c:\\documents and settings\\all users\\application data").value(),
            everyone);

  const std::string file = "C:\\WINDOWS\\explorer.exe";
  // An empty list is stored as no list at all; setting a list on a missing path fails.
  ASSERT_TRUE(files().setAccessList(file, AccessList{}).ok());
  EXPECT_FALSE(files().accessList(file).value().present);
  EXPECT_EQ(files().setAccessList("C:\\none", everyone).error().code, errc::FileNotFound);
}

TEST_F(SimFilesTest, DrivesAreTheLetterFoldersOfTheRoot) {
  // Only letter folders of the root count, so adding D gives exactly C and D.
  fs::create_directories(root() / "D");
  const auto drives = files().logicalDrives();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].letter, 'C');
  EXPECT_EQ(drives[1].letter, 'D');
  EXPECT_EQ(drives[1].type, DriveType::Fixed);
}

}  // namespace
}  // namespace dw::sim
