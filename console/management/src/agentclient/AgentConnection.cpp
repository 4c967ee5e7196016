/*
 * Runs blocking TCP exchanges with an agent over its own asio io_context. Each operation starts
 * one asynchronous call, and await drives the context until its handler runs, the deadline passes
 * or cancel is requested. read feeds received chunks to FrameReader until a step reports a
 * complete or a bad element. Any failure leaves its text in error_ and returns false, and socket
 * errors and timeouts also close the socket.
 */
#include "management/agentclient/AgentConnection.h"

#include <array>

namespace dw {

namespace {

// 5000 ms gives "5 seconds", 1000 ms gives "1 second", and 1500 ms gives "1500 ms".
std::string seconds(std::chrono::milliseconds limit) {
  const auto whole = limit.count() / 1000;
  if (whole * 1000 != limit.count()) {
    return std::to_string(limit.count()) + " ms";
  }
  return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

}  // namespace

AgentConnection::AgentConnection(FrameLimits limits, Timers& timers)
    : timers_(timers),
      socket_(io_),
      deadline_(timers.makeTimer(io_)),
      limits_(limits),
      reader_(limits) {}

AgentConnection::~AgentConnection() {
  close();
}

bool AgentConnection::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

// The handler defaults n to 0 because connect completions pass only an error code. An error closes
// the socket; end-of-file reads as the agent closing, and any other error uses its own message.
template <typename Start>
bool AgentConnection::await(const Start& start, SteadyTime deadline,
                            std::chrono::milliseconds limit, const char* waitingFor,
                            std::size_t* transferred) {
  bool done = false;
  std::error_code result;
  std::size_t bytes = 0;
  start([&](const std::error_code& e, std::size_t n = 0) {
    result = e;
    bytes = n;
    done = true;
  });
  if (!runUntilDone(done, deadline, limit, waitingFor)) {
    return false;
  }
  if (result) {
    close();
    return fail(result == asio::error::eof ? "The agent closed the connection" : result.message());
  }
  if (transferred != nullptr) {
    *transferred = bytes;
  }
  return true;
}

// Closes any earlier socket and starts a fresh FrameReader, so stale buffered bytes never reach
// the new peer. Only a literal IPv4 address is accepted, and no name lookup is done.
bool AgentConnection::connect(const std::string& address, std::uint16_t port,
                              std::chrono::milliseconds timeout) {
  close();
  reader_ = FrameReader(limits_);
  std::error_code ec;
  const auto ip = asio::ip::make_address_v4(address, ec);
  if (ec) {
    return fail("Not an IPv4 address: " + address);
  }
  const asio::ip::tcp::endpoint agent(ip, port);
  return await([&](const auto& handler) { socket_.async_connect(agent, handler); },
               timers_.now() + timeout, timeout, "the connection");
}

void AgentConnection::close() {
  std::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

// The close is posted rather than called, so it runs on the io_context inside the loop that is
// waiting.
void AgentConnection::cancel() {
  cancelled_ = true;
  asio::post(io_, [this] { close(); });
}

bool AgentConnection::runUntilDone(const bool& done, SteadyTime deadline,
                                   std::chrono::milliseconds limit, const char* waitingFor) {
  // restart is needed because a context that ran out of work stays stopped until restarted.
  io_.restart();
  // The timer's handler may run after this wait, in the next one: it keeps its own flag.
  const auto expired = std::make_shared<bool>(false);
  deadline_->waitUntil(deadline, [expired](bool passed) { *expired = passed; });
  // Handles one handler at a time until the operation completes, the deadline passes, a cancel
  // arrives or no work remains.
  while (!done && !*expired && !cancelled_ && io_.run_one() > 0) {
  }
  deadline_->cancel();
  if (done && !cancelled_) {
    return true;
  }
  // Closing aborts the pending operation; its handler must run before its locals go.
  close();
  io_.restart();
  io_.run();
  if (cancelled_) {
    return fail("Cancelled");
  }
  // With a limit of 30000 ms, the message reads "No answer from the agent within 30 seconds
  // (waiting for a reply); connection closed".
  return fail(std::string("No answer from the agent within ") + seconds(limit) + " (waiting for " +
              waitingFor + "); connection closed");
}

bool AgentConnection::send(std::string_view bytes) {
  if (!connected()) {
    return fail("Not connected");
  }
  // Writes use readTimeout_ as their limit too.
  return await(
      [&](const auto& handler) {
        asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()), handler);
      },
      timers_.now() + readTimeout_, readTimeout_, "the agent to take the request");
}

bool AgentConnection::read(const Step& step) {
  // Each read takes at most 64 KiB; the reader keeps anything beyond the current element for the
  // next call.
  std::array<char, 65536> chunk;
  // One limit for the whole element: a peer that drips bytes must not hold the wait open.
  const auto deadline = timers_.now() + readTimeout_;
  for (;;) {
    // Bytes already buffered are tried before any new read, so back-to-back elements in one chunk
    // need no further wait.
    switch (step(reader_)) {
      case FrameStatus::Complete:
        return true;
      case FrameStatus::Bad:
        close();
        return fail(reader_.error());
      case FrameStatus::NeedMore:
        break;
    }
    if (!connected()) {
      return fail("Not connected");
    }
    std::size_t received = 0;
    if (!await([&](const auto& handler) { socket_.async_read_some(asio::buffer(chunk), handler); },
               deadline, readTimeout_, "a reply", &received)) {
      return false;
    }
    reader_.feed(std::string_view(chunk.data(), received));
  }
}

bool AgentConnection::readLine(std::string& line) {
  return read([&line](FrameReader& reader) { return reader.readLine(line); });
}

bool AgentConnection::readByteBlock(std::string& bytes) {
  return read([&bytes](FrameReader& reader) { return reader.readByteBlock(bytes); });
}

bool AgentConnection::readLineBlock(std::vector<std::string>& lines) {
  return read([&lines](FrameReader& reader) { return reader.readLineBlock(lines); });
}

}  // namespace dw
