#pragma once

#include <array>
#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "ProtocolSession.h"

namespace dw {

// What the server tells its owner about the life of each connection.
class ConnectionEvents {
 public:
  virtual ~ConnectionEvents() = default;
  // A client was accepted; gives the greeting to send.
  virtual std::string connected(const std::string& peerAddress) = 0;
  // The connection ended for the reason given (empty when the client or a handler closed it).
  virtual void disconnected(const std::string& error) = 0;
};

// Puts a per-connection layer in front of the shared command handlers (authentication); none
// leaves the connection on the shared handlers alone.
class SessionGuards {
 public:
  virtual ~SessionGuards() = default;
  virtual std::unique_ptr<CommandHandler> guard(CommandHandler& inner,
                                                const std::string& peerAddress) = 0;
};

class ConnectionRegistry;

// One accepted client: moves bytes between its socket and its protocol session, one command at a
// time, each reply fully sent (and its actions run) before the next command is taken.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, ConnectionRegistry& registry, CommandHandler& handler,
             ConnectionEvents& events, SessionGuards* guards);

  void start();
  // Closes the socket; the pending operations then end the connection.
  void stop();

 private:
  void read();
  void pump();
  void send(std::shared_ptr<const CommandReply> reply, std::size_t step);
  void finish(const std::string& error);

  asio::ip::tcp::socket socket_;
  ConnectionRegistry& registry_;
  ConnectionEvents& events_;
  std::string peer_;
  std::unique_ptr<CommandHandler> guard_;  // before session_, which may use it
  ProtocolSession session_;
  std::array<char, 8192> buffer_{};
  bool finished_ = false;
};

// The open connections, so that the server can end them all when it stops.
class ConnectionRegistry {
 public:
  void add(const std::shared_ptr<Connection>& connection);
  void remove(const std::shared_ptr<Connection>& connection);
  void stopAll();

 private:
  std::set<std::shared_ptr<Connection>> connections_;
};

// The agent's TCP command server: accepts clients on the message thread's io_context and serves
// them all concurrently there.
class CommandServer {
 public:
  CommandServer(asio::io_context& io, CommandHandler& handler, ConnectionEvents& events,
                SessionGuards* guards = nullptr);

  // Starts listening; false with the reason when the address and port cannot be bound.
  [[nodiscard]] bool listen(const asio::ip::address& address, std::uint16_t port,
                            std::string& error);
  [[nodiscard]] std::uint16_t port() const;
  // Stops accepting and ends every connection.
  void stop();

 private:
  void accept();

  CommandHandler& handler_;
  ConnectionEvents& events_;
  SessionGuards* guards_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  ConnectionRegistry registry_;
};

}  // namespace dw
