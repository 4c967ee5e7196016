/*
 * Implements the blocking client. Outgoing text is framed with AppendLine or AppendLineBlock into
 * one string and sent in a single write. Each read first parses the bytes the FrameReader already
 * holds, and calls fill() for more only while the frame is incomplete. fill() polls for at most
 * the read timeout before its blocking read_some, so a silent server ends a read with nothing
 * instead of hanging. The reader takes lines up to kMaxProtocolLine and blocks up to 64 MiB.
 */
#include "ProtocolClient.h"

#include <poll.h>

namespace dw::bench {

ProtocolClient::ProtocolClient(asio::io_context& io, std::chrono::milliseconds readTimeout)
    : socket_(io),
      readTimeout_(readTimeout),
      reader_(FrameLimits{kMaxProtocolLine, 64 * 1024 * 1024}) {}

bool ProtocolClient::connect(const asio::ip::tcp::endpoint& endpoint) {
  std::error_code ec;
  socket_.connect(endpoint, ec);
  return !ec;
}

bool ProtocolClient::fill() {
  pollfd ready{socket_.native_handle(), POLLIN, 0};
  // poll gives 0 on timeout and a negative value on error; both end the read.
  if (::poll(&ready, 1, static_cast<int>(readTimeout_.count())) <= 0) {
    return false;
  }
  std::error_code ec;
  const auto size = socket_.read_some(asio::buffer(buffer_), ec);
  if (ec) {
    return false;
  }
  reader_.feed(std::string_view(buffer_.data(), size));
  return true;
}

template <typename Element>
std::optional<Element> ProtocolClient::readElement(FrameStatus (FrameReader::*read)(Element&)) {
  Element element;
  for (;;) {
    const auto status = (reader_.*read)(element);
    if (status == FrameStatus::Complete) {
      return element;
    }
    if (status == FrameStatus::Bad || !fill()) {
      return std::nullopt;
    }
  }
}

std::optional<std::string> ProtocolClient::readLine() {
  return readElement(&FrameReader::readLine);
}

std::optional<std::string> ProtocolClient::readByteBlock() {
  return readElement(&FrameReader::readByteBlock);
}

std::optional<std::vector<std::string>> ProtocolClient::readLineBlock() {
  return readElement(&FrameReader::readLineBlock);
}

bool ProtocolClient::greeting() {
  // The three greeting lines are read and discarded.
  for (int i = 0; i < 3; ++i) {
    if (!readLine()) {
      return false;
    }
  }
  return true;
}

bool ProtocolClient::write(const std::string& bytes) {
  std::error_code ec;
  asio::write(socket_, asio::buffer(bytes), ec);
  return !ec;
}

bool ProtocolClient::send(std::string_view line) {
  std::string out;
  AppendLine(out, line);
  return write(out);
}

bool ProtocolClient::sendLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    AppendLine(out, line);
  }
  return write(out);
}

bool ProtocolClient::sendWithBlock(const std::vector<std::string>& lines,
                                   const std::vector<std::string>& block) {
  std::string out;
  for (const auto& line : lines) {
    AppendLine(out, line);
  }
  AppendLineBlock(out, block);
  return write(out);
}

bool ProtocolClient::closed() {
  std::error_code ec;
  // A single blocking read without poll. Only end of file counts as closed; data arriving instead
  // gives false.
  socket_.read_some(asio::buffer(buffer_), ec);
  return ec == asio::error::eof;
}

}  // namespace dw::bench
