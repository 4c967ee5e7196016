#pragma once

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "management/time/Timers.h"
#include "shared/ProtocolFraming.h"

namespace dw {

// One TCP connection to an agent whose every wait has a time limit, so that a hung or hostile
// peer costs its caller no more than that limit. Used from one thread; cancel() may come from any.
class AgentConnection {
 public:
  // The time limits are measured on the timers' clock.
  explicit AgentConnection(FrameLimits limits, Timers& timers = SystemTimers());
  ~AgentConnection();
  AgentConnection(const AgentConnection&) = delete;
  AgentConnection& operator=(const AgentConnection&) = delete;

  // An IPv4 address literal; names are resolved by the caller's resolver.
  [[nodiscard]] bool connect(const std::string& address, std::uint16_t port,
                             std::chrono::milliseconds timeout);
  [[nodiscard]] bool connected() const { return socket_.is_open(); }
  void close();
  // Ends the connection and any wait on it at once; later operations fail.
  void cancel();

  void setReadTimeout(std::chrono::milliseconds timeout) { readTimeout_ = timeout; }

  [[nodiscard]] bool send(std::string_view bytes);
  [[nodiscard]] bool readLine(std::string& line);
  [[nodiscard]] bool readByteBlock(std::string& bytes);
  [[nodiscard]] bool readLineBlock(std::vector<std::string>& lines);

  // Why the last operation failed.
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  using Step = std::function<FrameStatus(FrameReader&)>;
  bool read(const Step& step);
  // Starts an operation, handing it the completion handler, and waits for it until the deadline
  // of a wait that was given limit in all; false with the error when it fails, times out or is
  // cancelled, the socket then closed. The bytes it moved go to transferred where given.
  template <typename Start>
  bool await(const Start& start, SteadyTime deadline, std::chrono::milliseconds limit,
             const char* waitingFor, std::size_t* transferred = nullptr);
  // Runs the loop until done is set or the deadline passes; on time-out or cancel the socket is
  // closed.
  bool runUntilDone(const bool& done, SteadyTime deadline, std::chrono::milliseconds limit,
                    const char* waitingFor);
  bool fail(std::string message);

  Timers& timers_;
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  // Ends each wait at its deadline.
  const std::unique_ptr<Timer> deadline_;
  FrameLimits limits_;
  FrameReader reader_;
  std::string error_;
  std::chrono::milliseconds readTimeout_{std::chrono::seconds(30)};
  std::atomic<bool> cancelled_{false};
};

}  // namespace dw
