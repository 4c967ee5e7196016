#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "shared/DateTime.h"
#include "shared/PowerActions.h"
#include "shared/uPCJobs.h"
#include "store/EventDecoding.h"
#include "store/StoreConnection.h"
#include "store/StoreThread.h"

class QSqlQuery;

namespace dw {

// What an import of power events did.
struct EventImportResult {
  bool ok = false;
  // Why nothing was stored; also the record's LastError().
  QString error;
  // Records in the log received; when ok, rows stored and records left out on purpose.
  std::size_t records = 0;
  std::size_t imported = 0;
  std::size_t alreadyStored = 0;
  std::size_t withoutStartTime = 0;

  // Says how many records were skipped and why; empty when none were.
  [[nodiscard]] QString skippedText() const;
};

// The stored part of a managed computer (one COMPUTERS row with its PCJOBS rows and PWREVENTS
// rows), with the flags that say what is left to store and to send. Every setter changes the
// record only when the value differs, and then marks it modified. The computer model of the
// console derives from it and supplies the hooks.
class TFireBirdComputer {
 public:
  static constexpr int kNoScheme = -1;

  // Takes the connection settings of source; the record opens its own connection when needed.
  explicit TFireBirdComputer(const StoreConnection& source);
  virtual ~TFireBirdComputer() = default;
  TFireBirdComputer(const TFireBirdComputer&) = delete;
  TFireBirdComputer& operator=(const TFireBirdComputer&) = delete;

  [[nodiscard]] qint32 ID() const { return id_; }
  void SetID(qint32 id) { id_ = id; }
  [[nodiscard]] const QString& ComputerName() const { return name_; }
  void SetComputerName(const QString& name);
  [[nodiscard]] const QString& IPAddress() const { return ipAddress_; }
  void SetIPAddress(const QString& address);
  [[nodiscard]] const QString& MACAddress() const { return macAddress_; }
  void SetMACAddress(const QString& address);
  [[nodiscard]] DateTime Discovered() const { return discovered_; }
  void SetDiscovered(DateTime when);
  // Setting it also sets the last-check time.
  [[nodiscard]] DateTime Connected() const { return connected_; }
  void SetConnected(DateTime when);
  [[nodiscard]] DateTime LastCheck() const { return lastCheck_; }
  void SetLastCheck(DateTime when) { lastCheck_ = when; }
  [[nodiscard]] const QString& ActiveSchemeName() const { return activeSchemeName_; }
  void SetActiveSchemeName(const QString& name);
  [[nodiscard]] const QString& ActiveSchemeDesc() const { return activeSchemeDesc_; }
  void SetActiveSchemeDesc(const QString& desc);
  // Day 1 = Monday ... 7 = Sunday; kNoScheme for none (and for a day outside 1..7). Assigning a
  // scheme also marks the schemes to be sent.
  [[nodiscard]] qint32 DayScheme(int day) const;
  void SetDayScheme(int day, qint32 schemeID);
  [[nodiscard]] bool SchemesToSend() const { return schemesToSend_; }
  void SetSchemesToSend(bool send);
  // Leaves the week to be sent at the next check without counting a new reason to send it.
  void KeepSchemesToSend();
  // Counts the reasons given to send the schemes (a day assigned, a send asked for), and the jobs:
  // a send that started before the latest reason must leave its flag set.
  [[nodiscard]] quint64 SchemesGeneration() const { return schemesGeneration_; }
  [[nodiscard]] quint64 JobsGeneration() const { return jobsGeneration_; }
  [[nodiscard]] quint32 ExecState() const { return execState_; }
  void SetExecState(quint32 state);
  [[nodiscard]] bool SupportsSuspend() const { return supportsSuspend_; }
  void SetSupportsSuspend(bool supports);
  [[nodiscard]] bool IsInstalled() const { return isInstalled_; }
  void SetIsInstalled(bool installed);
  [[nodiscard]] qint64 GroupID() const { return groupID_; }
  void SetGroupID(qint64 id);
  // Reserved fields: loaded and written back unchanged.
  [[nodiscard]] bool Auth() const { return auth_; }
  void SetAuth(bool auth);
  [[nodiscard]] const QString& AuthCode() const { return authCode_; }
  void SetAuthCode(const QString& code);
  [[nodiscard]] bool AutoWake() const { return autoWake_; }
  void SetAutoWake(bool autoWake);
  [[nodiscard]] bool WeekDays() const { return weekDays_; }
  void SetWeekDays(bool weekDays);
  [[nodiscard]] const QString& WakeTime() const { return wakeTime_; }
  void SetWakeTime(const QString& wakeTime);

