#pragma once

#include <array>
#include <asio.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/ProtocolFraming.h"

namespace dw::bench {

// A blocking client of the agent protocol over a bare socket: what the benchmarks' baselines
// use, with none of the console's classes. Every read gives nothing on a fault, and a wait for
// the server gives up after the read timeout, as the console's does.
class ProtocolClient {
 public:
  explicit ProtocolClient(asio::io_context& io,
                          std::chrono::milliseconds readTimeout = std::chrono::seconds(30));

  [[nodiscard]] bool connect(const asio::ip::tcp::endpoint& endpoint);
  [[nodiscard]] std::optional<std::string> readLine();
  [[nodiscard]] std::optional<std::string> readByteBlock();
  [[nodiscard]] std::optional<std::vector<std::string>> readLineBlock();
  // The greeting's three lines.
  [[nodiscard]] bool greeting();
  bool send(std::string_view line);
  bool sendLines(const std::vector<std::string>& lines);
  // Lines, then a counted block of lines.
  bool sendWithBlock(const std::vector<std::string>& lines, const std::vector<std::string>& block);
  // Waits for the server to close after "BYE".
  bool closed();

 private:
  bool fill();
  template <typename Element>
  std::optional<Element> readElement(FrameStatus (FrameReader::*read)(Element&));
  bool write(const std::string& bytes);

  asio::ip::tcp::socket socket_;
  std::chrono::milliseconds readTimeout_;
  FrameReader reader_;
  std::array<char, 4096> buffer_{};
};

}  // namespace dw::bench
