/*
 * Tests the packet helpers on hand-built bytes and text: the echo request's fields and checksum,
 * checksum padding on odd lengths, matching of datagram and raw replies against a request, and
 * reading MACs from a sample neighbour table. The two helpers build replies by reusing echoRequest
 * and prefix zeroed IPv4 headers, so each case varies only the bytes that isEchoReply or
 * neighbourMac examine.
 */
#include <gtest/gtest.h>

#include <array>

#include "linuxhost/Packets.h"

namespace dw::linuxhost {
namespace {

// The header is all zero except its first byte, which holds version 4 and the length in words; ihl
// 6 gives 24 bytes starting 0x46.
std::vector<std::uint8_t> withIpHeader(std::vector<std::uint8_t> icmp, std::uint8_t ihl = 5) {
  std::vector<std::uint8_t> packet(static_cast<std::size_t>(ihl) * 4, 0);
  packet[0] = static_cast<std::uint8_t>(0x40 | ihl);
  packet.insert(packet.end(), icmp.begin(), icmp.end());
  return packet;
}

std::vector<std::uint8_t> reply(std::uint16_t id, std::uint16_t sequence, std::uint8_t type = 0) {
  // The type byte is overwritten after the checksum was set, so the checksum no longer holds;
  // isEchoReply does not check it.
  auto packet = echoRequest(id, sequence);
  packet[0] = type;
  return packet;
}

TEST(EchoPacket, RequestCarriesTypeIdSequenceAndAValidChecksum) {
  const auto packet = echoRequest(0x1234, 0xBEEF);
  ASSERT_GE(packet.size(), 8u);
  EXPECT_EQ(packet[0], 8);
  EXPECT_EQ(packet[1], 0);
  EXPECT_EQ((packet[4] << 8) | packet[5], 0x1234);
  EXPECT_EQ((packet[6] << 8) | packet[7], 0xBEEF);
  // A packet with its checksum in place sums to zero.
  EXPECT_EQ(internetChecksum(packet), 0);
}

TEST(EchoPacket, ChecksumOfOddLengthPadsTheLastByte) {
  const std::array<std::uint8_t, 3> bytes{0x01, 0x02, 0x03};
  // 0x0102 + 0x0300 = 0x0402, complemented.
  EXPECT_EQ(internetChecksum(bytes), 0xFBFD);
}

TEST(EchoPacket, RepliesAreMatchedToTheirRequest) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> packet;
    EchoMatch match;
    bool expected;
  };
  // Each match reads as raw flag, id and sequence; the datagram cases accept any id while the raw
  // cases need both id and sequence to agree.
  const Case cases[] = {
      {"datagram reply", reply(7, 3), {false, 0, 3}, true},
      {"datagram reply, the kernel's own id", reply(999, 3), {false, 7, 3}, true},
      {"datagram reply to another request", reply(7, 4), {false, 7, 3}, false},
      {"datagram echo request, not a reply", reply(7, 3, 8), {false, 7, 3}, false},
      {"datagram destination unreachable", reply(7, 3, 3), {false, 7, 3}, false},
      {"raw reply", withIpHeader(reply(7, 3)), {true, 7, 3}, true},
      {"raw reply with IP options", withIpHeader(reply(7, 3), 6), {true, 7, 3}, true},
      {"raw reply to another process", withIpHeader(reply(8, 3)), {true, 7, 3}, false},
      {"raw reply to another request", withIpHeader(reply(7, 2)), {true, 7, 3}, false},
      {"raw packet cut inside the ICMP header",
       [] {
         auto p = withIpHeader(reply(7, 3));
         // Twenty header bytes leave five ICMP bytes, fewer than the eight its header needs.
         p.resize(25);
         return p;
       }(),
       {true, 7, 3},
       false},
      {"raw header length beyond the packet",
       [] {
         auto p = withIpHeader(reply(7, 3));
         p[0] = 0x4F;  // 60 bytes of header in a packet of 36
         return p;
       }(),
       {true, 7, 3},
       false},
      {"raw header length below the minimum", withIpHeader(reply(7, 3), 2), {true, 7, 3}, false},
      {"raw IPv6 packet",
       [] {
         auto p = withIpHeader(reply(7, 3));
         // The high nibble 6 marks an IPv6 packet, which the raw check refuses.
         p[0] = 0x65;
         return p;
       }(),
       {true, 7, 3},
       false},
      {"empty", {}, {false, 7, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isEchoReply(c.packet, c.match), c.expected);
  }
}

// Laid out as the kernel's ARP table: a heading, then one row per neighbour with its flags in hex
// and its MAC in colon form.
constexpr const char* kTable =
    "IP address       HW type     Flags       HW address            Mask     Device\n"
    "192.0.2.2        0x1         0x2         2a:c1:00:10:fe:03     *        veth0\n"
    "192.0.2.3        0x1         0x0         00:00:00:00:00:00     *        veth0\n"
    "192.0.2.4        0x1         0x6         aa:BB:cc:dd:ee:0f     *        veth0\n"
    "192.0.2.5        0x1         0x2         00:00:00:00:00:00     *        veth0\n"
    "192.0.2.6        0x1         0x2         2a:c1:00:10:fe        *        veth0\n"
    "192.0.2.7        0x1         0x2         2a-c1-00-10-fe-03     *        veth0\n"
    "192.0.2.20       0x1         0x2         02:00:00:00:00:20     *        veth0\n";

TEST(NeighbourTable, GivesTheMacOfCompleteEntriesOnly) {
  struct Case {
    const char* address;
    std::optional<MacAddress> expected;
  };
  // The trailing-space address and the prefix "192.0.2" show that the address must equal the first
  // field exactly, not merely start it.
  const Case cases[] = {
      {"192.0.2.2", MacAddress{0x2a, 0xc1, 0x00, 0x10, 0xfe, 0x03}},
      {"192.0.2.3", std::nullopt},  // incomplete: the neighbour never answered
      {"192.0.2.4", MacAddress{0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0x0f}},  // permanent and complete
      {"192.0.2.5", std::nullopt},                                    // all zero
      {"192.0.2.6", std::nullopt},                                    // cut short
      {"192.0.2.7", std::nullopt},                                    // not the kernel's form
      {"192.0.2.2 ", std::nullopt},
      {"192.0.2.1", std::nullopt},  // no entry
      {"192.0.2.20", MacAddress{0x02, 0, 0, 0, 0, 0x20}},
      {"192.0.2", std::nullopt},  // a prefix of an address is not the address
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(neighbourMac(kTable, c.address), c.expected);
  }
}

TEST(NeighbourTable, TheHeadingIsNoEntry) {
  // The heading is skipped even though its first field is "IP", and an empty table yields no
  // entry.
  EXPECT_EQ(neighbourMac(kTable, "IP"), std::nullopt);
  EXPECT_EQ(neighbourMac("", "192.0.2.2"), std::nullopt);
}

}  // namespace
}  // namespace dw::linuxhost