  // One job setting per job type, in the order of kJobTypes.
  [[nodiscard]] const std::vector<TPCJobInfo>& Jobs() const { return jobs_; }
  // Also marks the record modified and the jobs changed and to be sent.
  void SetJobFrequency(std::size_t index, std::uint8_t frequency);
  [[nodiscard]] bool JobsChanged() const { return jobsChanged_; }
  [[nodiscard]] bool JobsToSend() const { return jobsToSend_; }
  void SetJobsToSend(bool send);

  [[nodiscard]] bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  [[nodiscard]] const QString& LastError() const { return lastError_; }
  void SetLastError(const QString& error) { lastError_ = error; }

  // Reads the columns of a loaded row (in the order of kLoadColumns), then clears the modified
  // flag; a date-time that cannot be read keeps its value.
  void loadRow(const QSqlQuery& query);
  // Takes the fields of the row as another process left it (fresh, as loaded now) where this
  // record has not changed them since it last read or wrote the row; its own changes stay, still
  // to be saved.
  void mergeStored(const TFireBirdComputer& fresh);
  // Stores the record as a new row and takes the id it was given.
  [[nodiscard]] bool InsertRow();
  // Writes the modified job settings and the row when modified (a record without an id is
  // inserted first), all in one transaction; false with LastError() when it failed, and then
  // nothing was written and the record stays modified for the next save.
  [[nodiscard]] bool Save();
  // Saves each record as Save() does, in one transaction where they share the store thread; the
  // records whose save failed, with LastError().
  [[nodiscard]] static std::vector<TFireBirdComputer*> SaveTogether(
      const std::vector<TFireBirdComputer*>& computers);
  // Reads the job settings of the PCJOBS rows; unknown types and frequencies are ignored.
  [[nodiscard]] bool LoadJobs();
  // Job settings back to frequency 0, unmodified; then one PCJOBS row at a time.
  void resetJobs();
  void applyJobRow(qint64 jobType, qint64 frequency);
  // As applyJobRow; a frequency that changes is to be sent.
  void mergeJobRow(qint64 jobType, qint64 frequency);
  // Start time of the newest stored power event, or 0.
  [[nodiscard]] DateTime LastEventTime();
  // Checks an action log (an agent's events reply, or a log file) and stores a row for every
  // record that starts more than a second after since, all or nothing: an invalid log ("Invalid
  // power action file received") or a time that the database cannot hold stores nothing and
  // fails. Records with a start time of 0 or below are skipped. Failures and skipped records are
  // written to the debug log.
  [[nodiscard]] EventImportResult ImportEvents(std::span<const std::uint8_t> log, DateTime since);
  [[nodiscard]] EventImportResult ImportEvents(const TActionLogReader& log, DateTime since);
  // ImportEvents(log, 0), false with LastError(); a log without records stores nothing and
  // succeeds.
  [[nodiscard]] bool StoreEvents(const TActionLogReader& log);
  // Rebuilds an action log from the stored event rows.
  [[nodiscard]] bool ReadHistory(TActionLogReader& log);

  [[nodiscard]] StoreConnection& connection() { return connection_; }
  // Lends the record the console's store thread (to a worker, for one job): the record's reads
  // and writes run there, in transactions shared with other records', where they would open and
  // close a connection of their own each time. nullptr ends the loan. Only the thread that lent
  // it may use the record meanwhile.
  void UseStoreThread(StoreThread* store) { storeThread_ = store; }

  // Hooks of the computer model: a busy record refuses deletion; deletion marks it first.
  [[nodiscard]] virtual bool isBusy() const { return false; }
  virtual void markDeleting(bool /*deleting*/) {}
  virtual void WriteDebug(const QString& /*text*/) {}

  static const char* const kLoadColumns;

 protected:
  // Told when the record takes a new name (a load included).
  virtual void NameChanged() {}

 private:
  template <typename T>
  void change(T& field, const T& value);
  // Sets the stored fields from values in the order of the row's columns.
  void assignRow(const QVariantList& values);
  [[nodiscard]] EventImportResult storeDecoded(const DecodedEvents& decoded);
  // What a save writes, and what the record takes on once that is committed; nothing when the
  // record has nothing to write.
  struct PendingSave {
    StoreThread::Work work;
    std::function<void()> committed;
  };
  [[nodiscard]] std::optional<PendingSave> prepareSave();
  // Runs work on the lent store thread, else on the record's own connection, in a transaction of
  // its own (alone: work that commits its own), closed after; false with error.
  [[nodiscard]] bool runWork(const StoreThread::Work& work, QString& error, bool alone = false);

