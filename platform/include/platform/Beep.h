/*
 * An abstract host area that sounds a tone at a frequency for a duration.
 */
#pragma once

#include <cstdint>

namespace dw {

class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void beep(std::uint32_t frequencyHz, std::uint32_t durationMs) = 0;
};

}  // namespace dw
