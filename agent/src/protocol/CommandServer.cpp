/*
 * Runs the agent's TCP command server on an asio io_context. CommandServer accepts each socket,
 * wraps it in a shared Connection, registers it and starts it. Each Connection sends the greeting
 * and then loops: read, feed the protocol session, pump out a reply, send its steps, and pump
 * again. Every pending handler holds shared_from_this, which keeps the Connection alive. When a
 * SessionGuards is given, each connection's session uses that connection's own guard in front of
 * the shared handler. finish runs once per connection: it removes it from the registry, reports
 * the end to the events, then closes the socket.
 */
#include "CommandServer.h"

#include <chrono>
#include <utility>

namespace dw {

namespace {

// An unknown peer gives an empty address rather than an error.
std::string peerAddress(const asio::ip::tcp::socket& socket) {
  std::error_code ec;
  const auto peer = socket.remote_endpoint(ec);
  return ec ? std::string() : peer.address().to_string();
}

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, ConnectionRegistry& registry,
                       CommandHandler& handler, ConnectionEvents& events, SessionGuards* guards)
    : socket_(std::move(socket)),
      registry_(registry),
      events_(events),
      peer_(peerAddress(socket_)),
      guard_(guards ? guards->guard(handler, peer_) : nullptr),
      session_(guard_ ? *guard_ : handler) {}

void Connection::start() {
  auto greeting = std::make_shared<CommandReply>();
  greeting->bytes(events_.connected(peer_));
  // Once the greeting is written, send calls pump, which starts the first read because the session
  // needs more input.
  send(std::move(greeting), 0);
}

void Connection::stop() {
  std::error_code ignored;
  socket_.close(ignored);
}

void Connection::read() {
  socket_.async_read_some(
      asio::buffer(buffer_), [self = shared_from_this()](std::error_code ec, std::size_t size) {
        if (ec) {
          // The client closing is the normal end of a connection, and so is the server stopping.
          const bool normal = ec == asio::error::eof || ec == asio::error::operation_aborted;
          self->finish(normal ? std::string() : ec.message());
          return;
        }
        // One read can complete several commands; pump answers them one at a time before reading
        // again.
        self->session_.feed(std::string_view(self->buffer_.data(), size));
        self->pump();
      });
}

void Connection::pump() {
  auto reply = std::make_shared<CommandReply>();
  ProtocolSession::Next next;
  // An exception from the session ends only this connection.
  try {
    next = session_.next(*reply);
  } catch (const std::exception& e) {
    finish(e.what());
    return;
  }
  switch (next) {
    case ProtocolSession::Next::NeedMore:
      read();
      return;
    case ProtocolSession::Next::Bad:
      finish(session_.error());
      return;
    case ProtocolSession::Next::Reply:
      send(std::move(reply), 0);
      return;
  }
}

// Sends the reply's steps in order; after the last, the connection closes or takes the next
// command (which may already be buffered).
void Connection::send(std::shared_ptr<const CommandReply> reply, std::size_t step) {
  // After finish, the remaining steps are dropped.
  if (finished_) {
    return;
  }
  if (step == reply->steps().size()) {
    if (reply->closes()) {
      finish({});
    } else {
      // Pumping rather than reading answers any command already buffered before waiting for new
      // bytes.
      pump();
    }
    return;
  }
  const auto& current = reply->steps()[step];
  if (current.action) {
    // The action runs only after every earlier step's bytes have been written.
    try {
      current.action();
    } catch (const std::exception& e) {
      finish(e.what());
      return;
    }
    send(std::move(reply), step + 1);
    return;
  }
  // bytes stays valid because the write handler owns reply until the write completes.
  const auto& bytes = current.bytes;
  asio::async_write(
      socket_, asio::buffer(bytes),
      [self = shared_from_this(), reply = std::move(reply), step](std::error_code ec, std::size_t) {
        if (ec) {
          self->finish(ec == asio::error::operation_aborted ? std::string() : ec.message());
          return;
        }
        self->send(reply, step + 1);
      });
}

void Connection::finish(const std::string& error) {
  if (finished_) {
    return;
  }
  finished_ = true;
  // The owner hears of the end before the client can see it, so that a client that saw its
  // connection close finds the service's state already updated.
  const auto self = shared_from_this();
  // self keeps the object alive even when the registry held the last other reference.
  registry_.remove(self);
  events_.disconnected(error);
  stop();
}

void ConnectionRegistry::add(const std::shared_ptr<Connection>& connection) {
  connections_.insert(connection);
}

void ConnectionRegistry::remove(const std::shared_ptr<Connection>& connection) {
  connections_.erase(connection);
}

void ConnectionRegistry::stopAll() {
  // Closing cancels pending operations whose handlers run later, so the set is not modified during
  // this loop; they finish with operation_aborted, which counts as a normal end.
  for (const auto& connection : connections_) {
    connection->stop();
  }
}

CommandServer::CommandServer(asio::io_context& io, CommandHandler& handler,
                             ConnectionEvents& events, SessionGuards* guards)
    : handler_(handler), events_(events), guards_(guards), acceptor_(io), retry_(io) {}

bool CommandServer::listen(const asio::ip::address& address, std::uint16_t port,
                           std::string& error) {
  std::error_code ec;
  const asio::ip::tcp::endpoint endpoint(address, port);
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) {
    // reuse_address lets a restarted server bind the port while old connections linger.
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  }
  if (!ec) {
    acceptor_.bind(endpoint, ec);
  }
  if (!ec) {
    acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  }
  // On failure at any step the acceptor is closed, so listen can be called again.
  if (ec) {
    error = ec.message();
    std::error_code ignored;
    acceptor_.close(ignored);
    return false;
  }
  accept();
  return true;
}

std::uint16_t CommandServer::port() const {
  std::error_code ec;
  const auto endpoint = acceptor_.local_endpoint(ec);
  // Gives 0 when the acceptor is not open; after binding to port 0 it shows the port chosen.
  return ec ? 0 : endpoint.port();
}

void CommandServer::stop() {
  std::error_code ignored;
  acceptor_.close(ignored);
  // Cancelling the retry stops a pending timer from restarting accept after stop.
  retry_.cancel();
  registry_.stopAll();
}

void CommandServer::accept() {
  acceptor_.async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
    // The is_open check catches a close that happened after this accept had already completed.
    if (ec == asio::error::operation_aborted || !acceptor_.is_open()) {
      return;
    }
    if (ec) {
      // Out of descriptors or a similar passing shortage: try again shortly rather than spin.
      retry_.expires_after(std::chrono::milliseconds(100));
      retry_.async_wait([this](std::error_code waitError) {
        if (!waitError) {
          accept();
        }
      });
      return;
    }
    auto connection =
        std::make_shared<Connection>(std::move(socket), registry_, handler_, events_, guards_);
    registry_.add(connection);
    connection->start();
    // The next accept is queued only after this connection has started.
    accept();
  });
}

}  // namespace dw
