/*
 * Builds and reads the bytes and text the Linux echo and MAC look-ups handle: an ICMP echo request
 * with its checksum, a test of whether received bytes answer a given request, and parsers for the
 * kernel's neighbour table and the colon-separated MAC form. Every function takes bytes or text
 * and returns a value, sharing only the constants below.
 */
#include "linuxhost/Packets.h"

#include <charconv>
#include <sstream>
#include <string>

namespace dw::linuxhost {

namespace {

constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::size_t kIcmpHeader = 8;
constexpr std::uint8_t kPayload[] = {'d', 'w', 'e', 'c', 'h', 'o', '0', '1'};
constexpr unsigned kArpComplete = 0x2;

// Reads a big-endian 16-bit value; the caller must ensure at + 1 is inside the span.
std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Accepts an optional "0x" prefix, then requires the rest to be hex digits only; "0x2" gives 2,
// while "2x", an empty rest or a value beyond unsigned give nullopt.
std::optional<unsigned> hexNumber(std::string_view text) {
  if (text.starts_with("0x")) {
    text.remove_prefix(2);
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Sums big-endian 16-bit words, folds the carries back into the low 16 bits and complements the
// result; an odd final byte counts as the high byte of a word.
std::uint16_t internetChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    sum += word(bytes, i);
  }
  if (bytes.size() % 2 != 0) {
    sum += static_cast<std::uint32_t>(bytes.back()) << 8;
  }
  while (sum >> 16) {
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  return static_cast<std::uint16_t>(~sum);
}

// Seventeen characters are six two-digit pairs and five colons: pair i starts at 3*i and its
// preceding colon sits at 3*i-1.
std::optional<MacAddress> macOfText(std::string_view text) {
  MacAddress mac{};
  if (text.size() != 17) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i > 0 && text[3 * i - 1] != ':') {
      return std::nullopt;
    }
    const auto byte = hexNumber(text.substr(3 * i, 2));
    if (!byte) {
      return std::nullopt;
    }
    mac[i] = static_cast<std::uint8_t>(*byte);
  }
  return mac;
}

// The checksum is computed while bytes 2 and 3 are still zero and then written there, so the
// finished packet checksums to zero.
std::vector<std::uint8_t> echoRequest(std::uint16_t id, std::uint16_t sequence) {
  std::vector<std::uint8_t> packet{kEchoRequest,
                                   0,
                                   0,
                                   0,
                                   static_cast<std::uint8_t>(id >> 8),
                                   static_cast<std::uint8_t>(id),
                                   static_cast<std::uint8_t>(sequence >> 8),
                                   static_cast<std::uint8_t>(sequence)};
  packet.insert(packet.end(), std::begin(kPayload), std::end(kPayload));
  const std::uint16_t checksum = internetChecksum(packet);
  packet[2] = static_cast<std::uint8_t>(checksum >> 8);
  packet[3] = static_cast<std::uint8_t>(checksum);
  return packet;
}

// A raw reading starts with the IPv4 header, skipped by its length in 32-bit words (first byte
// 0x45 skips 20 bytes). The id is compared only in that case, since the datagram cases accept a
// reply whatever id it carries.
bool isEchoReply(std::span<const std::uint8_t> packet, const EchoMatch& match) {
  if (match.rawWithIpHeader) {
    if (packet.empty() || (packet[0] >> 4) != 4) {
      return false;
    }
    const std::size_t headerLength = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
    if (headerLength < 20 || packet.size() < headerLength) {
      return false;
    }
    packet = packet.subspan(headerLength);
  }
  if (packet.size() < kIcmpHeader || packet[0] != kEchoReply || packet[1] != 0) {
    return false;
  }
  return word(packet, 6) == match.sequence &&
         (!match.rawWithIpHeader || word(packet, 4) == match.id);
}

// The first line is the heading; each later line must yield IP, type, flags and MAC fields, and
// the IP must equal the address exactly. A line counts only with flag bit 0x2 set and a MAC that
// parses and is not all zero.
std::optional<MacAddress> neighbourMac(std::string_view table, std::string_view address) {
  std::istringstream lines{std::string(table)};
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string ip, type, flags, mac;
    if (!(fields >> ip >> type >> flags >> mac) || ip != address) {
      continue;
    }
    const auto flagBits = hexNumber(flags);
    const auto found = macOfText(mac);
    if (flagBits && (*flagBits & kArpComplete) != 0 && found && *found != MacAddress{}) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace dw::linuxhost
