#pragma once

#include <cstdint>

namespace dw {

// A local calendar time.
struct LocalTime {
  int year = 1899;
  int month = 12;     // 1..12
  int day = 30;       // 1..31
  int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  bool operator==(const LocalTime&) const = default;
};

// The machine's clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime localTime() = 0;
  // Milliseconds since the machine started; wraps after 49.7 days.
  virtual std::uint32_t tickCount() = 0;
};

}  // namespace dw
