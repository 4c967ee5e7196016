/*
 * Checks that findMagicPacketTarget finds the address in a wake packet from makeMagicPacket, even
 * with bytes on either side, and finds none when a copy, a sync byte or the last byte is wrong.
 */
#include <gtest/gtest.h>

#include "sim/MagicPacket.h"

namespace dw::sim {
namespace {

const MacAddress kMac{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe};

TEST(MagicPacket, FindsTheTargetOfAWakePacket) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes packet = makeMagicPacket(kMac);
  // Six sync bytes plus sixteen six-byte copies of the address: 6 + 16 * 6 = 102.
  ASSERT_EQ(packet.size(), 102u);

  auto with = [&](Bytes before, Bytes after) {
    Bytes b = std::move(before);
    b.insert(b.end(), packet.begin(), packet.end());
    b.insert(b.end(), after.begin(), after.end());
    return b;
  };
  Bytes wrongCopy = packet;
  // Offset 6 + 15 * 6 + 5 = 101 is the last byte of the sixteenth copy.
  wrongCopy[6 + 15 * 6 + 5] ^= 1;
  Bytes shortSync = packet;
  // Changing the sixth byte leaves only five sync bytes.
  shortSync[5] = 0xFE;

  struct Case {
    const char* name;
    Bytes data;
    std::optional<MacAddress> target;
  };
  const Case cases[] = {
      {"plain", packet, kMac},
      {"extra sync byte before", with({0xFF}, {}), kMac},
      {"header and password around", with({1, 2, 3}, {9, 9, 9, 9, 9, 9}), kMac},
      {"one copy differs", wrongCopy, std::nullopt},
      {"five sync bytes", shortSync, std::nullopt},
      {"truncated", Bytes(packet.begin(), packet.end() - 1), std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const auto& [name, data, target] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(findMagicPacketTarget(data), target);
  }
}

}  // namespace
}  // namespace dw::sim
