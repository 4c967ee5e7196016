#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "management/ConsoleEnvironment.h"
#include "management/RemotePCInfo.h"
#include "shared/DateTime.h"
#include "shared/uPowerSchemes.h"
#include "store/MPComputersFireBird.h"

namespace dw {

class TRemoteCommsClass;

// What a computer record needs of the console that owns it (the work manager).
class ComputerOwner {
 public:
  virtual ~ComputerOwner() = default;
  [[nodiscard]] virtual const ConsoleEnvironment& Environment() const = 0;
  // The setting "Check Frequency", in days.
  [[nodiscard]] virtual int CheckFrequency() const = 0;
  // Runs the reader with the scheme list held still (the scheme editor may change it meanwhile).
  virtual void ReadSchemes(const std::function<void(const TPowerSchemes&)>& reader) const = 0;
  // The console was started with "Debug-All" or "Debug-" and this name.
  [[nodiscard]] virtual bool DebugSwitch(const QString& name) const = 0;
  // The local date-time of the console's PC.
  [[nodiscard]] virtual DateTime Now() const = 0;
};

enum ComputerState : int { kDisconnected = 0, kQueued = 1, kConnected = 2, kWorking = 3 };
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

// The console's picture of one managed PC: its stored record, what the console last learned from
// it, what it is doing now, and what happened to it. Workers run the check and the installation
// on it; the window reads it meanwhile (the history under its own guard).
class TComputer : public TFireBirdComputer {
 public:
  // The most recent history entries a record keeps while the console runs for months.
  static constexpr int kMaxHistory = 500;

  TComputer(const StoreConnection& source, ComputerOwner& owner);
  ~TComputer() override;

  [[nodiscard]] TRemotePCInfo& RemotePC();
  [[nodiscard]] int State() const { return state_; }
  void SetState(int state) { state_ = state; }
  [[nodiscard]] int Operation() const { return operation_; }
  // The last check found an agent that wants a key and took none of the console's.
  [[nodiscard]] bool KeyRefused() const { return keyRefused_; }
  void SetOperation(int operation) { operation_ = operation; }
  [[nodiscard]] bool isBusy() const override { return operation_ != kOpIdle; }
  void markDeleting(bool deleting) override;

  [[nodiscard]] QString StatusText() const;

  void AddStatus(const QString& text);
  void WriteDebug(const QString& text) override;
  [[nodiscard]] int HistoryCount() const;
  // Nothing outside 0 .. count-1.
  [[nodiscard]] std::optional<StatusEntry> History(int index) const;
  [[nodiscard]] std::vector<StatusEntry> HistoryEntries() const;
  void ClearHistory();
  // Told each new history entry, on the thread that adds it.
  void SetOnStatus(std::function<void(const TComputer&, const StatusEntry&)> onStatus);

  // The host the agent client connects to.
  [[nodiscard]] QString ConnectionAddress() const;
  [[nodiscard]] QString DebugLogPath() const;

  void RunCheck();
  void RunInstall();
  void RemoveAgent();
  [[nodiscard]] bool CheckDue() const;
  [[nodiscard]] DateTime NextCheckTime();
  [[nodiscard]] int ScheduleForToday() const;
  [[nodiscard]] bool AnyDayScheme() const;
  // Ends a check's wait for its agent at once (the console shuts down); from any thread.
  void CancelComms();

 private:
  void syncName();
  void agentConversation();
  bool importEvents(TRemoteCommsClass& comms, QString& error);
  void sendSchemes(TRemoteCommsClass& comms);
  void sendJobs(TRemoteCommsClass& comms);
  void endAfterFailure(const QString& error);

  ComputerOwner& owner_;
  std::unique_ptr<TRemotePCInfo> remotePC_;
  std::atomic<int> state_{kDisconnected};
  std::atomic<int> operation_{kOpIdle};
  std::atomic<bool> keyRefused_{false};  // the last check's agent took none of the site's keys
  QString syncedName_;
  QString debugPath_;
  bool debugOn_ = false;

  mutable std::mutex historyMutex_;
  std::deque<StatusEntry> history_;
  std::function<void(const TComputer&, const StatusEntry&)> onStatus_;

  std::mutex commsMutex_;
  TRemoteCommsClass* comms_ = nullptr;  // while a check talks to the agent
};

// The week a PC receives: for each day with a known scheme, the scheme and its tasks under the
// section of the day's number; a closed slot takes the closed-day scheme instead.
[[nodiscard]] QStringList WeekSettingsLines(const TFireBirdComputer& computer,
                                            const TPowerSchemes& schemes,
                                            const ClosedSlots& closed = {});
// The job settings a PC receives.
[[nodiscard]] QStringList JobSettingsLines(const TFireBirdComputer& computer);
// A file name for the PC's debug log that cannot leave the folder it is put in.
[[nodiscard]] QString SafeLogFileName(const QString& computerName);

}  // namespace dw
