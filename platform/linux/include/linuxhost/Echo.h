#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace dw::linuxhost {

// How this process can tell whether an address answers, best first: the kernel's unprivileged
// ICMP datagram sockets (for the groups in net.ipv4.ping_group_range), raw ICMP (CAP_NET_RAW),
// else a TCP connect to a known port, which a PC that is up takes or refuses.
enum class EchoMethod { Datagram, Raw, Connect };

class Echo {
 public:
  Echo() = default;
  // Always this method (tests).
  explicit Echo(EchoMethod method);

  // The method is decided at the first echo (or the first question about it) and kept.
  [[nodiscard]] EchoMethod method();
  // Why the echoes are connects, naming the setting that refused the ICMP sockets; empty when
  // they are ICMP echoes.
  [[nodiscard]] std::string notice();
  void setFallbackPort(std::uint16_t port) { fallbackPort_ = port; }

  // One echo to a dotted IPv4 address: the address that answered; TimedOut, HostUnreachable,
  // InvalidParameter, or OperationAborted as soon as stop is requested.
  Result<std::string> send(std::string_view address, std::chrono::milliseconds timeout,
                           std::stop_token stop);

 private:
  Result<std::string> icmp(bool raw, std::uint32_t address, std::chrono::milliseconds timeout,
                           std::stop_token stop);
  Result<std::string> connect(std::uint32_t address, std::chrono::milliseconds timeout,
                              std::stop_token stop);

  std::once_flag decided_;
  EchoMethod method_ = EchoMethod::Connect;
  std::atomic<std::uint16_t> fallbackPort_{5960};
  std::atomic<std::uint16_t> sequence_{0};
};

}  // namespace dw::linuxhost
