#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Network.h"

namespace dw::linuxhost {

// An ICMP echo request (type 8) with its checksum, followed by a few bytes of payload.
[[nodiscard]] std::vector<std::uint8_t> echoRequest(std::uint16_t id, std::uint16_t sequence);

// The internet checksum of RFC 1071 over the bytes.
[[nodiscard]] std::uint16_t internetChecksum(std::span<const std::uint8_t> bytes);

// Whether a received packet is the echo reply (type 0) to the request with this sequence (and,
// from a raw socket, this id: a datagram socket's kernel sets and filters the id itself).
// Raw sockets give the IPv4 header first. Bounded by the packet's own size.
struct EchoMatch {
  bool rawWithIpHeader = false;
  std::uint16_t id = 0;
  std::uint16_t sequence = 0;
};
[[nodiscard]] bool isEchoReply(std::span<const std::uint8_t> packet, const EchoMatch& match);

// A MAC as the kernel writes it: six pairs of hexadecimal digits joined by ":".
[[nodiscard]] std::optional<MacAddress> macOfText(std::string_view text);

// The MAC of an address in the kernel's neighbour table as /proc/net/arp shows it; only complete
// entries (flag 0x2) count, and an all-zero MAC is none.
[[nodiscard]] std::optional<MacAddress> neighbourMac(std::string_view table,
                                                     std::string_view address);

}  // namespace dw::linuxhost
