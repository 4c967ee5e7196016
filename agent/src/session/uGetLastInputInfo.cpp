/*
 * Turns a session's idle span into whole seconds, with a negative span giving 0 and values past 32
 * bits clamped.
 */
#include "uGetLastInputInfo.h"

#include <algorithm>
#include <cstdint>

namespace dw {

std::uint32_t RoundedSeconds(std::chrono::milliseconds span) {
  const auto ms = span.count() < 0 ? 0 : static_cast<std::uint64_t>(span.count());
  std::uint64_t seconds = ms / 1000;
  const auto rest = ms % 1000;
  // Halves go to even: 2500 ms stays at 2, while 3500 ms becomes 4.
  if (rest > 500 || (rest == 500 && seconds % 2 == 1)) {
    ++seconds;
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(seconds, UINT32_MAX));
}

std::uint32_t GetInputIdleSeconds(InteractiveSession& session) {
  const auto idle = session.inputIdleTime();
  return idle ? RoundedSeconds(idle.value()) : 0;
}

}  // namespace dw
