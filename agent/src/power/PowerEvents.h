#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CommandRoles.h"
#include "PowerRoles.h"
#include "PowerTaskEngine.h"
#include "platform/Network.h"
#include "shared/LogCallback.h"
#include "shared/PowerActions.h"

namespace dw {

// The machine's power broadcasts turned into action records, and the power commands of the
// console: the PC's power state and address, power off and hibernate on request, and the action
// log handed over and cleared.
class PowerEvents : public PowerCommands {
 public:
  struct Collaborators {
    LogCallback log;
    PowerTaskEngine& engine;
    MachinePower& power;
    MachinePowerInfo& info;
    TActionLogFileWriter& actions;
    // False on the systems whose execution state and sleep capability are not asked (the first
    // Windows 95 and NT 4 or older).
    bool powerStateQueryable = true;
    // Where wakes for other PCs go out; none refuses them.
    Network* network = nullptr;
  };

  explicit PowerEvents(Collaborators collaborators);

  // One power broadcast; gives the answer to the system (always granted).
  bool PowerBroadcast(std::uint32_t eventCode);

  SuspendStateInfo suspendState() override;
  std::optional<std::string> macAddress() override;
  void powerOff() override;
  void hibernate() override;
  std::optional<std::string> events(std::string_view since) override;
  void clearEvents() override;
  std::string wake(std::string_view macText) override;

 private:
  Collaborators c_;
};

// The "since" argument of the events command: a decimal date-time; anything that is not a finite
// number in the valid range counts as 0 (every record).
[[nodiscard]] DateTime EventsSince(std::string_view text);

// "00-1a-2b-3c-4d-5e".
[[nodiscard]] std::string MacAddressText(const std::array<std::uint8_t, 6>& mac);

}  // namespace dw
