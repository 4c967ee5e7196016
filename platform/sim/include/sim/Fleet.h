#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "sim/FleetLookups.h"
#include "sim/Machine.h"

namespace dw::sim {

// A simulated office: a folder of machine roots plus its index fleet.ini (format in
// platform/sim/README.md). The index names each machine's folder; everything else about a machine
// lives in its own machine.ini.
class Fleet {
 public:
  static Result<Fleet> open(const std::filesystem::path& folder);
  // Opens the fleet, making the folder and an empty index when missing.
  static Result<Fleet> create(const std::filesystem::path& folder);
  // The fleet a machine root belongs to (its parent folder, when that holds fleet.ini).
  static std::optional<Fleet> ofMachine(const std::filesystem::path& machineRoot);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path indexFile() const { return folder_ / "fleet.ini"; }

  // Machine names in the order they were added.
  std::vector<std::string> machineNames() const;
  // By name (ignoring case), by address or by MAC; nothing when the fleet has no such machine.
  std::optional<Machine> findByName(std::string_view name) const;
  std::optional<Machine> findByAddress(std::string_view ip) const;
  std::optional<Machine> findByMac(const MacAddress& mac) const;

  // Creates a machine in the folder of its name and enters it in the index. An empty ip or an
  // all-zero MAC gets the next free one. InvalidName for names that are not 1 to 15 letters,
  // digits, "-" or "_"; AlreadyExists for a name, address or MAC already in the fleet;
  // InvalidParameter for an address outside 127.0.0.0/8 or equal to 127.0.0.1.
  Result<Machine> addMachine(MachineConfig config);
  // Several machines with one pass over the fleet (so that thousands take linear time), checked
  // and made in order as addMachine does; those made before a failure stay in the fleet.
  Result<std::vector<Machine>> addMachines(std::vector<MachineConfig> configs);

 private:
  explicit Fleet(std::filesystem::path folder)
      : folder_(std::move(folder)), lookups_(std::make_shared<FleetLookups>()) {}
  FleetLookups::Reader indexReader() const;
  FleetLookups::Entries entries() const;
  std::vector<Machine> machines() const;
  // The machine last seen with the key, if its own file still says so; else a pass over every
  // machine, which also notes where each address and MAC is now.
  template <typename Key>
  std::optional<Machine> findBy(const Key& key,
                                const std::function<bool(const MachineConfig&)>& matches) const;

  std::filesystem::path folder_;
  // Shared by the copies of this fleet object, from any thread.
  std::shared_ptr<FleetLookups> lookups_;
};

// Whether a machine name can be a NetBIOS name and a folder name.
bool validMachineName(std::string_view name);

// Whether a machine of a test's network namespace may have the address (host order): one of the
// documentation ranges, which nothing routes, and only inside a namespace made by name.
bool namespaceAddress(std::uint32_t ip);

}  // namespace dw::sim
