#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Error.h"
#include "platform/Network.h"
#include "shared/WakePackets.h"

namespace dw {

// A MAC address text: 17 characters once blanks are trimmed, six hexadecimal pairs in either
// letter case with any one separator between them; a pair that is not hexadecimal reads 0 and a
// text of another length is the all-zero address.
[[nodiscard]] MacAddress MacFromText(const QString& text);
// Six upper-case pairs joined by "-".
[[nodiscard]] QString MacText(const MacAddress& mac);

// The packet to the /24 broadcast address of the IP address, port 7, broadcasting on; nothing is
// sent (and nothing fails) when either text is blank.
[[nodiscard]] Result<void> SendWakeToSubnet(Network& network, const QString& ipAddress,
                                            const QString& macAddress);
// The packet to 255.255.255.255, port 32767, broadcasting on for this send only.
[[nodiscard]] Result<void> SendWakeBroadcast(Network& network, const QString& macAddress);
// The MAC of an address of the local network, through address resolution.
[[nodiscard]] std::optional<QString> MacFromIp(Network& network, const QString& ipAddress);

}  // namespace dw
