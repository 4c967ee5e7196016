#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/Network.h"

namespace dw {

// Where the magic packets go: a /24 subnet's broadcast on the echo port, and the limited
// broadcast on the port the office's wake tools listen on.
inline constexpr std::uint16_t kWakeSubnetPort = 7;
inline constexpr std::uint16_t kWakeBroadcastPort = 32767;
inline constexpr const char* kWakeBroadcastAddress = "255.255.255.255";

// Six bytes of 0xFF, then the MAC sixteen times: 102 bytes.
[[nodiscard]] std::vector<std::uint8_t> MagicPacket(const MacAddress& mac);
// A MAC address text as a peer sends it: six two-digit hexadecimal pairs in either letter case,
// one separator between them; none for anything else.
[[nodiscard]] std::optional<MacAddress> StrictMacFromText(std::string_view text);
// The /24 broadcast address of a dotted address text: all up to its last "." and then "255".
[[nodiscard]] std::string SubnetBroadcastOf(std::string_view address);
// The packet to the /24 broadcast of the address, port 7, broadcasting on.
[[nodiscard]] Result<void> SendWakeToSubnetOf(Network& network, std::string_view address,
                                              const MacAddress& mac);
// The packet to 255.255.255.255, port 32767, broadcasting on for this send only.
[[nodiscard]] Result<void> SendLimitedWakeBroadcast(Network& network, const MacAddress& mac);

}  // namespace dw
