/*
 * Presents the fleet of simulated machines as a network. Names, addresses and MACs come from each
 * machine's configuration, found as the machine itself or through the fleet. answers() requires
 * the machine to be on, and most queries that reach another machine check it. Without a fleet only
 * the machine itself is known. UDP is really sent over asio sockets, either to loopback addresses
 * or to the fleet's broadcast receiver.
 */
#include <arpa/inet.h>

#include <asio.hpp>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stop_token>

#include "platform/Network.h"
#include "sim/Fleet.h"
#include "sim/MachineRuntime.h"
#include "sim/SimHost.h"
#include "sim/Text.h"
#include "sim/WakeReceiver.h"

namespace dw::sim {

namespace {

// The single top-level entry of enumerateNetwork, and the container whose listing gives the
// domains.
constexpr std::string_view kNetworkProvider = "Microsoft Windows Network";

std::optional<std::uint32_t> parseIpv4(std::string_view text) {
  in_addr address{};
  const std::string copy(text);
  if (::inet_pton(AF_INET, copy.c_str(), &address) != 1) {
    return std::nullopt;
  }
  return ntohl(address.s_addr);
}

bool isLoopback(std::uint32_t address) {
  return (address >> 24) == 127;
}

// A limited broadcast, or a directed one as an office's /24 segments have them.
bool isBroadcast(std::uint32_t address) {
  return (address & 0xFF) == 0xFF;
}

std::string_view stripBackslashes(std::string_view name) {
  // Every leading backslash is removed, so "\\PC1" gives "PC1".
  while (name.starts_with("\\")) {
    name.remove_prefix(1);
  }
  return name;
}

// The machines of the fleet as the network sees them: names, addresses and MACs come from the
// fleet; only machines that are on answer anything that needs them to.
class SimNetwork : public Network {
 public:
  // machine_ is declared before fleet_, so its root is ready here. An empty fleet_ leaves only
  // this machine resolvable.
  explicit SimNetwork(Machine machine)
      : machine_(std::move(machine)), fleet_(Fleet::ofMachine(machine_.root())) {}

  // own() rereads the configuration; when it cannot be read, the answers come from a default
  // MachineConfig.
  std::string computerName() override { return own().name; }
  std::string dnsHostName() override { return toLower(own().name); }
  std::vector<std::string> localAddresses() override { return {own().ip}; }
  std::string listenAddress() override { return own().ip; }
  std::vector<MacAddress> localMacAddresses() override { return {own().mac}; }

  Result<std::vector<std::string>> resolveName(std::string_view name) override {
    if (parseIpv4(name)) {
      // An IPv4 literal is returned as it is, without a lookup.
      return std::vector<std::string>{std::string(name)};
    }
    if (iequals(name, "localhost")) {
      return std::vector<std::string>{"127.0.0.1"};
    }
    // A DNS name of the fleet's zone is its first label.
    const auto found = find(name.substr(0, name.find('.')));
    if (!found) {
      return sysError(errc::HostNotFound);
    }
    return std::vector<std::string>{found->second.ip};
  }

  Result<std::string> reverseLookup(std::string_view address) override {
    // Reverse lookups, like name lookups, do not require the machine to be on.
    const auto found = findByAddress(address);
    if (!found) {
      return sysError(errc::HostNotFound);
    }
    return found->second.name;
  }

  Result<std::string> icmpEcho(std::string_view address, std::chrono::milliseconds timeout,
                               std::stop_token stop) override {
    const auto ip = parseIpv4(address);
    if (!ip) {
      return sysError(errc::InvalidParameter);
    }
    // Addresses outside 127/8 fail at once, without waiting out the timeout.
    if (!isLoopback(*ip)) {
      return sysError(errc::HostUnreachable);
    }
    if (*ip == 0x7F000001 || answers(findByAddress(address))) {
      return std::string(address);
    }
    // Nobody answers: the echo waits out its time like a real one, unless it is stopped.
    std::mutex mutex;
    std::unique_lock lock(mutex);
    // The predicate is never true, so the wait ends only at the timeout or on a stop request; the
    // stop state then chooses the error.
    std::condition_variable_any().wait_for(lock, stop, timeout, [] { return false; });
    return sysError(stop.stop_requested() ? errc::OperationAborted : errc::TimedOut);
  }

