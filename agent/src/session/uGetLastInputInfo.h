#pragma once

#include <chrono>
#include <cstdint>

#include "platform/Sessions.h"

namespace dw {

// Whole seconds of a span, rounded to the nearest second, halves to even.
[[nodiscard]] std::uint32_t RoundedSeconds(std::chrono::milliseconds span);

// Seconds since the last keyboard or mouse input of the calling program's own session; 0 when the
// session cannot tell.
[[nodiscard]] std::uint32_t GetInputIdleSeconds(InteractiveSession& session);

}  // namespace dw
