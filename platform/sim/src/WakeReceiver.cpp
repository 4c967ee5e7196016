/*
 * Listens on a loopback UDP port for wake-on-LAN packets and applies them to machines of a fleet.
 * The constructor binds the socket, records its address and port in the fleet's index file under a
 * side lock file, and starts an async receive loop. Each datagram is matched to a machine by MAC
 * and checked against the sender's segment; the machine is then woken or powered on through
 * PowerManager. The destructor removes the index entry only when it still names this receiver.
 */
#include "sim/WakeReceiver.h"

#include "sim/FileStore.h"
#include "sim/Ini.h"
#include "sim/MagicPacket.h"
#include "sim/PowerManager.h"

namespace dw::sim {

namespace {

constexpr const char* kSection = "Receiver";

std::filesystem::path indexLock(const Fleet& fleet) {
  auto lock = fleet.indexFile();
  lock += ".lock";
  return lock;
}

void setFleetReceiver(const Fleet& fleet, const std::optional<ReceiverAddress>& receiver) {
  // An exclusive lock on the side file keeps this read-modify-write from losing another writer's
  // change; readers take the same lock shared.
  FileLock lock(indexLock(fleet), FileLock::Mode::Exclusive);
  IniFile index = IniFile::parse(readWholeFile(fleet.indexFile()).value_or(""));
  index.removeSection(kSection);
  if (receiver) {
    index.set(kSection, "Address", receiver->address);
    index.setInteger(kSection, "Port", receiver->port);
  }
  (void)writeFileAtomically(fleet.indexFile(), index.text());
}

}  // namespace

std::optional<ReceiverAddress> fleetReceiver(const Fleet& fleet) {
  FileLock lock(indexLock(fleet), FileLock::Mode::Shared);
  const IniFile index = IniFile::parse(readWholeFile(fleet.indexFile()).value_or(""));
  const auto port = index.integer(kSection, "Port", 0);
  const auto address = index.value(kSection, "Address");
  // A missing Port reads as 0, so an index without a receiver entry gives nullopt just as an
  // out-of-range port does.
  if (address.empty() || port <= 0 || port > 65535) {
    return std::nullopt;
  }
  return ReceiverAddress{address, static_cast<std::uint16_t>(port)};
}

WakeReceiver::WakeReceiver(asio::io_context& io, Fleet fleet, std::uint16_t port, Report report)
    : fleet_(std::move(fleet)),
      report_(std::move(report)),
      socket_(io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), port)) {
  // this->port() reads the bound port, so the index holds the real port even when the requested
  // one was 0 and the system picked one.
  setFleetReceiver(fleet_, ReceiverAddress{"127.0.0.1", this->port()});
  receive();
}

WakeReceiver::~WakeReceiver() {
  // Only the receiver that is entered takes itself out.
  const auto entered = fleetReceiver(fleet_);
  std::error_code ignored;
  if (entered && entered->port == socket_.local_endpoint(ignored).port()) {
    setFleetReceiver(fleet_, std::nullopt);
  }
}

std::uint16_t WakeReceiver::port() const {
  return socket_.local_endpoint().port();
}

void WakeReceiver::receive() {
  socket_.async_receive_from(asio::buffer(buffer_), sender_,
                             [this](const std::error_code& error, std::size_t size) {
                               // A cancelled receive ends the loop; any other error only skips
                               // this datagram before the next receive is armed.
                               if (error == asio::error::operation_aborted) {
                                 return;
                               }
                               if (!error) {
                                 handle(size);
                               }
                               receive();
                             });
}

void WakeReceiver::handle(std::size_t size) {
  const auto mac = findMagicPacketTarget(std::span(buffer_.data(), size));
  if (!mac) {
    report_("datagram of " + std::to_string(size) + " bytes: no wake packet");
    return;
  }
  const auto machine = fleet_.findByMac(*mac);
  if (!machine) {
    report_("wake packet for " + macText(*mac) + ": no machine of the fleet");
    return;
  }
  const auto config = machine->config();
  const std::string name = config ? config.value().name : machine->root().filename().string();
  // A broadcast stays on its segment: a machine of the fleet reaches only the machines of its own
  // /24. Tools that are no machine send from 127.0.0.1 and reach every segment.
  const auto from = sender_.address().to_v4().to_uint();
  std::error_code unreadable;
  const auto to = config ? asio::ip::make_address_v4(config.value().ip, unreadable).to_uint() : 0;
  if (from != asio::ip::address_v4::loopback().to_uint() && (from >> 8) != (to >> 8)) {
    report_("wake packet for " + name + " from " + sender_.address().to_string() +
            ": another segment");
    return;
  }
  PowerManager power(*machine);
  switch (power.state()) {
    case PowerState::Suspended:
    case PowerState::Hibernated:
      power.wake();
      report_(name + " woken");
      break;
    case PowerState::Off:
      // A machine without a readable config is powered on; only an explicit wakeOnLan of false
      // stops it.
      if (config && !config.value().power.wakeOnLan) {
        report_(name + " is off and cannot be woken by its network card");
        break;
      }
      for (const auto& failure : power.powerOn()) {
        report_(name + ": service " + failure.service + " failed: " + errorText(failure.error));
      }
      report_(name + " powered on");
      break;
    default:
      report_(name + " is already " + std::string(powerStateName(power.state())));
      break;
  }
}

}  // namespace dw::sim
