/*
 * Implements Network with fixed results for tests. The computer name, DNS name and address calls
 * give fixed answers, and the lookups fail with fixed errors. Only resolveMac and sendUdp depend
 * on the public fields: resolveMac answers from macs, and sendUdp appends every datagram to sent
 * and fails those addressed to failTo.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Network.h"

namespace dw::testing {

// A network that records what is sent and knows the MACs it is told.
class RecordingNetwork : public Network {
 public:
  struct Sent {
    std::string address;
    std::uint16_t port;
    std::vector<std::uint8_t> payload;
    bool broadcast;
  };

  std::string computerName() override { return "ADMIN"; }
  std::string dnsHostName() override { return "admin"; }
  std::vector<std::string> localAddresses() override { return {}; }
  std::string listenAddress() override { return {}; }
  Result<std::vector<std::string>> resolveName(std::string_view) override {
    return sysError(errc::HostNotFound);
  }
  Result<std::string> reverseLookup(std::string_view) override {
    return sysError(errc::HostNotFound);
  }
  Result<std::string> icmpEcho(std::string_view, std::chrono::milliseconds,
                               std::stop_token) override {
    return sysError(errc::TimedOut);
  }
  std::optional<DirectoryServer> directoryServer() override { return std::nullopt; }
  // An address with no entry in macs fails with HostUnreachable.
  Result<MacAddress> resolveMac(std::string_view address) override {
    const auto it = macs.find(std::string(address));
    return it == macs.end() ? Result<MacAddress>(sysError(errc::HostUnreachable))
                            : Result<MacAddress>(it->second);
  }
  std::vector<MacAddress> localMacAddresses() override { return {}; }
  Result<std::string> netbiosResolve(std::string_view) override {
    return sysError(errc::BadNetPath);
  }
  Result<MacAddress> netbiosAdapterMac(std::string_view) override {
    return sysError(errc::BadNetPath);
  }
  // Enumeration succeeds with no resources, unlike the lookups around it, which fail.
  Result<std::vector<NetResource>> enumerateNetwork(std::string_view) override {
    return std::vector<NetResource>{};
  }
  Result<ServerInfo> serverInfo(std::string_view) override { return sysError(errc::BadNetPath); }
  Result<std::vector<ShareInfo>> shares(std::string_view, bool) override {
    return sysError(errc::BadNetPath);
  }
  Result<void> sendUdp(std::string_view address, std::uint16_t port,
                       const std::vector<std::uint8_t>& payload, bool broadcast) override {
    // The record is pushed before the failTo check, so a failed send still appears in sent. A test
    // that reads sent while sends are under way should take mutex too.
    std::lock_guard lock(mutex);
    sent.push_back({std::string(address), port, payload, broadcast});
    if (failTo == address) {
      return sysError(errc::HostUnreachable);
    }
    return {};
  }

  // macs and failTo are read without the mutex, so set them before the code under test starts
  // using this network.
  std::map<std::string, MacAddress> macs;
  std::string failTo;
  std::mutex mutex;
  std::vector<Sent> sent;
};

}  // namespace dw::testing
