/*
 * Completes batches of wake requests on its own thread. Complete queues a batch and wakes the
 * thread, which runs CompleteWakeRequest for each request outside the lock and then passes the
 * batch to done_ on that thread.
 */
#include "management/wake/MacLookup.h"

namespace dw {

MacLookup::MacLookup(Network& network, Done done)
    : network_(network), done_(std::move(done)), thread_([this] { run(); }) {}

// Stopping is checked before the queue, so batches still queued are dropped. join waits for a
// batch already in progress.
MacLookup::~MacLookup() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void MacLookup::Complete(std::vector<WakeRequest> wakes) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(wakes));
  }
  wake_.notify_all();
}

void MacLookup::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      return;
    }
    std::vector<WakeRequest> wakes = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    for (WakeRequest& wake : wakes) {
      (void)CompleteWakeRequest(network_, wake);
    }
    done_(std::move(wakes));
    lock.lock();
  }
}

}  // namespace dw
