#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "management/wake/WakeSender.h"
#include "platform/Network.h"
#include "shared/DateTime.h"
#include "store/Holidays.h"
#include "store/StoreConnection.h"
#include "store/WakeTaskRecords.h"

namespace dw {

// Finds, a minute at a time, the PCs whose scheme for today holds a wake task that has just come
// due, and hands them to the sender. Runs one pass each time it is resumed, on a thread and a
// database connection of its own.
class TWakeThread {
 public:
  using Clock = std::function<DateTime()>;
  // The wake tasks due: FindWakeTasks on the thread's connection unless a test says otherwise.
  using Query = std::function<bool(int day, int after, int upTo, std::vector<WakeTaskRow>& rows)>;
  // Told a MAC address found through the network for a computer that had none.
  using MacFound = std::function<void(qint64 computerID, const QString& mac)>;
  using Handoff = std::function<void(std::vector<WakeRequest>)>;
  // The closed days that touch the day: FindClosedDays on the thread's connection unless a test
  // says otherwise.
  using ClosedQuery = std::function<bool(QDate day, std::vector<ClosedDays>& rows)>;
  // Told a computer whose wake was left out because its office or group is closed today.
  using Closed = std::function<void(qint64 computerID, const QString& note)>;

  // Starts with today and the current minute: wake tasks before the console started are not sent.
  TWakeThread(const StoreConnection& source, Network& network, Clock now, Handoff handoff,
              MacFound macFound);
  ~TWakeThread();
  TWakeThread(const TWakeThread&) = delete;
  TWakeThread& operator=(const TWakeThread&) = delete;

  void SetQuery(Query query) { query_ = std::move(query); }
  void SetClosedQuery(ClosedQuery query) { closedQuery_ = std::move(query); }
  // Set before the first pass.
  void SetOnClosed(Closed closed) { closed_ = std::move(closed); }
  // A new day starts its window at minute 0.
  void SetDay(int day);
  [[nodiscard]] int Day() const;
  [[nodiscard]] int LastMinute() const;
  // True while no pass runs or waits to run.
  [[nodiscard]] bool Suspended() const;
  // Runs one pass on the thread, unless one runs already.
  void Resume();
  void Stop();
  // One pass, on the calling thread.
  void RunPass();

 private:
  void loop();
  bool stopped() const;

  StoreConnection connection_;
  Network& network_;
  const Clock now_;
  const Handoff handoff_;
  const MacFound macFound_;
  Query query_;
  ClosedQuery closedQuery_;
  Closed closed_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  int day_ = -1;
  int lastMinute_ = 0;
  bool resumed_ = false;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// Minutes after midnight of a date-time.
[[nodiscard]] int MinuteOfDay(DateTime when);

}  // namespace dw
