#pragma once

#include <asio.hpp>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dw::testing {

// One connection of the fake agent, seen from the agent's side.
class FakePeer {
 public:
  explicit FakePeer(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

  // The next line the console sent (without CR LF); empty when the console closed.
  std::string readLine() {
    std::error_code ec;
    const auto size = asio::read_until(socket_, asio::dynamic_buffer(buffer_), '\n', ec);
    if (ec) {
      return {};
    }
    std::string line = buffer_.substr(0, size - 1);
    buffer_.erase(0, size);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    return line;
  }
  // A counted block of lines as the console sends it.
  std::vector<std::string> readLineBlock() {
    std::string count(4, '\0');
    std::error_code ec;
    fill(count.size(), ec);
    if (ec) {
      return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data());
    const std::uint32_t n = bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    buffer_.erase(0, 4);
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < n; ++i) {
      lines.push_back(readLine());
    }
    return lines;
  }
  void send(std::string_view bytes) {
    std::error_code ec;
    asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), ec);
  }
  void sendLine(std::string_view line) {
    send(line);
    send("\r\n");
  }
  void greet(std::string_view version = "5.3.2.0") {
    sendLine("Tollerwick Dozewell Service");
    sendLine(std::string("Version: ") + std::string(version));
    sendLine("");
  }
  // Waits until the console closes its side (a stalled agent).
  void waitForClose() {
    std::error_code ec;
    char byte;
    while (!ec) {
      socket_.read_some(asio::buffer(&byte, 1), ec);
    }
  }

 private:
  void fill(std::size_t size, std::error_code& ec) {
    while (buffer_.size() < size && !ec) {
      char chunk[4096];
      const auto n = socket_.read_some(asio::buffer(chunk), ec);
      buffer_.append(chunk, n);
    }
  }

  asio::ip::tcp::socket socket_;
  std::string buffer_;
};

// An agent in the test: listens on a loopback address and plays the script against each
// connection in turn, until it is destroyed.
class FakeAgent {
 public:
  using Script = std::function<void(FakePeer&)>;

  explicit FakeAgent(Script script, const std::string& address = "127.0.0.1",
                     std::uint16_t port = 0)
      : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address_v4(address), port)) {
    thread_ = std::thread([this, script = std::move(script)] {
      for (;;) {
        std::error_code ec;
        auto socket = acceptor_.accept(ec);
        if (ec || stopping_) {
          return;
        }
        FakePeer peer(std::move(socket));
        script(peer);
      }
    });
  }
  ~FakeAgent() {
    // The accept waits for a connection: one empty connection ends it.
    stopping_ = true;
    asio::io_context io;
    asio::ip::tcp::socket wake(io);
    std::error_code ec;
    wake.connect(acceptor_.local_endpoint(), ec);
    wake.close(ec);
    thread_.join();
  }

  [[nodiscard]] std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace dw::testing
