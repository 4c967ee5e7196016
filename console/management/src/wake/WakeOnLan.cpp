/*
 * Converts MAC addresses between their 17-character text form and bytes, and sends wake packets
 * through the given network. Each send parses the MAC from text first. A packet can go to the
 * subnet of a PC's address or out as a limited broadcast, and a MAC can be looked up from an IP
 * address and returned as text.
 */
#include "management/wake/WakeOnLan.h"

#include <QStringList>
#include <cctype>

namespace dw {

MacAddress MacFromText(const QString& text) {
  const QString mac = text.trimmed();
  MacAddress bytes{};
  // Any other length gives all-zero bytes, which the wake service reads as "no MAC known".
  if (mac.size() != 17) {
    return bytes;
  }
  // Digit by digit: a number reader would also take a sign, a blank or a NUL inside a pair.
  const auto digit = [](QChar c) {
    const auto u = c.unicode();
    return u < 128 && std::isxdigit(u) ? (std::isdigit(u) ? u - '0' : (u | 0x20) - 'a' + 10) : -1;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Pair i sits at 3*i and 3*i+1, so the fourth byte is read from positions 9 and 10; the
    // separator characters between pairs are never checked.
    const auto high = digit(mac[static_cast<qsizetype>(3 * i)]);
    const auto low = digit(mac[static_cast<qsizetype>(3 * i + 1)]);
    // A pair with any non-hex character becomes 0, and the other bytes still parse.
    bytes[i] = high >= 0 && low >= 0 ? static_cast<std::uint8_t>(16 * high + low) : 0;
  }
  return bytes;
}

QString MacText(const MacAddress& mac) {
  QStringList parts;
  for (const auto byte : mac) {
    parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
  }
  return parts.join(QLatin1Char('-'));
}

Result<void> SendWakeToSubnet(Network& network, const QString& ipAddress,
                              const QString& macAddress) {
  const QString ip = ipAddress.trimmed();
  // With nothing to address, the call reports success without sending anything.
  if (ip.isEmpty() || macAddress.trimmed().isEmpty()) {
    return {};
  }
  return SendWakeToSubnetOf(network, ip.toStdString(), MacFromText(macAddress));
}

Result<void> SendWakeBroadcast(Network& network, const QString& macAddress) {
  return SendLimitedWakeBroadcast(network, MacFromText(macAddress));
}

std::optional<QString> MacFromIp(Network& network, const QString& ipAddress) {
  const auto mac = network.resolveMac(ipAddress.trimmed().toStdString());
  if (!mac) {
    return std::nullopt;
  }
  return MacText(mac.value());
}

}  // namespace dw