  Result<MacAddress> resolveMac(std::string_view address) override {
    const auto found = findByAddress(address);
    if (!answers(found)) {
      return sysError(errc::BadNetName);
    }
    return found->second.mac;
  }

  Result<std::string> netbiosResolve(std::string_view name) override {
    const auto found = find(name);
    if (!answers(found)) {
      return sysError(errc::BadNetPath);
    }
    return found->second.ip;
  }

  Result<MacAddress> netbiosAdapterMac(std::string_view name) override {
    const auto found = find(name);
    if (!answers(found)) {
      return sysError(errc::BadNetPath);
    }
    return found->second.mac;
  }

  Result<std::vector<NetResource>> enumerateNetwork(std::string_view container) override {
    std::vector<NetResource> entries;
    if (container.empty()) {
      entries.push_back({std::string(kNetworkProvider), true, false});
      return entries;
    }
    // The set ignores case, so "OFFICE" and "office" are listed once, in sorted order.
    std::set<std::string, decltype(&iless)> domains(&iless);
    // Only machines that are on are listed. The provider container gives their domains, and a
    // domain name gives its machines as "\\NAME" entries.
    for (const auto& [m, config] : running()) {
      if (iequals(container, kNetworkProvider)) {
        domains.insert(config.domain);
      } else if (iequals(container, config.domain)) {
        entries.push_back({"\\\\" + config.name, false, true});
      }
    }
    for (const auto& domain : domains) {
      entries.push_back({domain, true, false});
    }
    return entries;
  }

  Result<ServerInfo> serverInfo(std::string_view serverName) override {
    const auto found = find(stripBackslashes(serverName));
    if (!answers(found)) {
      return sysError(errc::BadNetPath);
    }
    const MachineConfig& c = found->second;
    // A configured error makes the server query fail with that code.
    if (c.serverInfoError != 0) {
      return sysError(c.serverInfoError);
    }
    ServerInfo info;
    info.name = c.name;
    // Machines with platform id 2 report the version from their configuration; any other machine
    // reports a fixed 4.0.
    if (c.os.platformId == 2) {
      info.platformId = 500;
      info.versionMajor = c.os.major;
      info.versionMinor = c.os.minor;
      info.type = serverType::Workstation | serverType::Server |
                  (c.os.productType == 1 ? serverType::NtWorkstation : serverType::NtServer);
    } else {
      info.platformId = 300;
      info.versionMajor = 4;
      info.versionMinor = 0;
      info.type = serverType::Workstation | serverType::Server | serverType::Windows;
    }
    return info;
  }

  Result<std::vector<ShareInfo>> shares(std::string_view serverName, bool withPaths) override {
    const auto found = find(stripBackslashes(serverName));
    if (!answers(found)) {
      return sysError(errc::BadNetPath);
    }
    std::vector<ShareInfo> list;
    // Only the NT family has administrative shares.
    if (found->second.os.platformId != 2) {
      return list;
    }
    if (found->second.adminShare) {
      // The paths are filled in only when withPaths is set. IPC$ is always listed for the NT
      // family.
      list.push_back({"ADMIN$", kShareSpecial, withPaths ? found->second.windowsDir : ""});
    }
    if (found->second.driveShares) {
      list.push_back({"C$", kShareSpecial, withPaths ? "C:\\" : ""});
    }
    list.push_back({"IPC$", kShareSpecial | 3, ""});
    return list;
  }

  std::optional<DirectoryServer> directoryServer() override {
    const MachineConfig config = own();
    if (config.directoryUrl.empty()) {
      return std::nullopt;
    }
    // There is no directory server when the machine's URL is empty.
    return DirectoryServer{config.directoryUrl, config.directoryBindName, {}};
  }

