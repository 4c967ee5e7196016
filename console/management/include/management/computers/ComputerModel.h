#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "management/agentclient/RemotePCInfo.h"
#include "management/checks/ComputerSnapshot.h"
#include "management/manager/ConsoleEnvironment.h"
#include "shared/DateTime.h"
#include "shared/uPowerSchemes.h"
#include "store/ComputerRecords.h"
#include "store/Holidays.h"

namespace dw {

struct Job;

struct StatusEntry;
class TComputer;

// What a computer record needs of the console that owns it (the work manager).
class ComputerOwner {
 public:
  virtual ~ComputerOwner() = default;
  [[nodiscard]] virtual const ConsoleEnvironment& Environment() const = 0;
  // The setting "Check Frequency", in days.
  [[nodiscard]] virtual int CheckFrequency() const = 0;
  // The console was started with "Debug-All" or "Debug-" and this name.
  [[nodiscard]] virtual bool DebugSwitch(const QString& name) const = 0;
  // The local date-time of the console's PC.
  [[nodiscard]] virtual DateTime Now() const = 0;
  // The copy of a history text that a record keeps: one for each distinct text, however many
  // records hold it.
  [[nodiscard]] virtual QString HistoryText(const QString& text) = 0;
  // Told each new history entry of a record.
  virtual void StatusAdded(const TComputer& computer, const StatusEntry& entry) = 0;
};

enum ComputerOperation : int {
  kOpIdle = 0,  // initialising
  kOpConnecting = 1,
  kOpInstalling = 2,
  kOpRemoving = 3,
  kOpDeleting = 4,
};

// One line of a computer's status history.
struct StatusEntry {
  QString text;
  DateTime when = 0;
};

// What the checks learned of a PC that stopped answering them; all 0 while it answers.
struct Unreachable {
  DateTime since = 0;        // the first check in a row that found it not responding
  DateTime asleepSince = 0;  // its power events end in a sleep by one of its power tasks
};

// The console's picture of one managed PC: its stored record, what the console last learned from
// it, what it is doing now, and what happened to it. It belongs to the thread that runs the
// console's events: only that thread reads or changes it. A job works on a snapshot of it and
// hands back a result, which that thread applies once the job has ended.
class TComputer : public TFireBirdComputer, public std::enable_shared_from_this<TComputer> {
 public:
  // The most recent history entries a record keeps while the console runs for months.
  static constexpr int kMaxHistory = 500;

  TComputer(const StoreConnection& source, ComputerOwner& owner);
  ~TComputer() override;

  [[nodiscard]] const TRemotePCInfo& RemotePC() const { return *remotePC_; }
  [[nodiscard]] int State() const { return state_; }
  void SetState(int state) { state_ = state; }
  [[nodiscard]] int Operation() const { return operation_; }
  // The last check found an agent that wants a key and took none of the console's.
  [[nodiscard]] bool KeyRefused() const { return keyRefused_; }
  void SetOperation(int operation) { operation_ = operation; }
  // Busy from the moment a job is handed out until its result has been applied.
  [[nodiscard]] bool isBusy() const override { return jobSerial_ != 0 || operation_ != kOpIdle; }
  void markDeleting(bool deleting) override;

  // What a job of the type needs, with the lines of the week it is to send (the record is now
  // queued for it). closed: the slots of the coming week that closed days of the PC's group take,
  // which weekLines hold.
  [[nodiscard]] ComputerSnapshot TakeForJob(int type, quint64 serial, QStringList weekLines,
                                            const ClosedSlots& closed = {});
  [[nodiscard]] quint64 JobSerial() const { return jobSerial_; }
  // A job the queue was given has started on a worker.
  void JobStarted(const Job& job);
  // Takes the job's result; false (and nothing changed) when the record has since been given up
  // for another job or none.
  bool ApplyJob(const Job& job);
  // The record's job is gone without a result (cancelled, or dropped from the queue).
  void ForgetJob();

  [[nodiscard]] QString StatusText() const;
  // The agent has the week as assigned, with closed days in it: it is applied, though due again
  // at the first check after those days.
  [[nodiscard]] bool ClosedWeekApplied() const {
    return SchemesToSend() && closedWeekGeneration_ == SchemesGeneration();
  }
  // The week as assigned has yet to reach the agent.
  [[nodiscard]] bool WaitingToApply() const { return SchemesToSend() && !ClosedWeekApplied(); }
  [[nodiscard]] const Unreachable& NotResponding() const { return unreachable_; }
  void SetNotResponding(const Unreachable& unreachable) { unreachable_ = unreachable; }
  // What the console last did to the PC (a wake's progress or outcome, a deleted scheme), until
  // a check says more; empty when none.
  [[nodiscard]] const QString& Notice() const { return notice_; }
  void SetNotice(const QString& status) { notice_ = status; }

  void AddStatus(const QString& text);
  void WriteDebug(const QString& text) override;
  [[nodiscard]] int HistoryCount() const;
  // Nothing outside 0 .. count-1.
  [[nodiscard]] std::optional<StatusEntry> History(int index) const;
  [[nodiscard]] const std::deque<StatusEntry>& HistoryEntries() const { return history_; }
  void ClearHistory();

  // The host the agent client connects to.
  [[nodiscard]] QString ConnectionAddress() const;
  [[nodiscard]] QString DebugLogPath() const;

  [[nodiscard]] bool CheckDue() const;
  [[nodiscard]] DateTime NextCheckTime() const;
  [[nodiscard]] int ScheduleForToday() const;
  [[nodiscard]] bool AnyDayScheme() const;

 protected:
  void NameChanged() override;

 private:
  ComputerOwner& owner_;
  std::unique_ptr<TRemotePCInfo> remotePC_;
  // When the console first saw the record: a never-checked record is due half an hour later.
  const DateTime firstSeen_;
  int state_ = kDisconnected;
  int operation_ = kOpIdle;
  bool keyRefused_ = false;  // the last check's agent took none of the site's keys
  quint64 jobSerial_ = 0;    // the job handed out and not yet applied; 0 for none
  // The assignment whose week went out with closed days in it.
  std::optional<quint64> closedWeekGeneration_;
  QString debugPath_;
  bool debugOn_ = false;
  Unreachable unreachable_;
  QString notice_;

  std::deque<StatusEntry> history_;
};
// The scheme of each day of a PC's coming week, Monday first; kNoScheme for a day without one.
using WeekSchemes = std::array<qint32, 7>;
// The PC's days, where a closed slot takes the closed-day scheme instead.
[[nodiscard]] WeekSchemes ComingWeek(const TFireBirdComputer& computer,
                                     const TPowerSchemes& schemes, const ClosedSlots& closed = {});
// The week a PC receives: for each day with a known scheme, the scheme and its tasks under the
// section of the day's number.
[[nodiscard]] QStringList WeekSettingsLines(const WeekSchemes& week, const TPowerSchemes& schemes);
// The job settings a PC receives.
[[nodiscard]] QStringList JobSettingsLines(const TFireBirdComputer& computer);
// A file name for the PC's debug log that cannot leave the folder it is put in.
[[nodiscard]] QString SafeLogFileName(const QString& computerName);

}  // namespace dw
