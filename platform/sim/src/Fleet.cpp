/*
 * Manages a fleet, which is a folder whose fleet.ini index maps machine names to machine folders
 * under [Machines]. Reads of the index take a shared lock on fleet.ini.lock and changes take an
 * exclusive one. Lookups by name, address or MAC go through the cache in lookups_. findBy trusts a
 * cached folder only when its config still matches; otherwise it scans every machine and refills
 * the cache. addMachines gives new machines free loopback addresses and MACs and refuses
 * duplicates.
 */
#include "sim/Fleet.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <set>
#include <system_error>

#include "sim/FileStore.h"
#include "sim/Text.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMachines = "Machines";

// For example, /f/fleet.ini gives /f/fleet.ini.lock.
fs::path lockFileOf(const fs::path& index) {
  fs::path lock = index;
  lock += ".lock";
  return lock;
}

// Readers share the lock while addMachines holds it exclusively; a missing index reads as empty.
IniFile readIndex(const fs::path& index) {
  FileLock lock(lockFileOf(index), FileLock::Mode::Shared);
  return IniFile::parse(readWholeFile(index).value_or(""));
}

// The documentation ranges, which nothing routes: 192.0.2.0/24, 198.51.100.0/24, 203.0.113.0/24.
bool isDocumentationAddress(std::uint32_t ip) {
  const std::uint32_t net = ip & 0xFFFFFF00;
  return net == 0xC0000200 || net == 0xC6336400 || net == 0xCB007100;
}

// Whether this process runs in a network namespace made by name (as tests make them, with
// "ip netns add"); the machine's own namespace has none.
bool inNamedNetworkNamespace() {
  // A namespace is identified by device and inode: /proc/self/ns/net is compared with each file in
  // /run/netns. A missing folder gives false.
  struct stat own {};
  if (::stat("/proc/self/ns/net", &own) != 0) {
    return false;
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/run/netns", ec)) {
    struct stat named {};
    if (::stat(entry.path().c_str(), &named) == 0 && named.st_dev == own.st_dev &&
        named.st_ino == own.st_ino) {
      return true;
    }
  }
  return false;
}

std::optional<std::uint32_t> parseIpv4(std::string_view text) {
  in_addr address{};
  const std::string copy(text);
  if (inet_pton(AF_INET, copy.c_str(), &address) != 1) {
    return std::nullopt;
  }
  // Host byte order, so masks such as 0xFF000000 test the first octet.
  return ntohl(address.s_addr);
}

std::string ipv4Text(std::uint32_t value) {
  return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 0xFF) + "." +
         std::to_string((value >> 8) & 0xFF) + "." + std::to_string(value & 0xFF);
}

}  // namespace

bool namespaceAddress(std::uint32_t ip) {
  return isDocumentationAddress(ip) && inNamedNetworkNamespace();
}

bool validMachineName(std::string_view name) {
  // Also applied to folder entries of the index, so that an entry such as ".." or one containing
  // "/" cannot reach outside the fleet.
  if (name.empty() || name.size() > 15) {
    return false;
  }
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) {
      return false;
    }
  }
  return true;
}

Result<Fleet> Fleet::open(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_regular_file(folder / "fleet.ini", ec)) {
    return SysError{errc::PathNotFound, "No fleet at " + folder.string()};
  }
  return Fleet(fs::absolute(folder, ec).lexically_normal());
}

Result<Fleet> Fleet::create(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    return SysError{errc::AccessDenied, "Cannot create the fleet folder: " + ec.message()};
  }
  Fleet fleet(fs::absolute(folder, ec).lexically_normal());
  // The exclusive lock keeps two creators from both writing the index. An existing index is left
  // as it is, so create on a fleet just opens it.
  FileLock lock(lockFileOf(fleet.indexFile()), FileLock::Mode::Exclusive);
  if (!fs::exists(fleet.indexFile(), ec)) {
    IniFile index;
    index.set("Fleet", "Version", "1");
    if (auto written = writeFileAtomically(fleet.indexFile(), index.text()); !written) {
      return written.error();
    }
  }
  return fleet;
}