  Result<void> sendUdp(std::string_view address, std::uint16_t port,
                       const std::vector<std::uint8_t>& payload, bool broadcast) override {
    const auto ip = parseIpv4(address);
    if (!ip) {
      return sysError(errc::InvalidParameter);
    }
    std::string to(address);
    // Only the limited broadcast needs the broadcast flag; directed broadcasts are not checked
    // here.
    if (*ip == 0xFFFFFFFF && !broadcast) {
      return sysError(errc::AccessDenied);
    }
    const auto ownIp = parseIpv4(own().ip);
    // A machine of a test's network namespace has a wire of its own: its broadcasts go out on it,
    // where the test watches them, and stay inside the namespaces the test made.
    const bool onWire = isBroadcast(*ip) && ownIp && namespaceAddress(*ownIp) &&
                        (*ip == 0xFFFFFFFF || namespaceAddress(*ip));
    if (isBroadcast(*ip) && !onWire) {
      // The segment's broadcasts reach the fleet's receiver; without one they reach nobody.
      const auto receiver = fleet_ ? fleetReceiver(*fleet_) : std::nullopt;
      // Without a receiver the broadcast is dropped, and the call still succeeds.
      if (!receiver) {
        return {};
      }
      to = receiver->address;
      port = receiver->port;
    } else if (!isBroadcast(*ip) && !isLoopback(*ip)) {
      return sysError(errc::HostUnreachable);
    }
    try {
      // Each datagram gets a fresh context and socket. Exceptions from asio become
      // HostUnreachable.
      asio::io_context io;
      asio::ip::udp::socket socket(io, asio::ip::udp::v4());
      // From the machine's own address: the receiver tells the sender's segment by it, and a
      // broadcast on the wire leaves by the machine's own interface.
      std::error_code unbound;
      // The bind is to port 0. A bind or parse failure matters only on the wire; elsewhere the
      // send goes out unbound.
      socket.bind(asio::ip::udp::endpoint(asio::ip::make_address_v4(own().ip, unbound), 0),
                  unbound);
      if (onWire) {
        if (unbound) {
          return SysError{errc::HostUnreachable, unbound.message()};
        }
        socket.set_option(asio::socket_base::broadcast(true));
      }
      socket.send_to(asio::buffer(payload),
                     asio::ip::udp::endpoint(asio::ip::make_address_v4(to), port));
    } catch (const std::system_error& e) {
      return SysError{errc::HostUnreachable, e.what()};
    }
    return {};
  }

 private:
  using Found = std::optional<std::pair<Machine, MachineConfig>>;

  MachineConfig own() const { return machine_.config().valueOr(MachineConfig{}); }

  // A machine whose configuration cannot be read counts as unknown.
  static Found withConfig(const std::optional<Machine>& m) {
    if (!m) {
      return std::nullopt;
    }
    auto config = m->config();
    if (!config) {
      return std::nullopt;
    }
    return std::make_pair(*m, config.value());
  }

  // A machine by name, or by address as the server and share queries also take one.
  Found find(std::string_view name) const {
    // The machine's own name is checked first, so it is found even without a fleet.
    if (iequals(name, own().name)) {
      return withConfig(machine_);
    }
    if (!fleet_) {
      return std::nullopt;
    }
    if (auto byName = fleet_->findByName(name)) {
      return withConfig(byName);
    }
    // The address lookup is tried only when the text parses as IPv4.
    return parseIpv4(name) ? findByAddress(name) : std::nullopt;
  }

  Found findByAddress(std::string_view address) const {
    // The own address is matched as exact text.
    if (address == own().ip) {
      return withConfig(machine_);
    }
    return fleet_ ? withConfig(fleet_->findByAddress(address)) : std::nullopt;
  }

  static bool answers(const Found& found) {
    // The machine's power state is read afresh on every check.
    return found && MachineRuntime(found->first.root()).isOn();
  }

  std::vector<std::pair<Machine, MachineConfig>> running() const {
    std::vector<std::pair<Machine, MachineConfig>> list;
    if (!fleet_) {
      return list;
    }
    // Each fleet name goes through find again, so every listed machine has a readable
    // configuration and is on.
    for (const auto& name : fleet_->machineNames()) {
      if (auto found = find(name); answers(found)) {
        list.push_back(*found);
      }
    }
    return list;
  }

  Machine machine_;
  std::optional<Fleet> fleet_;
};

}  // namespace

std::unique_ptr<Network> makeSimNetwork(const Machine& machine) {
  return std::make_unique<SimNetwork>(machine);
}

}  // namespace dw::sim
