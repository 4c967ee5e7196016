#include "shared/WakePackets.h"

namespace dw {

std::vector<std::uint8_t> MagicPacket(const MacAddress& mac) {
  std::vector<std::uint8_t> packet(6, 0xFF);
  packet.reserve(6 + 16 * mac.size());
  for (int i = 0; i < 16; ++i) {
    packet.insert(packet.end(), mac.begin(), mac.end());
  }
  return packet;
}

std::optional<MacAddress> StrictMacFromText(std::string_view text) {
  if (text.size() != 17) {
    return std::nullopt;
  }
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') {
      return c - '0';
    }
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      return (c | 0x20) - 'a' + 10;
    }
    return -1;
  };
  MacAddress mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) {
    const int high = digit(text[3 * i]);
    const int low = digit(text[3 * i + 1]);
    // Separators are anything but a digit, so that a run of 17 digits is not read as an address.
    if (high < 0 || low < 0 || (i < 5 && digit(text[3 * i + 2]) >= 0)) {
      return std::nullopt;
    }
    mac[i] = static_cast<std::uint8_t>(16 * high + low);
  }
  return mac;
}

std::string SubnetBroadcastOf(std::string_view address) {
  const auto dot = address.rfind('.');
  return std::string(address.substr(0, dot == std::string_view::npos ? 0 : dot + 1)) + "255";
}

Result<void> SendWakeToSubnetOf(Network& network, std::string_view address, const MacAddress& mac) {
  // Broadcasts on: a subnet's broadcast address is refused without them (Linux says EACCES).
  return network.sendUdp(SubnetBroadcastOf(address), kWakeSubnetPort, MagicPacket(mac), true);
}

Result<void> SendLimitedWakeBroadcast(Network& network, const MacAddress& mac) {
  return network.sendUdp(kWakeBroadcastAddress, kWakeBroadcastPort, MagicPacket(mac), true);
}

}  // namespace dw