std::optional<Fleet> Fleet::ofMachine(const fs::path& machineRoot) {
  // A machine's fleet is the folder holding its root; nullopt when that folder has no fleet.ini.
  auto fleet = open(fs::absolute(machineRoot).lexically_normal().parent_path());
  if (!fleet) {
    return std::nullopt;
  }
  return std::move(fleet).value();
}

FleetLookups::Reader Fleet::indexReader() const {
  // The reader captures this, so it is valid only while this Fleet lives.
  return [this] { return readIndex(indexFile()).entries(kMachines); };
}

FleetLookups::Entries Fleet::entries() const {
  return lookups_->entries(indexFile(), indexReader());
}

std::vector<std::string> Fleet::machineNames() const {
  std::vector<std::string> names;
  for (const auto& [name, folder] : entries()) {
    names.push_back(name);
  }
  return names;
}

std::vector<Machine> Fleet::machines() const {
  std::vector<Machine> result;
  for (const auto& [name, folder] : entries()) {
    // The index is data: a folder entry that tries to leave the fleet is ignored.
    if (!validMachineName(folder)) {
      continue;
    }
    // A folder that cannot be opened as a machine is skipped.
    if (auto machine = Machine::open(folder_ / folder)) {
      result.push_back(std::move(machine).value());
    }
  }
  return result;
}

std::optional<Machine> Fleet::findByName(std::string_view name) const {
  const auto folder = lookups_->folderNamed(indexFile(), indexReader(), name);
  if (!folder || !validMachineName(*folder)) {
    return std::nullopt;
  }
  auto machine = Machine::open(folder_ / *folder);
  if (!machine) {
    return std::nullopt;
  }
  return std::move(machine).value();
}

template <typename Key>
std::optional<Machine> Fleet::findBy(
    const Key& key, const std::function<bool(const MachineConfig&)>& matches) const {
  // Fast path: the cached folder counts only if the machine there still matches.
  if (const auto folder = lookups_->folderOf(key); folder && validMachineName(*folder)) {
    if (auto machine = Machine::open(folder_ / *folder)) {
      const auto config = machine.value().config();
      if (config && matches(config.value())) {
        return std::move(machine).value();
      }
    }
  }
  std::optional<Machine> found;
  std::vector<std::tuple<std::string, std::uint32_t, MacAddress>> seen;
  // The scan records each machine's folder, its address (0 when unparseable) and its MAC, then
  // replaces the cache. The first match in index order wins.
  for (auto& machine : machines()) {
    const auto config = machine.config();
    if (!config) {
      continue;
    }
    seen.emplace_back(machine.root().filename().string(), parseIpv4(config.value().ip).value_or(0),
                      config.value().mac);
    if (!found && matches(config.value())) {
      found = machine;
    }
  }
  lookups_->replaceAll(seen);
  return found;
}

std::optional<Machine> Fleet::findByAddress(std::string_view ip) const {
  const auto wanted = parseIpv4(ip);
  if (!wanted) {
    return std::nullopt;
  }
  // Addresses are compared as numbers, not as text. Unparseable input returns without a scan.
  return findBy(*wanted,
                [&](const MachineConfig& config) { return parseIpv4(config.ip) == wanted; });
}

std::optional<Machine> Fleet::findByMac(const MacAddress& mac) const {
  return findBy(mac, [&](const MachineConfig& config) { return config.mac == mac; });
}

