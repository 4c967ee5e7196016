#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "linuxhost/Echo.h"
#include "linuxhost/LinuxHost.h"
#include "linuxhost/Packets.h"

namespace dw::linuxhost {

namespace fs = std::filesystem;

namespace {

// How long the echo that fills the neighbour table for a MAC look-up waits.
constexpr auto kNeighbourEcho = std::chrono::milliseconds(1000);

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) {
    return {};
  }
  return name;
}

std::string_view stripBackslashes(std::string_view name) {
  while (name.starts_with('\\')) {
    name.remove_prefix(1);
  }
  return name;
}

SysError socketError(int error) {
  const std::uint32_t code = error == EACCES || error == EPERM               ? errc::AccessDenied
                             : error == ENETUNREACH || error == EHOSTUNREACH ? errc::HostUnreachable
                                                                             : errc::InvalidData;
  return SysError{code, std::strerror(error)};
}

// An interface that is up, not the loopback, and holds an IPv4 address.
struct Interface {
  std::string name;
  in_addr address{};
};

std::vector<Interface> upInterfaces() {
  std::vector<Interface> found;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    return found;
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
        (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) {
      continue;
    }
    const bool known = std::any_of(found.begin(), found.end(),
                                   [&](const Interface& i) { return i.name == entry->ifa_name; });
    if (!known) {
      found.push_back(
          {entry->ifa_name, reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr});
    }
  }
  ::freeifaddrs(list);
  return found;
}

Result<void> sendDatagram(const Interface* through, const sockaddr_in& to,
                          const std::vector<std::uint8_t>& payload) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return socketError(errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Linux refuses a send to a broadcast address (EACCES) unless the socket allows broadcasts.
  const int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    return socketError(errno);
  }
  if (through != nullptr && ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, through->name.c_str(),
                                         static_cast<socklen_t>(through->name.size())) != 0) {
    // Kernels before 5.7 keep the option to privileged processes; a socket bound to the
    // interface's address sends the limited broadcast out of that interface all the same.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr = through->address;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
      return socketError(errno);
    }
  }
  if (::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) < 0) {
    return socketError(errno);
  }
  return {};
}

// The network as this Linux PC reaches it: the system's resolver (hosts file, DNS), ICMP echoes
// or what stands in for them, the kernel's neighbour table, and UDP broadcasts on every network
// the PC is on. The Windows network's own services (NetBIOS, the neighbourhood, server queries,
// shares) have no counterpart here.
class LinuxNetwork : public Network {
 public:
  std::string computerName() override {
    const std::string name = hostName();
    return name.substr(0, name.find('.'));
  }

