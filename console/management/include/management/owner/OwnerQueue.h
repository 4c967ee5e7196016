#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace dw {

// Carries work from any thread to the thread that runs this object's events, in the order it was
// posted. What the work holds passes under a lock of its own, so the hand-over is one that
// ThreadSanitizer sees (the event queue's own lock lies in an uninstrumented library).
class OwnerQueue : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // From any thread; never waits for the owner.
  void Post(std::function<void()> work);
  // Runs the work that has arrived (the owner's thread; also on its own when the events run).
  Q_INVOKABLE void Run();
  // Runs after each Run's work, on the owner's thread: what is best done once for all of it.
  void SetAfterRun(std::function<void()> afterRun) { afterRun_ = std::move(afterRun); }

 private:
  std::function<void()> afterRun_;
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
  bool scheduled_ = false;
};

}  // namespace dw
