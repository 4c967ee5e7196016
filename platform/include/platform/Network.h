#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Directory.h"
#include "platform/Error.h"

namespace dw {

using MacAddress = std::array<std::uint8_t, 6>;

// What a server tells about itself (the server-information query).
struct ServerInfo {
  std::string name;
  std::uint32_t platformId = 500;  // 300 DOS/9x, 500 NT
  std::uint32_t versionMajor = 0;
  std::uint32_t versionMinor = 0;
  std::uint32_t type = 0;  // server type flags
};

namespace serverType {
inline constexpr std::uint32_t Workstation = 0x00000001;
inline constexpr std::uint32_t Server = 0x00000002;
inline constexpr std::uint32_t NtWorkstation = 0x00001000;
inline constexpr std::uint32_t NtServer = 0x00008000;
inline constexpr std::uint32_t Windows = 0x00400000;  // the Windows 95 family
}  // namespace serverType

struct ShareInfo {
  std::string name;
  std::uint32_t type = 0;  // disk 0; special (administrative) shares have 0x80000000 set
  std::string path;        // local path on the server, empty when asked without paths
};

inline constexpr std::uint32_t kShareSpecial = 0x80000000;

// An entry of the network neighbourhood: a container (provider, domain, workgroup) or a server.
struct NetResource {
  std::string remoteName;  // "\\NAME" for servers
  bool container = false;
  bool server = false;
};

class Network {
 public:
  virtual ~Network() = default;

  virtual std::string computerName() = 0;
  virtual std::string dnsHostName() = 0;
  // The machine's own IPv4 addresses.
  virtual std::vector<std::string> localAddresses() = 0;
  // Where the machine's servers listen: a simulated PC, which shares its host with others, on its
  // own address; a real PC on all of its addresses ("0.0.0.0").
  virtual std::string listenAddress() = 0;
  // IPv4 addresses of a host name, dotted; HostNotFound.
  virtual Result<std::vector<std::string>> resolveName(std::string_view name) = 0;
  virtual Result<std::string> reverseLookup(std::string_view address) = 0;
  // One ICMP echo; gives the address that answered. TimedOut when nobody did; OperationAborted as
  // soon as stop is requested.
  virtual Result<std::string> icmpEcho(std::string_view address, std::chrono::milliseconds timeout,
                                       std::stop_token stop = {}) = 0;
  // Where this host may not send ICMP echoes, a connect to this TCP port (the agents') stands in:
  // a connection taken or refused counts as an answer.
  virtual void setEchoFallbackPort(std::uint16_t port) { (void)port; }
  // Why echoes are not ICMP echoes on this host and what stands in for them; empty when they are.
  virtual std::string echoNotice() { return {}; }
  // The MAC of an address on the local network (address resolution).
  virtual Result<MacAddress> resolveMac(std::string_view address) = 0;
  // The MAC addresses of the machine's adapters, first adapter first.
  virtual std::vector<MacAddress> localMacAddresses() = 0;
  // NetBIOS: the address of a name, and the MAC from the name's adapter status.
  virtual Result<std::string> netbiosResolve(std::string_view name) = 0;
  virtual Result<MacAddress> netbiosAdapterMac(std::string_view name) = 0;
  // The neighbourhood below a container (the top level for an empty name).
  virtual Result<std::vector<NetResource>> enumerateNetwork(std::string_view container) = 0;
  // BadNetPath (53) when the server cannot be reached.
  virtual Result<ServerInfo> serverInfo(std::string_view serverName) = 0;
  virtual Result<std::vector<ShareInfo>> shares(std::string_view serverName, bool withPaths) = 0;
  // The directory server of the machine's network (its address and the account the console binds
  // as, without a password); nothing when the network has none.
  virtual std::optional<DirectoryServer> directoryServer() = 0;
  // One UDP datagram; broadcast allows broadcast addresses.
  virtual Result<void> sendUdp(std::string_view address, std::uint16_t port,
                               const std::vector<std::uint8_t>& payload, bool broadcast) = 0;
};

}  // namespace dw