  std::string dnsHostName() override {
    const std::string name = hostName();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
      return name;
    }
    std::string canonical = found->ai_canonname != nullptr ? found->ai_canonname : name;
    ::freeaddrinfo(found);
    return canonical;
  }

  std::vector<std::string> localAddresses() override {
    std::vector<std::string> addresses;
    for (const Interface& interface : upInterfaces()) {
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &interface.address, text, sizeof text);
      addresses.emplace_back(text);
    }
    return addresses;
  }

  std::string listenAddress() override { return "0.0.0.0"; }

  Result<std::vector<std::string>> resolveName(std::string_view name) override {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(std::string(name).c_str(), nullptr, &hints, &found) != 0) {
      return sysError(errc::HostNotFound);
    }
    std::vector<std::string> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, text,
                  sizeof text);
      if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
        addresses.emplace_back(text);
      }
    }
    ::freeaddrinfo(found);
    if (addresses.empty()) {
      return sysError(errc::HostNotFound);
    }
    return addresses;
  }

  Result<std::string> reverseLookup(std::string_view address) override {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    if (::inet_pton(AF_INET, std::string(address).c_str(), &in.sin_addr) != 1) {
      return sysError(errc::InvalidParameter);
    }
    char name[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, name, sizeof name, nullptr,
                      0, NI_NAMEREQD) != 0) {
      return sysError(errc::HostNotFound);
    }
    return std::string(name);
  }

  Result<std::string> icmpEcho(std::string_view address, std::chrono::milliseconds timeout,
                               std::stop_token stop) override {
    return echo_.send(address, timeout, std::move(stop));
  }

  void setEchoFallbackPort(std::uint16_t port) override { echo_.setFallbackPort(port); }
  std::string echoNotice() override { return echo_.notice(); }

  // The kernel learns a neighbour's MAC when it sends to it: one echo (or connect) fills the
  // table for an address it has not seen lately.
  Result<MacAddress> resolveMac(std::string_view address) override {
    constexpr const char* kTable = "/proc/net/arp";
    if (auto mac = neighbourMac(readFile(kTable), address)) {
      return *mac;
    }
    (void)echo_.send(address, kNeighbourEcho, {});
    if (auto mac = neighbourMac(readFile(kTable), address)) {
      return *mac;
    }
    return sysError(errc::BadNetName);
  }

  std::vector<MacAddress> localMacAddresses() override {
    std::map<int, MacAddress> byIndex;
    for (const Interface& interface : upInterfaces()) {
      const fs::path folder = fs::path("/sys/class/net") / interface.name;
      const std::string text = readFile(folder / "address");
      if (const auto mac = macOfText(text.substr(0, text.find('\n')))) {
        byIndex[static_cast<int>(::if_nametoindex(interface.name.c_str()))] = *mac;
      }
    }
    std::vector<MacAddress> macs;
    for (const auto& [index, mac] : byIndex) {
      macs.push_back(mac);
    }
    return macs;
  }

  Result<std::string> netbiosResolve(std::string_view) override {
    return sysError(errc::BadNetPath);
  }
  Result<MacAddress> netbiosAdapterMac(std::string_view) override {
    return sysError(errc::BadNetPath);
  }
  Result<std::vector<NetResource>> enumerateNetwork(std::string_view) override {
    return sysError(errc::CallNotImplemented);
  }

  // Windows' server query has no counterpart here. What the console learns from it first is
  // whether the PC is there: a PC that answers an echo is, with its Windows kind unknown.
  Result<ServerInfo> serverInfo(std::string_view serverName) override {
    const auto addresses = resolveName(stripBackslashes(serverName));
    if (!addresses || !echo_.send(addresses.value().front(), kNeighbourEcho, {})) {
      return sysError(errc::BadNetPath);
    }
    return sysError(errc::NotSupported);
  }

  Result<std::vector<ShareInfo>> shares(std::string_view, bool) override {
    return sysError(errc::NotSupported);
  }

  // The console names its directory server in its own settings.
  std::optional<DirectoryServer> directoryServer() override { return std::nullopt; }

  Result<void> sendUdp(std::string_view address, std::uint16_t port,
                       const std::vector<std::uint8_t>& payload, bool broadcast) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, std::string(address).c_str(), &to.sin_addr) != 1) {
      return sysError(errc::InvalidParameter);
    }
    if (!broadcast) {
      return sendDatagram(nullptr, to, payload);
    }
    // One send out of each network the PC is on, so that a console with two networks reaches
    // the PCs of both; a network the address cannot be reached through is skipped.
    const auto interfaces = upInterfaces();
    std::optional<SysError> failed;
    bool sent = false;
    for (const Interface& interface : interfaces) {
      if (auto result = sendDatagram(&interface, to, payload); result) {
        sent = true;
      } else {
        failed = result.error();
      }
    }
    if (sent) {
      return {};
    }
    return failed ? *failed : SysError{errc::HostUnreachable, "No network interface is up"};
  }

 private:
  Echo echo_;
};

}  // namespace

std::unique_ptr<Network> makeNetwork() {
  return std::make_unique<LinuxNetwork>();
}

}  // namespace dw::linuxhost
