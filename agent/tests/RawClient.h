#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "shared/ProtocolFraming.h"

namespace dw {

inline constexpr auto kReadTimeout = std::chrono::seconds(20);

// A raw client whose every read gives up after kReadTimeout.
class RawClient {
 public:
  RawClient() : socket_(io_) {}

  // Sends from this loopback address: the agent keeps its count of wrong answers per address.
  bool bindTo(const std::string& source) {
    std::error_code ec;
    socket_.open(asio::ip::tcp::v4(), ec);
    if (!ec) {
      socket_.bind(asio::ip::tcp::endpoint(asio::ip::make_address(source), 0), ec);
    }
    return !ec;
  }
  bool connect(const std::string& address, std::uint16_t port) {
    std::error_code ec;
    socket_.connect(asio::ip::tcp::endpoint(asio::ip::make_address(address), port), ec);
    return !ec;
  }
  // As connect, but gives up when nobody answers within the time (as a sleeping PC does not).
  bool connectWithin(const std::string& address, std::uint16_t port,
                     std::chrono::milliseconds limit) {
    const asio::ip::tcp::endpoint to(asio::ip::make_address(address), port);
    std::error_code ec;
    socket_.open(to.protocol(), ec);
    if (ec) {
      return false;
    }
    socket_.native_non_blocking(true, ec);
    if (::connect(socket_.native_handle(), to.data(), static_cast<socklen_t>(to.size())) != 0) {
      pollfd fd{socket_.native_handle(), POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof error;
      if (errno != EINPROGRESS || ::poll(&fd, 1, static_cast<int>(limit.count())) != 1 ||
          ::getsockopt(fd.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        return false;
      }
    }
    socket_.native_non_blocking(false, ec);
    return !ec;
  }
  bool send(std::string_view bytes) {
    std::error_code ec;
    asio::write(socket_, asio::buffer(bytes), ec);
    return !ec;
  }
  bool sendLine(std::string_view line) {
    std::string out;
    AppendLine(out, line);
    return send(out);
  }
  // The next line; none when the connection closed or nothing came in time.
  std::optional<std::string> line() {
    std::string text;
    for (;;) {
      if (reader_.readLine(text) == FrameStatus::Complete) {
        return text;
      }
      if (!fill()) {
        return std::nullopt;
      }
    }
  }
  // The next counted byte block; false when the connection closed or nothing came in time.
  bool byteBlock(std::string& bytes) {
    for (;;) {
      const auto status = reader_.readByteBlock(bytes);
      if (status != FrameStatus::NeedMore) {
        return status == FrameStatus::Complete;
      }
      if (!fill()) {
        return false;
      }
    }
  }
  // Exactly the next size bytes as sent; none when the connection closed or nothing came in time.
  std::optional<std::string> bytes(std::size_t size) {
    std::string taken;
    for (;;) {
      const auto status = reader_.readBytes(size, taken);
      if (status == FrameStatus::Complete) {
        return taken;
      }
      if (status == FrameStatus::Bad || !fill()) {
        return std::nullopt;
      }
    }
  }
  std::vector<std::string> lines(int count) {
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i) {
      if (auto next = line()) {
        got.push_back(*next);
      }
    }
    return got;
  }
  // True once the agent has closed the connection with nothing more sent.
  bool closedByAgent() { return reader_.buffered() == 0 && !fill() && eof_; }

 private:
  bool fill() {
    pollfd fd{socket_.native_handle(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(std::chrono::milliseconds(kReadTimeout).count())) <= 0) {
      return false;
    }
    std::array<char, 4096> buffer{};
    std::error_code ec;
    const auto size = socket_.read_some(asio::buffer(buffer), ec);
    if (ec) {
      eof_ = ec == asio::error::eof || ec == asio::error::connection_reset;
      return false;
    }
    reader_.feed(std::string_view(buffer.data(), size));
    return true;
  }

  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  FrameReader reader_{{.maxLine = kMaxProtocolLine * 2, .maxBlock = kMaxProtocolBlock}};
  bool eof_ = false;
};

}  // namespace dw
