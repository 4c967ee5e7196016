#pragma once

#include <QSqlDatabase>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "store/StoreConnection.h"

namespace dw {

// One database connection on a thread of its own that runs the statements of many threads (the
// console's workers). Work that arrives while a transaction runs goes into the next one,
// together: one attachment and one commit for many records, where a connection per worker made
// each of them pass the same pages (header, transaction inventory, the COMPUTERS rows) through
// synchronous disk writes. Every call returns once its work is committed or has failed.
class StoreThread {
 public:
  // Statements on the store's connection; false with the database's message in error.
  using Work = std::function<bool(QSqlDatabase& db, QString& error)>;

  explicit StoreThread(const StoreConnection& source);
  // As Stop().
  ~StoreThread();
  StoreThread(const StoreThread&) = delete;
  StoreThread& operator=(const StoreThread&) = delete;

  // Runs work in a transaction shared with the work waiting beside it; true once committed.
  // When any work of a shared transaction fails, it is rolled back and each work runs again in a
  // transaction of its own, so work must give the same results when run twice and one failure
  // never undoes another's writes.
  [[nodiscard]] bool Run(Work work, QString& error);
  struct Outcome {
    bool ok = false;
    QString error;
  };
  // Runs each work as Run does, all handed over at once so that they share one transaction (and
  // its synchronous writes) rather than each waiting for the commit of the one before.
  [[nodiscard]] std::vector<Outcome> RunEach(std::vector<Work> works);
  // Runs work once, outside the shared transaction, for work that commits its own.
  [[nodiscard]] bool RunAlone(Work work, QString& error);
  // Work handed over that has not started yet.
  [[nodiscard]] std::size_t Waiting() const;
  // Finishes the work already handed over, then ends the thread; work handed over later fails at
  // once, so a worker still running at shutdown gets an error instead of waiting for good.
  void Stop();

 private:
  struct Item;
  [[nodiscard]] bool submit(Work work, bool alone, QString& error);
  // Queues the items and waits until each has finished; false, with nothing queued, once stopped.
  [[nodiscard]] bool handOver(std::vector<Item>& items);
  void loop();
  void runShared(std::deque<Item*>& batch);
  [[nodiscard]] bool runInTransaction(Item& item);
  void runOnce(Item& item);

  StoreConnection connection_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Item*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dw
