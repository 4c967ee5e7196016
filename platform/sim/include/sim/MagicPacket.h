#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/Network.h"

namespace dw::sim {

// Six bytes 0xFF, then the address sixteen times.
[[nodiscard]] std::vector<std::uint8_t> makeMagicPacket(const MacAddress& mac);

// The address a datagram wakes: a network card looks for the synchronisation stream and the
// sixteen copies anywhere in the payload, so leading or trailing bytes (a password) are allowed.
[[nodiscard]] std::optional<MacAddress> findMagicPacketTarget(std::span<const std::uint8_t> data);

}  // namespace dw::sim