namespace {

// The addresses and MACs a fleet's machines already use.
struct Taken {
  std::set<std::uint32_t> addresses;
  std::set<MacAddress> macs;
};

// Checks a new machine against the index and what is taken, fills in a missing address or MAC,
// makes the machine in the folder and enters it in both.
Result<Machine> enterMachine(const fs::path& folder, MachineConfig config, IniFile& index,
                             Taken& taken) {
  if (!validMachineName(config.name)) {
    return SysError{errc::InvalidName, "Not a valid machine name: \"" + config.name + "\""};
  }
  // The index already holds the machines entered earlier in the same batch, so duplicates within a
  // batch are caught too.
  if (index.get(kMachines, config.name)) {
    return SysError{errc::AlreadyExists, "The fleet already has a machine " + config.name};
  }
  constexpr std::uint32_t kLoopbackNet = 0x7F000000;
  constexpr std::uint32_t kLoopbackHost = 0x7F000001;
  if (config.ip.empty()) {
    // 127.0.1.2 onwards; .0, .1 and .255 of each block are left out.
    for (std::uint32_t candidate = 0x7F000102; candidate < 0x7FFFFFFF; ++candidate) {
      const std::uint32_t last = candidate & 0xFF;
      if (last >= 2 && last <= 254 && !taken.addresses.count(candidate)) {
        config.ip = ipv4Text(candidate);
        break;
      }
    }
  }
  const auto ip = parseIpv4(config.ip);
  // A machine reaches only loopback, unless a test's own namespace gives it a veth of its own.
  const bool loopback = ip && (*ip & 0xFF000000) == kLoopbackNet && *ip != kLoopbackHost;
  if (!loopback && !(ip && namespaceAddress(*ip))) {
    return SysError{errc::InvalidParameter,
                    "The address must lie in 127.0.0.0/8 and not be 127.0.0.1, or in a "
                    "documentation range inside a named network namespace: " +
                        config.ip};
  }
  // Dereferencing ip here is sound, because both accepted cases need a parsed address.
  if (taken.addresses.count(*ip)) {
    return SysError{errc::AlreadyExists, "The fleet already has a machine at " + config.ip};
  }
  if (config.mac == MacAddress{}) {
    // A locally administered address made from the machine's IP address.
    config.mac = MacAddress{0x02,
                            0x44,
                            0x57,
                            static_cast<std::uint8_t>(*ip >> 16),
                            static_cast<std::uint8_t>(*ip >> 8),
                            static_cast<std::uint8_t>(*ip)};
  }
  if (taken.macs.count(config.mac)) {
    return SysError{errc::AlreadyExists,
                    "The fleet already has a machine with MAC " + macText(config.mac)};
  }
  auto machine = Machine::create(folder / config.name, config);
  // The index and the taken sets grow only when the machine was made.
  if (machine) {
    index.set(kMachines, config.name, config.name);
    taken.addresses.insert(*ip);
    taken.macs.insert(config.mac);
  }
  return machine;
}

}  // namespace

Result<Machine> Fleet::addMachine(MachineConfig config) {
  std::vector<MachineConfig> one;
  one.push_back(std::move(config));
  // A single add takes the batch path, with the same lock and the same checks.
  auto added = addMachines(std::move(one));
  if (!added) {
    return added.error();
  }
  return std::move(added).value().front();
}

Result<std::vector<Machine>> Fleet::addMachines(std::vector<MachineConfig> configs) {
  // The exclusive lock is held across reading the index, making the machines and writing the
  // index, so concurrent adds cannot take the same address or name.
  FileLock lock(lockFileOf(indexFile()), FileLock::Mode::Exclusive);
  IniFile index = IniFile::parse(readWholeFile(indexFile()).value_or(""));
  Taken taken;
  // The taken sets come from the configs of machines already present; a machine that cannot be
  // opened adds nothing.
  for (const auto& [name, folder] : index.entries(kMachines)) {
    if (!validMachineName(folder)) {
      continue;
    }
    if (auto machine = Machine::open(folder_ / folder)) {
      if (auto other = machine.value().config()) {
        if (auto ip = parseIpv4(other.value().ip)) {
          taken.addresses.insert(*ip);
        }
        taken.macs.insert(other.value().mac);
      }
    }
  }
  std::vector<Machine> made;
  std::optional<SysError> failure;
  for (auto& config : configs) {
    auto machine = enterMachine(folder_, std::move(config), index, taken);
    if (!machine) {
      failure = machine.error();
      // The first failure ends the batch; later configs are not tried.
      break;
    }
    made.push_back(std::move(machine).value());
  }
  // The machines made before a failure stay in the fleet.
  if (!made.empty()) {
    // The index is written once for the whole batch, and not at all if nothing was made.
    if (auto written = writeFileAtomically(indexFile(), index.text()); !written) {
      return written.error();
    }
  }
  if (failure) {
    // The failure is returned even though the machines made before it are in the index.
    return *failure;
  }
  return made;
}

}  // namespace dw::sim
