/*
 * Receives the machine's power broadcasts on the program's control channel. listen registers the
 * process and opens a channel server at the pid's channel path, and stopListening closes it and
 * removes the process; the mutex keeps the two from interleaving. Requests are plain text: "power
 * <code>" reaches the callback.
 */
#include <unistd.h>

#include <charconv>
#include <memory>
#include <mutex>

#include "platform/Power.h"
#include "sim/ControlChannel.h"
#include "sim/MachineRuntime.h"
#include "sim/OwnProcess.h"
#include "sim/SimHost.h"

namespace dw::sim {
namespace {

// The program's control channel, on which the machine delivers its power broadcasts; the
// program is in the machine's process table while it listens.
class SimPowerBroadcasts : public PowerBroadcasts {
 public:
  explicit SimPowerBroadcasts(Machine machine)
      : machine_(std::move(machine)), runtime_(machine_.root()) {}
  ~SimPowerBroadcasts() override { stopListening(); }

  Result<void> listen(std::function<void(std::uint32_t)> onEvent) override {
    std::lock_guard lock(mutex_);
    registerOwnProcess(machine_, runtime_.processes(), "");
    // A second listen replaces the earlier channel server with a new one.
    channel_ = std::make_unique<ControlChannelServer>(
        runtime_.processes().channelPath(::getpid()),
        [onEvent = std::move(onEvent)](std::string_view request) -> std::string {
          constexpr std::string_view kPower = "power ";
          std::uint32_t code = 0;
          if (request.starts_with(kPower)) {
            const auto* first = request.data() + kPower.size();
            const auto* last = request.data() + request.size();
            // The code must fill the rest of the request: "power 4" calls onEvent(4), while "power
            // 4x" gives InvalidParameter.
            if (std::from_chars(first, last, code).ptr != last) {
              return controlReplyError(errc::InvalidParameter);
            }
            onEvent(code);
            return "ok";
          }
          // A desktop program takes session changes without a word, and no service controls.
          return request.starts_with("session ") ? "ok"
                                                 : controlReplyError(errc::InvalidServiceControl);
        });
    return {};
  }

  void stopListening() override {
    std::lock_guard lock(mutex_);
    // Does nothing unless a channel is open, so the destructor's call after an explicit stop has
    // no effect.
    if (channel_) {
      channel_.reset();
      runtime_.processes().remove(::getpid());
    }
  }

 private:
  Machine machine_;
  // Built from machine_.root(), which relies on machine_ being declared first.
  MachineRuntime runtime_;
  std::mutex mutex_;
  std::unique_ptr<ControlChannelServer> channel_;
};

}  // namespace

std::unique_ptr<PowerBroadcasts> makeSimPowerBroadcasts(const Machine& machine) {
  return std::make_unique<SimPowerBroadcasts>(machine);
}

}  // namespace dw::sim
