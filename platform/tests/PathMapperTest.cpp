/*
 * Tests PathMapper in both directions over a temporary root that holds drive folders C and D.
 * Windows paths map into the root, and their names are matched to what exists on disk in any
 * letter case. Host paths inside a drive folder map back to Windows form.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "sim/PathMapper.h"

namespace dw::sim {
namespace {

namespace fs = std::filesystem;

class PathMapperTest : public ::testing::Test {
 protected:
  // dir_ is declared before mapper_, so it already exists when its path is passed here.
  PathMapperTest() : mapper_(dir_.path()) {
    fs::create_directories(dir_.path() / "C" / "WINDOWS" / "System32");
    std::ofstream(dir_.path() / "C" / "WINDOWS" / "System32" / "Defrag.Exe") << "x";
    fs::create_directories(dir_.path() / "D" / "Data");
  }

  test::TempDir dir_;
  PathMapper mapper_;
};

TEST_F(PathMapperTest, MapsWindowsPathsInsideTheRoot) {
  struct Case {
    const char* windows;
    const char* host;  // relative to the root
  };
  // Components that exist take their on-disk spelling, and missing ones keep the spelling given. A
  // .. stops at the drive folder, and a path with no drive goes to C.
  const Case cases[] = {
      {"C:\\WINDOWS\\System32\\Defrag.Exe", "C/WINDOWS/System32/Defrag.Exe"},
      {"c:\\windows\\system32\\DEFRAG.EXE", "C/WINDOWS/System32/Defrag.Exe"},
      {"C:/Windows/System32", "C/WINDOWS/System32"},
      {"C:\\Windows\\New Folder\\x.txt", "C/WINDOWS/New Folder/x.txt"},
      {"d:\\data\\..\\DATA\\.\\f", "D/Data/f"},
      {"C:\\..\\..\\..\\etc\\passwd", "C/etc/passwd"},
      {"C:\\Windows\\..\\..\\Windows", "C/WINDOWS"},
      {"\\Windows\\System32", "C/WINDOWS/System32"},
      {"/etc/passwd", "C/etc/passwd"},
      {"C:", "C"},
      {"C:\\", "C"},
      {"E:\\x", "E/x"},
  };
  for (const auto& [windows, host] : cases) {
    SCOPED_TRACE(windows);
    const auto mapped = mapper_.toHost(windows);
    ASSERT_TRUE(mapped.ok()) << mapped.error().message;
    EXPECT_EQ(mapped.value(), dir_.path() / host);
  }
}

TEST_F(PathMapperTest, RefusesPathsItCannotPlace) {
  // Each one is refused as an invalid name: no drive, a UNC form, a colon, ? or newline inside a
  // name, or a digit as the drive.
  for (const char* bad : {"", "relative\\x", "x.txt", "\\\\PC01\\C$\\x", "//PC01/Admin$", "C:\\a:b",
                          "C:\\x?", "1:\\x", "C:\\a\nb"}) {
    SCOPED_TRACE(bad);
    const auto mapped = mapper_.toHost(bad);
    ASSERT_FALSE(mapped.ok());
    EXPECT_EQ(mapped.error().code, errc::InvalidName);
  }
}

TEST_F(PathMapperTest, GivesTheWindowsFormOfHostPathsInsideTheRoot) {
  EXPECT_EQ(mapper_.toWindows(dir_.path() / "C" / "WINDOWS" / "System32" / "Defrag.Exe"),
            "C:\\WINDOWS\\System32\\Defrag.Exe");
  EXPECT_EQ(mapper_.toWindows(dir_.path() / "C"), "C:\\");
  // These give no Windows form: climbing out through .., a root folder that is not a drive, and a
  // path outside the root.
  EXPECT_EQ(mapper_.toWindows(dir_.path() / "C" / ".." / ".." / "x"), std::nullopt);
  EXPECT_EQ(mapper_.toWindows(dir_.path() / "registry" / "HKLM.reg"), std::nullopt);
  EXPECT_EQ(mapper_.toWindows("/etc/passwd"), std::nullopt);
}

}  // namespace
}  // namespace dw::sim
