/*
 * Gives the platform's network services on Windows, all for IPv4: local names and addresses, name
 * and reverse lookups, ICMP echo, ARP, local MAC addresses and single UDP datagrams. Win32Network
 * starts Winsock in its constructor and stops it in its destructor, so the object must outlive
 * every socket call it makes. Adapter lists come from Adapters, which owns the raw buffer that
 * GetAdaptersAddresses fills and walks it while skipping loopback and tunnel interfaces. Addresses
 * go in and out as dotted text through ipv4 and dotted. The NetBIOS, browse and share queries
 * answer ERROR_CALL_NOT_IMPLEMENTED, and directoryServer gives none.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
// windows.h only after winsock2.h, so that it does not bring in the old winsock.h.
#include <windows.h>
// The IP helper's types, which the ICMP functions' header takes for granted.
#include <iphlpapi.h>
// The ICMP echo functions.
#include <icmpapi.h>

#include <cstring>
#include <vector>

#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

Result<in_addr> ipv4(std::string_view address) {
  in_addr parsed{};
  // Only dotted IPv4 text parses. Names and IPv6 text give ERROR_INVALID_PARAMETER.
  if (InetPtonW(AF_INET, wide(address).c_str(), &parsed) != 1) {
    return win32Error(ERROR_INVALID_PARAMETER);
  }
  return parsed;
}

std::string dotted(const in_addr& address) {
  wchar_t text[INET_ADDRSTRLEN] = {};
  InetNtopW(AF_INET, &address, text, std::size(text));
  return narrow(text);
}

// The adapters of the PC with their addresses, as Windows lists them.
class Adapters {
 public:
  explicit Adapters(ULONG family) {
    // Starts at 16 KiB. On ERROR_BUFFER_OVERFLOW the call stores the size it needs in size, and
    // the loop retries with that size, at most four times in all.
    ULONG size = 16 * 1024;
    for (int attempt = 0; attempt < 4; ++attempt) {
      buffer_.resize(size);
      const auto code = GetAdaptersAddresses(
          family, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
          nullptr, first(), &size);
      // Any other code ends the loop. If all four attempts overflow, ok_ stays false and forEach
      // visits nothing.
      if (code != ERROR_BUFFER_OVERFLOW) {
        ok_ = code == ERROR_SUCCESS;
        return;
      }
    }
  }

  template <class Visit>
  void forEach(Visit visit) const {
    for (auto* adapter = ok_ ? first() : nullptr; adapter != nullptr; adapter = adapter->Next) {
      if (adapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK && adapter->IfType != IF_TYPE_TUNNEL) {
        visit(*adapter);
      }
    }
  }

 private:
  IP_ADAPTER_ADDRESSES* first() const {
    // The first record sits at the start of the buffer and links to the rest through Next.
    return reinterpret_cast<IP_ADAPTER_ADDRESSES*>(const_cast<std::uint8_t*>(buffer_.data()));
  }

  std::vector<std::uint8_t> buffer_;
  bool ok_ = false;
};

class Win32Network : public Network {
 public:
  // Asks for version 2.2. started_ records success, so the destructor calls WSACleanup only to
  // match a WSAStartup that worked.
  Win32Network() { started_ = WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
  ~Win32Network() override {
    if (started_) {
      WSACleanup();
    }
  }
  Win32Network(const Win32Network&) = delete;
  Win32Network& operator=(const Win32Network&) = delete;

  std::string computerName() override {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = std::size(name);
    // On success size counts the characters without the null.
    return GetComputerNameW(name, &size) ? narrow(std::wstring_view(name, size)) : std::string();
  }

  std::string dnsHostName() override {
    wchar_t name[256];
    DWORD size = std::size(name);
    return GetComputerNameExW(ComputerNameDnsHostname, name, &size)
               ? narrow(std::wstring_view(name, size))
               : std::string();
  }

  std::vector<std::string> localAddresses() override {
    std::vector<std::string> addresses;
    Adapters(AF_INET).forEach([&](const IP_ADAPTER_ADDRESSES& adapter) {
      // Only adapters that are up give addresses. The list was asked for with AF_INET, so each
      // unicast address can be read as a sockaddr_in.
      if (adapter.OperStatus != IfOperStatusUp) {
        return;
      }
      for (auto* unicast = adapter.FirstUnicastAddress; unicast != nullptr;
           unicast = unicast->Next) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(unicast->Address.lpSockaddr);
        addresses.push_back(dotted(address->sin_addr));
      }
    });
    return addresses;
  }

  // Listens on every local IPv4 address.
  std::string listenAddress() override { return "0.0.0.0"; }

  Result<std::vector<std::string>> resolveName(std::string_view name) override {
    addrinfoW hints{};
    // IPv4 only, so each result's address can be read as a sockaddr_in.
    hints.ai_family = AF_INET;
    addrinfoW* found = nullptr;
    if (const int code = GetAddrInfoW(wide(name).c_str(), nullptr, &hints, &found); code != 0) {
      return win32Error(static_cast<std::uint32_t>(code));
    }
    std::vector<std::string> addresses;
    for (auto* entry = found; entry != nullptr; entry = entry->ai_next) {
      addresses.push_back(dotted(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr));
    }
    FreeAddrInfoW(found);
    return addresses;
  }

  Result<std::string> reverseLookup(std::string_view address) override {
    auto parsed = ipv4(address);
    if (!parsed) {
      return parsed.error();
    }
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr = parsed.value();
    wchar_t host[NI_MAXHOST];
    if (const int code = GetNameInfoW(reinterpret_cast<const sockaddr*>(&from), sizeof from, host,
                                      NI_MAXHOST, nullptr, 0, NI_NAMEREQD);
        code != 0) {
      return win32Error(static_cast<std::uint32_t>(code));
    }
    return narrow(host);
  }

  Result<std::string> icmpEcho(std::string_view address, std::chrono::milliseconds timeout,
                               std::stop_token stop) override {
    auto parsed = ipv4(address);
    if (!parsed) {
      return parsed.error();
    }
    // The stop token is checked only once, before the echo is sent. The send itself may wait up to
    // timeout.
    if (stop.stop_requested()) {
      return win32Error(ERROR_OPERATION_ABORTED);
    }
    const HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE) {
      return lastError();
    }
    char payload[32] = "Dozewell";
    // Room for one reply record, the 32-byte payload echoed back and the 8 extra bytes that
    // IcmpSendEcho asks for.
    std::vector<std::uint8_t> reply(sizeof(ICMP_ECHO_REPLY) + sizeof payload + 8);
    const DWORD replies = IcmpSendEcho(icmp, parsed.value().S_un.S_addr, payload, sizeof payload,
                                       nullptr, reply.data(), static_cast<DWORD>(reply.size()),
                                       static_cast<DWORD>(timeout.count()));
    // Read before IcmpCloseHandle, so that closing cannot change it.
    const auto error = GetLastError();
    IcmpCloseHandle(icmp);
    if (replies == 0) {
      // A timeout becomes errc::TimedOut, while other errors keep their Windows code.
      return win32Error(error == IP_REQ_TIMED_OUT ? errc::TimedOut : error);
    }
    const auto* answer = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
    in_addr from{};
    // Returns the address that answered, read from the first reply record.
    from.S_un.S_addr = answer->Address;
    return dotted(from);
  }

  Result<MacAddress> resolveMac(std::string_view address) override {
    auto parsed = ipv4(address);
    if (!parsed) {
      return parsed.error();
    }
    // Two ULONGs give eight bytes of room, of which SendARP fills the six asked for in size.
    ULONG mac[2] = {};
    ULONG size = 6;
    if (const auto code = SendARP(parsed.value().S_un.S_addr, 0, mac, &size); code != NO_ERROR) {
      return win32Error(code);
    }
    MacAddress result{};
    std::memcpy(result.data(), mac, result.size());
    return result;
  }

  std::vector<MacAddress> localMacAddresses() override {
    std::vector<MacAddress> macs;
    Adapters(AF_UNSPEC).forEach([&](const IP_ADAPTER_ADDRESSES& adapter) {
      // Only six-byte hardware addresses are kept. AF_UNSPEC lists the adapters whatever their
      // address family.
      if (adapter.PhysicalAddressLength == 6) {
        MacAddress mac{};
        std::memcpy(mac.data(), adapter.PhysicalAddress, mac.size());
        macs.push_back(mac);
      }
    });
    return macs;
  }

  // The agent asks none of the neighbourhood, NetBIOS or directory queries; they belong to the
  // console, which the Windows build does not contain.
  Result<std::string> netbiosResolve(std::string_view) override { return notHere(); }
  Result<MacAddress> netbiosAdapterMac(std::string_view) override { return notHere(); }
  Result<std::vector<NetResource>> enumerateNetwork(std::string_view) override { return notHere(); }
  Result<ServerInfo> serverInfo(std::string_view) override { return notHere(); }
  Result<std::vector<ShareInfo>> shares(std::string_view, bool) override { return notHere(); }
  std::optional<DirectoryServer> directoryServer() override { return std::nullopt; }

  Result<void> sendUdp(std::string_view address, std::uint16_t port,
                       const std::vector<std::uint8_t>& payload, bool broadcast) override {
    auto parsed = ipv4(address);
    if (!parsed) {
      return parsed.error();
    }
    const SOCKET sender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (sender == INVALID_SOCKET) {
      return win32Error(static_cast<std::uint32_t>(WSAGetLastError()));
    }
    const BOOL allow = broadcast ? TRUE : FALSE;
    // Broadcast addresses need SO_BROADCAST, so the option is set on or off to match the flag.
    setsockopt(sender, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&allow),
               sizeof allow);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr = parsed.value();
    const int sent = sendto(sender, reinterpret_cast<const char*>(payload.data()),
                            static_cast<int>(payload.size()), 0,
                            reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // Read before closesocket, so the send's error is kept.
    const auto error = WSAGetLastError();
    closesocket(sender);
    // A failed send and a short send both return the saved error.
    if (sent != static_cast<int>(payload.size())) {
      return win32Error(static_cast<std::uint32_t>(error));
    }
    return {};
  }

 private:
  // Shared answer for the queries that this build does not carry out.
  static SysError notHere() { return win32Error(ERROR_CALL_NOT_IMPLEMENTED); }

  WSADATA data_{};
  bool started_ = false;
};

}  // namespace

std::unique_ptr<Network> makeNetwork() {
  return std::make_unique<Win32Network>();
}

}  // namespace dw::win32