  StoreConnection connection_;
  StoreThread* storeThread_ = nullptr;
  qint32 id_ = -1;
  QString name_;
  QString ipAddress_;
  QString macAddress_;
  DateTime discovered_ = 0;
  DateTime connected_ = 0;
  DateTime lastCheck_ = 0;
  QString activeSchemeName_;
  QString activeSchemeDesc_;
  std::array<qint32, 7> daySchemes_{kNoScheme, kNoScheme, kNoScheme, kNoScheme,
                                    kNoScheme, kNoScheme, kNoScheme};
  bool schemesToSend_ = false;
  quint64 schemesGeneration_ = 0;
  quint64 jobsGeneration_ = 0;
  quint32 execState_ = 0;
  bool supportsSuspend_ = true;
  bool isInstalled_ = false;
  qint64 groupID_ = -1;
  bool auth_ = false;
  QString authCode_;
  bool autoWake_ = false;
  bool weekDays_ = true;
  QString wakeTime_;
  std::vector<TPCJobInfo> jobs_;
  bool jobsChanged_ = false;
  bool jobsToSend_ = false;
  bool modified_ = false;
  // The row's columns as this process last read or wrote them: a save writes only the columns
  // that differ, so that it never undoes what another process changed meanwhile.
  QVariantList stored_;
  QString lastError_;
};

// The power events of one computer, read and stored through the store thread: for a job, which
// works on what it was given of the record and never on the record itself.
class TComputerEvents {
 public:
  TComputerEvents(StoreThread& store, qint32 computerID);

  // As the record's own.
  [[nodiscard]] DateTime LastEventTime();
  // Start time of the newest stored power event when it is a sleep by a power task that no wake
  // has ended yet, else 0.
  [[nodiscard]] DateTime OpenPowerTaskSleep();
  [[nodiscard]] EventImportResult ImportEvents(std::span<const std::uint8_t> log, DateTime since);

 private:
  bool run(const StoreThread::Work& work, QString& error, bool alone);

  StoreThread& store_;
  const qint32 computerID_;
};

// The managed computers of the COMPUTERS table, in load order.
class TFirebirdComputerList {
 public:
  using Clock = std::function<DateTime()>;
  // Makes the records, so that the console's computer model can be stored.
  using Factory = std::function<std::shared_ptr<TFireBirdComputer>(const StoreConnection&)>;

  TFirebirdComputerList(const StoreConnection& source, Clock now, Factory factory = {});

  [[nodiscard]] bool Load();
  // Reads the rows again, for a database that other consoles change too (on a server): records
  // take what others changed in fields they have not changed themselves, rows added elsewhere
  // join the list, and rows deleted elsewhere leave it unless their record is busy.
  [[nodiscard]] bool Refresh();
  // A new record (discovered now) appended and inserted; without an id when the insert failed,
  // with LastError() set; the next Save() of the record inserts it then.
  TFireBirdComputer& AddComputer(const QString& name, const QString& ipAddress);
  // The record of that name, ignoring case; an empty name finds nothing.
  [[nodiscard]] TFireBirdComputer* FindComputer(const QString& name) const;
  // The record of that row id; nothing for an id no record has.
  [[nodiscard]] TFireBirdComputer* FindByID(qint64 id) const;
  // Deletes the row (with its events and jobs) and the record; a busy record is refused, and a
  // row that could not be deleted keeps its record (false, with the record's last error).
  [[nodiscard]] bool DeleteComputer(TFireBirdComputer* computer);
  [[nodiscard]] bool Save(TFireBirdComputer& computer) { return computer.Save(); }
  [[nodiscard]] bool SaveAll();

  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] TFireBirdComputer* Item(int index) const;
  [[nodiscard]] const QString& LastError() const { return lastError_; }
  // Raised when a record leaves the list.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  using RowReader = std::function<void(const QSqlQuery&)>;
  using JobReader = std::function<void(qint32 computerID, qint64 jobType, qint64 frequency)>;

  [[nodiscard]] std::shared_ptr<TFireBirdComputer> make() const;
  // Reads every COMPUTERS row, then every PCJOBS row; false with LastError().
  [[nodiscard]] bool readRows(const RowReader& readRow, const JobReader& readJob);
  // The list's records came or went: the id index is made again at its next use.
  void listChanged() { ++generation_; }

  StoreConnection connection_;
  Clock now_;
  Factory factory_;
  // Shared: a job keeps its record alive until its result is applied, even once deleted here.
  std::vector<std::shared_ptr<TFireBirdComputer>> items_;
  // Records by id, as the list was at generation indexed_; a record without an id then may have
  // one now, so a miss looks again.
  mutable std::unordered_map<qint64, TFireBirdComputer*> byID_;
  mutable quint64 indexed_ = 0;
  mutable bool indexedUnsaved_ = false;
  quint64 generation_ = 1;
  QString lastError_;
  std::function<void()> onChange_;
};

}  // namespace dw
