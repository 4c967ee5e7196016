#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/Services.h"

namespace dw::sim {

// The control channel of a running program: a Unix stream socket in the machine's run folder on
// which the host (the service manager, power management, session changes) delivers requests.
// One request line per connection, one reply line back. Requests are handled one at a time on
// the channel's own thread, in the order they arrive.
class ControlChannelServer {
 public:
  using Handler = std::function<std::string(std::string_view request)>;

  // Listens at socketPath (replacing a stale socket there) until destroyed.
  ControlChannelServer(const std::filesystem::path& socketPath, Handler handler);
  ~ControlChannelServer();
  ControlChannelServer(const ControlChannelServer&) = delete;
  ControlChannelServer& operator=(const ControlChannelServer&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The requests a program's channel understands, and their replies:
//   "service stop|pause|continue|shutdown|interrogate" -> "ok STATE" or "error CODE"
//   "power EVENT", "session EVENT"                       -> "ok"
// STATE is a ServiceState number, CODE a system error code.
[[nodiscard]] std::string controlReplyOk(ServiceState state);
[[nodiscard]] std::string controlReplyError(std::uint32_t code);
[[nodiscard]] Result<ServiceState> parseControlReply(std::string_view reply);

// Sends one request and waits at most timeoutMs for the reply; nothing when the program cannot be
// reached or does not answer in time (it may be frozen or gone).
[[nodiscard]] std::optional<std::string> sendControlRequest(const std::filesystem::path& socketPath,
                                                            std::string_view request,
                                                            int timeoutMs);

}  // namespace dw::sim
