#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "management/wake/WakeSender.h"

namespace dw {

class Network;

// Completes wakes that lack a MAC address on a thread of its own: a look-up asks the network and
// may take seconds, which the thread that owns the records must not wait for.
class MacLookup {
 public:
  // Called on the look-up's thread with the wakes as CompleteWakeRequest left them.
  using Done = std::function<void(std::vector<WakeRequest>)>;

  MacLookup(Network& network, Done done);
  // Finishes the look-up under way, drops those not begun and joins.
  ~MacLookup();
  MacLookup(const MacLookup&) = delete;
  MacLookup& operator=(const MacLookup&) = delete;

  // Returns at once.
  void Complete(std::vector<WakeRequest> wakes);

 private:
  void run();

  Network& network_;
  const Done done_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<WakeRequest>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dw
