#pragma once

#include <asio.hpp>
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
    std::error_code result = asio::error::would_block;
    socket_.async_connect(asio::ip::tcp::endpoint(asio::ip::make_address(address), port),
                          [&](const std::error_code& ec) { result = ec; });
    runFor(limit, result);
    return !result;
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
    std::array<char, 4096> buffer{};
    std::size_t size = 0;
    std::error_code result = asio::error::would_block;
    socket_.async_read_some(asio::buffer(buffer), [&](const std::error_code& ec, std::size_t n) {
      result = ec;
      size = n;
    });
    runFor(kReadTimeout, result);
    if (result) {
      eof_ = result == asio::error::eof || result == asio::error::connection_reset;
      return false;
    }
    reader_.feed(std::string_view(buffer.data(), size));
    return true;
  }

  // Runs the pending operation for at most the time; one still pending then is cancelled and
  // counts as timed out.
  void runFor(std::chrono::milliseconds limit, std::error_code& result) {
    io_.restart();
    io_.run_for(limit);
    if (result == asio::error::would_block) {
      std::error_code ignored;
      socket_.cancel(ignored);
      io_.restart();
      io_.run();
      result = asio::error::timed_out;
    }
  }

  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  FrameReader reader_{{.maxLine = kMaxProtocolLine * 2, .maxBlock = kMaxProtocolBlock}};
  bool eof_ = false;
};

}  // namespace dw
