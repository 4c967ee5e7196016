#include "management/owner/OwnerQueue.h"

namespace dw {

void OwnerQueue::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    if (scheduled_) {
      return;
    }
    scheduled_ = true;
  }
  // By name, with nothing captured: the work itself crosses under the lock above.
  QMetaObject::invokeMethod(this, "Run", Qt::QueuedConnection);
}

void OwnerQueue::Run() {
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    work.swap(work_);
    scheduled_ = false;
  }
  for (auto& item : work) {
    item();
  }
  if (afterRun_) {
    afterRun_();
  }
}

}  // namespace dw
