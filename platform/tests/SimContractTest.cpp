#include "TempDir.h"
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

}  // namespace
}  // namespace dw::test

namespace dw::contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Sim, RegistryContract, test::SimRegistryBackend);
}  // namespace dw::contract
