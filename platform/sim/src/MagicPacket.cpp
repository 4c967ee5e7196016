#include "sim/MagicPacket.h"

#include <algorithm>
#include <cstdio>

namespace dw::sim {

namespace {

constexpr size_t kSyncLength = 6;
constexpr size_t kCopies = 16;
constexpr size_t kPacketLength = kSyncLength + kCopies * 6;

int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<MacAddress> parseMac(std::string_view text) {
  if (text.size() != 17)
    return std::nullopt;
  MacAddress mac{};
  for (size_t i = 0; i < mac.size(); ++i) {
    const size_t at = i * 3;
    const int high = hexValue(text[at]);
    const int low = hexValue(text[at + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    if (i + 1 < mac.size() && (text[at + 2] != '-' && text[at + 2] != ':'))
      return std::nullopt;
    mac[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return mac;
}

std::string formatMac(const MacAddress& mac, bool upperCase) {
  char text[18];
  std::snprintf(text, sizeof text,
                upperCase ? "%02X-%02X-%02X-%02X-%02X-%02X" : "%02x-%02x-%02x-%02x-%02x-%02x",
                mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

std::vector<std::uint8_t> makeMagicPacket(const MacAddress& mac) {
  std::vector<std::uint8_t> packet(kSyncLength, 0xFF);
  for (size_t i = 0; i < kCopies; ++i)
    packet.insert(packet.end(), mac.begin(), mac.end());
  return packet;
}

std::optional<MacAddress> findMagicPacketTarget(std::span<const std::uint8_t> data) {
  for (size_t start = 0; start + kPacketLength <= data.size(); ++start) {
    const auto sync = data.subspan(start, kSyncLength);
    if (!std::all_of(sync.begin(), sync.end(), [](std::uint8_t b) { return b == 0xFF; }))
      continue;
    const auto body = data.subspan(start + kSyncLength, kCopies * 6);
    MacAddress mac;
    std::copy_n(body.begin(), 6, mac.begin());
    bool repeated = true;
    for (size_t copy = 1; copy < kCopies && repeated; ++copy)
      repeated = std::equal(mac.begin(), mac.end(), body.begin() + copy * 6);
    if (repeated)
      return mac;
  }
  return std::nullopt;
}

}  // namespace dw::sim
