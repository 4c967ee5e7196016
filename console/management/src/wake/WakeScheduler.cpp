#include "management/wake/WakeScheduler.h"

#include <cmath>

namespace dw {

int MinuteOfDay(DateTime when) {
  return static_cast<int>(std::floor(timeOf(when) * 24 * 60 + 1e-7));
}

TWakeThread::TWakeThread(const StoreConnection& source, Network& network, Clock now,
                         Handoff handoff, MacFound macFound)
    : network_(network),
      now_(std::move(now)),
      handoff_(std::move(handoff)),
      macFound_(std::move(macFound)) {
  AssignConnection(connection_, source);
  query_ = [this](int day, int after, int upTo, std::vector<WakeTaskRow>& rows) {
    QString error;
    return FindWakeTasks(connection_, day, after, upTo, rows, error);
  };
  closedQuery_ = [this](QDate day, std::vector<ClosedDays>& rows) {
    QString error;
    QSqlDatabase db = connection_.database();
    return db.isOpen() && FindClosedDays(db, day, day, rows, error);
  };
  const DateTime today = now_();
  day_ = dayOfWeek(today);
  lastMinute_ = MinuteOfDay(today);
  thread_ = std::thread([this] { loop(); });
}

TWakeThread::~TWakeThread() {
  Stop();
  thread_.join();
}

void TWakeThread::SetDay(int day) {
  std::lock_guard lock(mutex_);
  if (day != day_) {
    day_ = day;
    lastMinute_ = 0;
  }
}

int TWakeThread::Day() const {
  std::lock_guard lock(mutex_);
  return day_;
}

int TWakeThread::LastMinute() const {
  std::lock_guard lock(mutex_);
  return lastMinute_;
}

bool TWakeThread::Suspended() const {
  std::lock_guard lock(mutex_);
  return !resumed_ && !running_;
}

void TWakeThread::Resume() {
  std::lock_guard lock(mutex_);
  if (!running_) {
    resumed_ = true;
    wake_.notify_all();
  }
}

void TWakeThread::Stop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  wake_.notify_all();
}

bool TWakeThread::stopped() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

void TWakeThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return resumed_ || stop_; });
    if (stop_) {
      break;
    }
    resumed_ = false;
    running_ = true;
    lock.unlock();
    RunPass();
    lock.lock();
    running_ = false;
  }
  lock.unlock();
  // The connection was opened on this thread and must be closed on it.
  connection_.close();
}

void TWakeThread::RunPass() {
  const DateTime now = now_();
  SetDay(dayOfWeek(now));
  const int minute = MinuteOfDay(now);
  int day = 0;
  int after = 0;
  {
    std::lock_guard lock(mutex_);
    day = day_;
    after = lastMinute_;
  }
  // A clock set back starts the window again from now, rather than waiting for it to catch up.
  if (minute < after) {
    std::lock_guard lock(mutex_);
    lastMinute_ = minute;
    return;
  }
  std::vector<WakeTaskRow> rows;
  // A database error ends the pass quietly: the next one covers the same minutes again.
  if (minute == after || !query_(day, after, minute, rows)) {
    return;
  }
  const QDate today = CalendarDay(now);
  std::vector<ClosedDays> calendar;
  if (!rows.empty() && !closedQuery_(today, calendar)) {
    return;
  }
  std::vector<WakeRequest> wakes;
  for (const WakeTaskRow& row : rows) {
    if (stopped()) {
      return;
    }
    if (const ClosedDays* closed = ClosedOn(calendar, today, row.groupID)) {
      if (closed_) {
        closed_(row.computerID, closed->note);
      }
      continue;
    }
    WakeRequest wake{row.computerID, row.name, row.ipAddress, row.macAddress, {}, {}};
    if (auto mac = CompleteWakeRequest(network_, wake); mac && macFound_) {
      macFound_(row.computerID, *mac);
    }
    // No MAC known and none found: the PC cannot be woken.
    if (!wake.macAddress.isEmpty()) {
      wakes.push_back(std::move(wake));
    }
  }
  // Sending fails per PC in the sender, never the pass: the window moves on whatever happens.
  if (!wakes.empty()) {
    handoff_(std::move(wakes));
  }
  std::lock_guard lock(mutex_);
  lastMinute_ = minute;
}

}  // namespace dw
