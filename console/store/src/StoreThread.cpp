/*
 * Runs database work on one dedicated thread with its own connection, built from the settings of
 * the source connection. Callers hand over Items that live on their own stack and block in
 * handOver until the worker marks them finished. The worker takes the whole queue at once, runs
 * alone items as given and runs the rest of the batch in one shared transaction. Stop lets the
 * worker drain what is queued, then closes the connection on the worker thread.
 */
#include "store/StoreThread.h"

#include <QSqlError>
#include <algorithm>

#include "store/StoreText.h"

namespace dw {

namespace {

QString closedText() {
  return storeText("The database connection is closed");
}

}  // namespace

struct StoreThread::Item {
  Work work;
  bool alone = false;
  bool finished = false;
  bool ok = false;
  QString error;
};

StoreThread::StoreThread(const StoreConnection& source) {
  AssignConnection(connection_, source);
  // The connection is first opened inside loop, so it belongs to the worker thread.
  thread_ = std::thread([this] { loop(); });
}

StoreThread::~StoreThread() {
  Stop();
}

void StoreThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

bool StoreThread::Run(Work work, QString& error) {
  return submit(std::move(work), false, error);
}

bool StoreThread::RunAlone(Work work, QString& error) {
  return submit(std::move(work), true, error);
}

std::size_t StoreThread::Waiting() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::vector<StoreThread::Outcome> StoreThread::RunEach(std::vector<Work> works) {
  std::vector<Item> items(works.size());
  for (std::size_t i = 0; i < works.size(); ++i) {
    items[i].work = std::move(works[i]);
  }
  const bool handedOver = handOver(items);
  std::vector<Outcome> outcomes;
  for (const Item& item : items) {
    outcomes.push_back(handedOver ? Outcome{item.ok, item.ok ? QString() : item.error}
                                  : Outcome{false, closedText()});
  }
  return outcomes;
}

bool StoreThread::submit(Work work, bool alone, QString& error) {
  std::vector<Item> items(1);
  items.front().work = std::move(work);
  items.front().alone = alone;
  // False only after Stop, in which case the work never ran.
  if (!handOver(items)) {
    error = closedText();
    return false;
  }
  if (!items.front().ok) {
    error = items.front().error;
  }
  return items.front().ok;
}

bool StoreThread::handOver(std::vector<Item>& items) {
  std::unique_lock lock(mutex_);
  if (stopping_) {
    return false;
  }
  for (Item& item : items) {
    queue_.push_back(&item);
  }
  wake_.notify_all();
  // Waits until every item of this call is finished; notify_all wakes all callers, and each checks
  // only its own items.
  done_.wait(lock, [&items] {
    return std::all_of(items.begin(), items.end(), [](const Item& item) { return item.finished; });
  });
  return true;
}

void StoreThread::loop() {
  for (;;) {
    std::deque<Item*> batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) {
        // Reached only when stopping with an empty queue, so work queued before Stop still runs.
        break;
      }
      batch.swap(queue_);
    }
    std::deque<Item*> shared;
    for (Item* item : batch) {
      if (item->alone) {
        runOnce(*item);
      } else {
        shared.push_back(item);
      }
    }
    if (!shared.empty()) {
      runShared(shared);
    }
    {
      std::lock_guard lock(mutex_);
      for (Item* item : batch) {
        item->finished = true;
      }
    }
    done_.notify_all();
  }
  connection_.close();
}

void StoreThread::runOnce(Item& item) {
  QSqlDatabase db = connection_.database();
  if (!db.isOpen()) {
    item.error = storeText("Cannot connect to database (%1)").arg(connection_.lastError());
    connection_.close();
    item.ok = false;
    return;
  }
  // Alone work gets the open database with no transaction around it and handles its own.
  item.ok = item.work(db, item.error);
}

void StoreThread::runShared(std::deque<Item*>& batch) {
  // A single item goes straight to its own transaction, so it never runs twice.
  if (batch.size() == 1) {
    (void)runInTransaction(*batch.front());
    return;
  }
  QSqlDatabase db = connection_.database();
  bool ok = db.isOpen() && db.transaction();
  for (Item* item : batch) {
    ok = ok && item->work(db, item->error);
  }
  if (ok && db.commit()) {
    for (Item* item : batch) {
      item->ok = true;
    }
    return;
  }
  // After a failed shared transaction every item runs again in its own transaction, so one failing
  // work does not undo the others. Works must therefore bear being run twice.
  if (db.isOpen()) {
    db.rollback();
  }
  for (Item* item : batch) {
    item->error.clear();
    (void)runInTransaction(*item);
  }
}

bool StoreThread::runInTransaction(Item& item) {
  QSqlDatabase db = connection_.database();
  if (!db.isOpen() || !db.transaction()) {
    item.error = storeText("Cannot connect to database (%1)")
                     .arg(db.isOpen() ? db.lastError().text() : connection_.lastError());
    // A connection that a server dropped would fail all later work: the next reopens it.
    connection_.close();
    item.ok = false;
    return false;
  }
  item.ok = item.work(db, item.error);
  if (item.ok && !db.commit()) {
    item.error = db.lastError().text();
    item.ok = false;
  }
  if (!item.ok) {
    db.rollback();
  }
  return item.ok;
}

}  // namespace dw
