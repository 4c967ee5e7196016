/*
 * Builds and finds Wake-on-LAN magic packets: six 0xFF bytes followed by sixteen copies of a
 * six-byte MAC, 102 bytes in all. The finder scans a buffer for the first such run at any offset.
 */
#include "sim/MagicPacket.h"

#include <algorithm>

namespace dw::sim {

namespace {

constexpr size_t kSyncLength = 6;
constexpr size_t kCopies = 16;
// 6 + 16*6 = 102 bytes.
constexpr size_t kPacketLength = kSyncLength + kCopies * 6;

}  // namespace

std::vector<std::uint8_t> makeMagicPacket(const MacAddress& mac) {
  std::vector<std::uint8_t> packet(kSyncLength, 0xFF);
  for (size_t i = 0; i < kCopies; ++i) {
    packet.insert(packet.end(), mac.begin(), mac.end());
  }
  return packet;
}

std::optional<MacAddress> findMagicPacketTarget(std::span<const std::uint8_t> data) {
  // Tries every start offset, and the first offset with six 0xFF bytes followed by sixteen equal
  // MACs wins. A buffer shorter than 102 bytes gives nullopt.
  for (size_t start = 0; start + kPacketLength <= data.size(); ++start) {
    const auto sync = data.subspan(start, kSyncLength);
    if (!std::all_of(sync.begin(), sync.end(), [](std::uint8_t b) { return b == 0xFF; })) {
      continue;
    }
    const auto body = data.subspan(start + kSyncLength, kCopies * 6);
    MacAddress mac;
    std::copy_n(body.begin(), 6, mac.begin());
    bool repeated = true;
    // Compares copies 1 to 15 against copy 0, stopping at the first mismatch.
    for (size_t copy = 1; copy < kCopies && repeated; ++copy) {
      repeated = std::equal(mac.begin(), mac.end(), body.begin() + copy * 6);
    }
    if (repeated) {
      return mac;
    }
  }
  return std::nullopt;
}

}  // namespace dw::sim
