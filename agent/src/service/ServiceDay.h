#pragma once

#include <atomic>

#include "platform/Clock.h"

namespace dw {

// The service's current day of the week (1 = Monday ... 7 = Sunday). The service module alone
// decides it, at start-up and on its day timer; the scheme and task areas only read it, from any
// thread.
class ServiceDay {
 public:
  [[nodiscard]] int current() const { return day_.load(); }
  // Takes the day of this local time; true when it differs from the day held before.
  bool update(const LocalTime& now);

 private:
  std::atomic<int> day_{0};
};

}  // namespace dw
