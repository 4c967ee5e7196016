#include "TempDir.h"
#include "contract/FilesContract.h"
#include "contract/RegistryContract.h"
#include "sim/SimHost.h"

namespace dw::test {
namespace {

// The registry of a fresh simulated machine; the machine goes with its folder.
class SimRegistryBackend {
 public:
  SimRegistryBackend()
      : host_(std::make_unique<sim::SimHost>(
            sim::Machine::create(dir_.path() / "PC01", sim::MachineConfig{}).value())) {}

  Registry& registry() { return host_->registry(); }
  std::string scratchKey() const { return "Software\\Tollerwick\\DozewellTest"; }

 private:
  TempDir dir_;
  std::unique_ptr<sim::SimHost> host_;
};

// A folder of a fresh simulated machine's C: drive.
class SimFilesBackend {
 public:
  SimFilesBackend()
      : host_(std::make_unique<sim::SimHost>(
            sim::Machine::create(dir_.path() / "PC01", sim::MachineConfig{}).value())) {
    std::filesystem::create_directories(host_->files().nativePath(scratchFolder()).value());
  }

  Files& files() { return host_->files(); }
  std::string scratchFolder() const { return "C:\\DozewellTest"; }

 private:
  TempDir dir_;
  std::unique_ptr<sim::SimHost> host_;
};

}  // namespace
}  // namespace dw::test

namespace dw::contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Sim, RegistryContract, test::SimRegistryBackend);
INSTANTIATE_TYPED_TEST_SUITE_P(Sim, FilesContract, test::SimFilesBackend);
}  // namespace dw::contract
