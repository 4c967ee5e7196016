#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dw::sim {

using MacAddress = std::array<std::uint8_t, 6>;

// Reads "00-1a-2B-3c-4d-5e" (any single separator, either case); nullopt for anything else.
[[nodiscard]] std::optional<MacAddress> parseMac(std::string_view text);

// Six two-digit hexadecimal bytes joined by "-", lower case unless asked otherwise.
[[nodiscard]] std::string formatMac(const MacAddress& mac, bool upperCase = false);

// Six bytes 0xFF, then the address sixteen times.
[[nodiscard]] std::vector<std::uint8_t> makeMagicPacket(const MacAddress& mac);

// The address a datagram wakes: a network card looks for the synchronisation stream and the
// sixteen copies anywhere in the payload, so leading or trailing bytes (a password) are allowed.
[[nodiscard]] std::optional<MacAddress> findMagicPacketTarget(std::span<const std::uint8_t> data);

}  // namespace dw::sim
