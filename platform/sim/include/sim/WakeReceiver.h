#pragma once

#include <asio.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Error.h"
#include "sim/Fleet.h"

namespace dw::sim {

// Where a fleet's receiver listens ([Receiver] of fleet.ini); nothing while none has run.
struct ReceiverAddress {
  std::string address;
  std::uint16_t port = 0;
};
[[nodiscard]] std::optional<ReceiverAddress> fleetReceiver(const Fleet& fleet);

// The fleet's receiver of broadcast datagrams: a UDP socket on loopback that stands for the
// office's network segment. A Wake-on-LAN packet for the MAC of a machine of the fleet wakes it
// when it sleeps and powers it on when it is off (if its network card can wake it).
class WakeReceiver {
 public:
  // Reports what each datagram did, for the operator.
  using Report = std::function<void(const std::string& line)>;

  // Listens on 127.0.0.1:port (0: any free port) and enters the address in the fleet's index.
  WakeReceiver(asio::io_context& io, Fleet fleet, std::uint16_t port, Report report);
  ~WakeReceiver();

  [[nodiscard]] std::uint16_t port() const;

 private:
  void receive();
  void handle(std::size_t size);

  Fleet fleet_;
  Report report_;
  asio::ip::udp::socket socket_;
  asio::ip::udp::endpoint sender_;
  std::array<std::uint8_t, 2048> buffer_{};
};

}  // namespace dw::sim
