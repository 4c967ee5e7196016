#include <windows.h>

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

}  // namespace
}  // namespace dw::win32

namespace dw::contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryContract, win32::Win32RegistryBackend);
}  // namespace dw::contract
