/*
 * Checks strict MAC text parsing and the subnet broadcast address chosen for wake packets.
 */
#include <gtest/gtest.h>

#include "shared/WakePackets.h"

namespace dw {
namespace {

TEST(WakePacketsTest, OnlyWholeMacTextsAreRead) {
  const MacAddress mac{0x00, 0x16, 0x3E, 0x0A, 0xBC, 0xFF};
  // Only six two-digit hex groups in either case, split by '-', ':' or a space, are read. A short
  // group, a non-hex digit, a sign, missing separators, trailing space or trailing text all give
  // nullopt.
  const struct {
    const char* text;
    std::optional<MacAddress> read;
  } cases[] = {
      {"00-16-3E-0A-BC-FF", mac},          {"00:16:3e:0a:bc:ff", mac},
      {"00 16 3E 0A BC FF", mac},          {"", std::nullopt},
      {"00-16-3E-0A-BC-F", std::nullopt},  {"00-16-3E-0A-BC-FF ", std::nullopt},
      {"00-16-3E-0A-BC-FG", std::nullopt}, {"00-16-+E-0A-BC-FF", std::nullopt},
      {"0016A3E40A5BC6FF7", std::nullopt}, {"00-16-3E-0A-BC-FF; POWEROFF", std::nullopt},
  };
  for (const auto& [text, read] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StrictMacFromText(text), read);
  }
}

// The last dotted part is replaced with 255, and text without dots becomes just 255.
TEST(WakePacketsTest, TheSubnetBroadcastEndsIn255) {
  EXPECT_EQ(SubnetBroadcastOf("192.168.4.17"), "192.168.4.255");
  EXPECT_EQ(SubnetBroadcastOf("127.0.2.255"), "127.0.2.255");
  EXPECT_EQ(SubnetBroadcastOf("nodots"), "255");
}

}  // namespace
}  // namespace dw
