#include <windows.h>

#include <filesystem>

#include "contract/FilesContract.h"
#include "contract/RegistryContract.h"
#include "win32/Win32Host.h"

namespace dw::win32 {
namespace {

// The real registry of the (Wine) PC, below a key of the test's own.
class Win32RegistryBackend {
 public:
  Win32RegistryBackend()
      : registry_(makeRegistry()),
        key_("Software\\Tollerwick\\DozewellTest\\" + std::to_string(GetCurrentProcessId())) {}
  ~Win32RegistryBackend() { (void)registry_->deleteKey(RegRoot::LocalMachine, key_); }

  Registry& registry() { return *registry_; }
  const std::string& scratchKey() const { return key_; }

 private:
  std::unique_ptr<Registry> registry_;
  std::string key_;
};

// A folder of the test's own on the (Wine) PC's C: drive.
class Win32FilesBackend {
 public:
  Win32FilesBackend()
      : files_(makeFiles()), folder_("C:\\DozewellTest-" + std::to_string(GetCurrentProcessId())) {
    std::filesystem::create_directories(folder_);
  }
  ~Win32FilesBackend() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  Files& files() { return *files_; }
  const std::string& scratchFolder() const { return folder_; }

 private:
  std::unique_ptr<Files> files_;
  std::string folder_;
};

}  // namespace
}  // namespace dw::win32

namespace dw::contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryContract, win32::Win32RegistryBackend);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FilesContract, win32::Win32FilesBackend);
}  // namespace dw::contract
