/*
 * Defines one typed test suite that each file backend instantiates with its own fixture type. It
 * checks how copyFile treats an existing destination and a missing source, the errors fileVersion
 * returns, and that the system folders exist. Paths are built in system form under the backend's
 * scratch folder. The helpers turn them into native paths with nativePath so the tests can read
 * and write files directly with standard streams.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"

// What callers rely on of the file operations, whatever backend answers: instantiated for each
// backend with a fixture type that gives files() and scratchFolder(), a folder of its own in the
// system's form ("C:\...") that it removes at the end.
namespace dw::contract {

template <class Backend>
class FilesContract : public ::testing::Test {
 protected:
  Files& files() { return backend_.files(); }
  // Joins with a backslash, so "a.txt" becomes "<scratch>\a.txt", the form the Files calls expect.
  std::string path(const std::string& name) { return backend_.scratchFolder() + "\\" + name; }
  // Writes through the native path rather than through Files, so only the operation under test
  // passes through the backend. trunc replaces any earlier content, and binary keeps the bytes
  // unchanged.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(std::filesystem::path(files().nativePath(path(name)).value()),
                  std::ios::binary | std::ios::trunc)
        << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(std::filesystem::path(files().nativePath(path(name)).value()),
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Built afresh with each test's fixture object.
  Backend backend_;
};

TYPED_TEST_SUITE_P(FilesContract);

TYPED_TEST_P(FilesContract, CopyingOverAFileTakesLeaveAndMissingSourcesFail) {
  this->write("a.txt", "first");
  this->write("b.txt", "second");

  // With overwrite false, an existing destination gives FileExists and keeps its content.
  const auto refused = this->files().copyFile(this->path("a.txt"), this->path("b.txt"), false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, errc::FileExists);
  EXPECT_EQ(this->read("b.txt"), "second");

  ASSERT_TRUE(this->files().copyFile(this->path("a.txt"), this->path("b.txt"), true).ok());
  EXPECT_EQ(this->read("b.txt"), "first");
  // Copying to a new name succeeds without overwrite.
  ASSERT_TRUE(this->files().copyFile(this->path("a.txt"), this->path("c.txt"), false).ok());
  EXPECT_EQ(this->read("c.txt"), "first");

  // A missing source gives FileNotFound even when overwrite is allowed.
  const auto missing = this->files().copyFile(this->path("none.txt"), this->path("d.txt"), true);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, errc::FileNotFound);
}

TYPED_TEST_P(FilesContract, AFileVersionIsMissingForAFileWithoutOneOrNoFile) {
  // A file holding only text has no version resource, and ResourceTypeNotFound tells this case
  // apart from a missing file.
  this->write("plain.exe", "no version resource here");
  const auto none = this->files().fileVersion(this->path("plain.exe"));
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().code, errc::ResourceTypeNotFound);
  const auto missing = this->files().fileVersion(this->path("missing.exe"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, errc::FileNotFound);
}

TYPED_TEST_P(FilesContract, TheSystemFoldersExist) {
  for (const auto& folder : {this->files().windowsDirectory(), this->files().systemDirectory(),
                             this->files().commonAppDataFolder()}) {
    SCOPED_TRACE(folder);
    ASSERT_FALSE(folder.empty());
    // Every folder must translate to a native path that names an existing directory.
    const auto native = this->files().nativePath(folder);
    ASSERT_TRUE(native.ok());
    EXPECT_TRUE(std::filesystem::is_directory(native.value()));
  }
}

REGISTER_TYPED_TEST_SUITE_P(FilesContract, CopyingOverAFileTakesLeaveAndMissingSourcesFail,
                            AFileVersionIsMissingForAFileWithoutOneOrNoFile, TheSystemFoldersExist);

}  // namespace dw::contract
