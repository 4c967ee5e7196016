/*
 * Keeps computer records in the COMPUTERS table, with their job rows in PCJOBS and their power
 * events in PWREVENTS. TFireBirdComputer holds one row's values plus stored_, a snapshot of what
 * this process last read or wrote; setters raise modified_, and saves compare against stored_ so
 * only changed columns are written. Database work runs on a StoreThread when the record has one,
 * otherwise directly on the record's own connection inside a transaction. TFirebirdComputerList
 * loads every computer row and every job row in two queries, refreshes by merging fresh rows into
 * live records, and adds, finds and deletes records. DecodeEvents turns a log into rows, and
 * storeEventRows inserts them in one transaction.
 */
#include "store/ComputerRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <unordered_map>
#include <unordered_set>

#include "EventRowWriter.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

// Number of day-scheme slots; rowValues, assignRow, DayScheme and SetDayScheme all count days from
// 1 to kDays.
constexpr int kDays = 7;

// The row's columns in the order loadRow() reads them; the insert and update name the same
// stored fields.
QVariantList rowValues(const TFireBirdComputer& c) {
  QVariantList values{c.ComputerName(),
                      c.IPAddress(),
                      c.MACAddress(),
                      timestampValue(c.Discovered()),
                      timestampValue(c.Connected()),
                      c.ActiveSchemeName(),
                      c.ActiveSchemeDesc()};
  for (int day = 1; day <= kDays; ++day) {
    values << c.DayScheme(day);
  }
  // UPDATEREQD stores 1 when either schemes or jobs wait to be sent, but assignRow reads it back
  // into schemesToSend_ alone.
  values << int(c.SchemesToSend() || c.JobsToSend()) << qint64(c.ExecState())
         << int(c.SupportsSuspend()) << int(c.Auth()) << c.AuthCode() << int(c.IsInstalled())
         << int(c.AutoWake()) << int(c.WeekDays()) << c.WakeTime() << c.GroupID();
  return values;
}

// Must name exactly the 24 values of rowValues, in the same order, because updateChangedColumns
// pairs column names with values by index and insertRow emits one placeholder per value.
const QString kRowColumns = QStringLiteral(
    "COMPUTER, IPADDRESS, MACADDRESS, DISCOVERED, CONNECTED, LASTSCHEMENAME, LASTSCHEMEDESC, "
    "DAY1SCHEMEID, DAY2SCHEMEID, DAY3SCHEMEID, DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, "
    "DAY7SCHEMEID, UPDATEREQD, EXECSTATE, SUPPORTSSUSPEND, AUTH, AUTHCODE, ISINSTALLED, AUTOWAKE, "
    "WEEKDAYS, WAKETIME, GROUPID");
// 24, found by splitting the list; loadRow reads this many values after the ID column.
const int kRowColumnCount = static_cast<int>(kRowColumns.split(QStringLiteral(", ")).size());

// Sets the columns whose values differ from what the row held when this process last read or
// wrote it, and those alone: another console on the same server may have changed the others since.
bool updateChangedColumns(QSqlQuery& query, qint32 id, const QVariantList& values,
                          const QVariantList& stored, QString& error) {
  // Example: if only the name differs from stored_, the statement becomes "UPDATE COMPUTERS SET
  // COMPUTER = ? WHERE ID = ?" bound to {name, id}.
  const QStringList columns = kRowColumns.split(QStringLiteral(", "));
  QStringList assignments;
  QVariantList changed;
  for (int i = 0; i < columns.size(); ++i) {
    // An empty stored_ (a record never read or written) makes every column count as changed.
    if (i >= stored.size() || values[i] != stored[i]) {
      assignments << columns[i] + QStringLiteral(" = ?");
      changed << values[i];
    }
  }
  // Nothing differs, so no statement runs and the save still counts as done.
  if (assignments.isEmpty()) {
    return true;
  }
  // The id goes last so that it binds the placeholder in the WHERE clause.
  changed << id;
  return runSql(query,
                QStringLiteral("UPDATE COMPUTERS SET ") + assignments.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE ID = ?"),
                changed, error);
}

// Inserts the row with the values of rowValues() and reads the id it was given.
bool insertRow(QSqlQuery& query, const QVariantList& values, qint32& id, QString& error) {
  // One placeholder per value, followed by the fixed -1 for APPLYSCHEMEID.
  QStringList marks;
  for (int i = 0; i < values.size(); ++i) {
    marks << QStringLiteral("?");
  }
  // APPLYSCHEMEID belongs to the oldest layout; it is filled as that layout expects.
  if (!runSql(query,
              QStringLiteral("INSERT INTO COMPUTERS (") + kRowColumns +
                  QStringLiteral(", APPLYSCHEMEID) VALUES (") + marks.join(QStringLiteral(", ")) +
                  QStringLiteral(", -1) RETURNING ID"),
              values, error) ||
      !query.next()) {
    return false;
  }
  // RETURNING ID yields a single row whose first column is the new key; query.next() above must
  // have succeeded before this value can be read.
  id = static_cast<qint32>(query.value(0).toLongLong());
  return true;
}

// Updates the job's existing row; when the update touched no row, inserts a new one. The job
// therefore ends with one row per computer and job type, without a separate existence check.
bool writeJob(QSqlQuery& query, qint32 id, const TPCJobInfo& job, QString& error) {
  if (!runSql(query,
              QStringLiteral("UPDATE PCJOBS SET JOBFREQ = ? WHERE COMPUTERID = ? AND JOBTYPE = ?"),
              {job.Frequency(), id, job.JobType()}, error)) {
    return false;
  }
  return query.numRowsAffected() > 0 ||
         runSql(
             query,
             QStringLiteral("INSERT INTO PCJOBS (COMPUTERID, JOBTYPE, JOBFREQ) VALUES (?, ?, ?)"),
             {id, job.JobType(), job.Frequency()}, error);
}

// Runs work on the store of the caller (alone: in a transaction of its own, run once).
using RunWork = std::function<bool(const StoreThread::Work& work, QString& error, bool alone)>;

// code -1 and sleep 0 stand for "no event stored"; completed is true when the COMPLETED column
// holds 1.
struct NewestEvent {
  int code = -1;
  DateTime sleep = 0;
  bool completed = false;
};

// The computer's newest stored power event; code -1 when it has none.
NewestEvent newestEvent(qint32 id, const RunWork& run) {
  // A failed read leaves these defaults in place, so callers see code -1 and time 0 and no error
  // is reported.
  NewestEvent newest;
  QString error;
  (void)run(
      [&](QSqlDatabase& db, QString& e) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!runSql(query,
                    QStringLiteral("SELECT FIRST 1 ACTIONTYPE, SLEEPDATETIME, COMPLETED FROM "
                                   "PWREVENTS WHERE COMPUTERID = ? ORDER BY SLEEPDATETIME DESC"),
                    {id}, e)) {
          return false;
        }
        newest = {};
        if (query.next()) {
          newest = {query.value(0).toInt(), dateTimeValue(query.value(1)).value_or(0),
                    query.value(2).toInt() == 1};
        }
        return true;
      },
      error, false);
  return newest;
}

// Start time of the computer's newest stored power event, or 0.
DateTime newestEventTime(qint32 id, const RunWork& run) {
  return newestEvent(id, run).sleep;
}

// All rows in one transaction: a failed import leaves no rows behind, so the next import (of
// everything newer than the newest stored start) repeats it whole.
EventImportResult storeEventRows(qint32 id, const DecodedEvents& decoded, const RunWork& run) {
  EventImportResult result;
  // Set before the fault check so that error texts and skippedText can quote the total count.
  result.records = decoded.records;
  switch (decoded.fault) {
    case EventLogFault::InvalidLog:
      result.error = storeText("Invalid power action file received");
      break;
    case EventLogFault::TimeOutOfRange:
      // faultIndex counts from 0, hence the +1: a fault on the third of ten records reads "Power
      // event 3 of 10".
      result.error = storeText(
                         "Power event %1 of %2 has a time outside the database's range (start "
                         "%3, wake %4); no events were imported")
                         .arg(decoded.faultIndex + 1)
                         .arg(decoded.records)
                         .arg(fromUtf8(dateTimeToText(decoded.faultRecord.actionTime)),
                              fromUtf8(dateTimeToText(decoded.faultRecord.wakeTime)));
      break;
    case EventLogFault::None:
      // The rows go in a transaction of their own, run once.
      result.ok = decoded.rows.empty() ||
                  run([&](QSqlDatabase& db,
                          QString& e) { return insertEventRows(db, id, decoded.rows, e); },
                      result.error, true);
      break;
  }
  // On failure, the counts keep the values EventImportResult starts with.
  if (result.ok) {
    result.imported = decoded.rows.size();
    result.alreadyStored = decoded.alreadyStored;
    result.withoutStartTime = decoded.withoutStartTime;
  }
  return result;
}

}  // namespace

// ID followed by kRowColumns' columns in the same order, so loadRow reads value(0) as the id and
// values 1 to 24 as the row.
const char* const TFireBirdComputer::kLoadColumns =
    "ID, COMPUTER, IPADDRESS, MACADDRESS, DISCOVERED, CONNECTED, LASTSCHEMENAME, LASTSCHEMEDESC, "
    "DAY1SCHEMEID, DAY2SCHEMEID, DAY3SCHEMEID, DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, "
    "DAY7SCHEMEID, UPDATEREQD, EXECSTATE, SUPPORTSSUSPEND, AUTH, AUTHCODE, ISINSTALLED, AUTOWAKE, "
    "WEEKDAYS, WAKETIME, GROUPID";

// jobs_ starts with one default entry for each element of kJobTypes; applyJobRow only ever fills
// jobs_[0].
TFireBirdComputer::TFireBirdComputer(const StoreConnection& source)
    : activeSchemeName_(storeText("Unknown")) {
  AssignConnection(connection_, source);
  for (std::uint8_t type : kJobTypes) {
    jobs_.emplace_back(type);
  }
}

// modified_ is raised only when the value really changes, so repeating a value leaves an
// unmodified record unmodified, and Save then writes nothing.
template <typename T>
void TFireBirdComputer::change(T& field, const T& value) {
  if (field != value) {
    field = value;
    modified_ = true;
  }
}

void TFireBirdComputer::SetComputerName(const QString& name) {
  // Compared here as well as inside change() because NameChanged must fire only on a real change,
  // and change() does not report one.
  if (name != name_) {
    change(name_, name);
    NameChanged();
  }
}
void TFireBirdComputer::SetIPAddress(const QString& address) {
  change(ipAddress_, address);
}
void TFireBirdComputer::SetMACAddress(const QString& address) {
  change(macAddress_, address);
}
void TFireBirdComputer::SetDiscovered(DateTime when) {
  change(discovered_, when);
}

void TFireBirdComputer::SetConnected(DateTime when) {
  change(connected_, when);
  // lastCheck_ follows every call, even when connected_ already held the value; it is not a stored
  // column.
  lastCheck_ = when;
}

void TFireBirdComputer::SetActiveSchemeName(const QString& name) {
  change(activeSchemeName_, name);
}
void TFireBirdComputer::SetActiveSchemeDesc(const QString& desc) {
  change(activeSchemeDesc_, desc);
}

qint32 TFireBirdComputer::DayScheme(int day) const {
  // Days outside 1 to kDays read as kNoScheme.
  return day >= 1 && day <= kDays ? daySchemes_[static_cast<std::size_t>(day - 1)] : kNoScheme;
}

// Each real change moves schemesGeneration_ on. Only assigning an actual scheme raises
// schemesToSend_; clearing a day to kNoScheme leaves the flag as it was.
void TFireBirdComputer::SetDayScheme(int day, qint32 schemeID) {
  if (day < 1 || day > kDays) {
    return;
  }
  qint32& field = daySchemes_[static_cast<std::size_t>(day - 1)];
  if (field != schemeID) {
    field = schemeID;
    modified_ = true;
    ++schemesGeneration_;
    if (schemeID != kNoScheme) {
      schemesToSend_ = true;
    }
  }
}

// Every request to send moves the generation on, even when the flag is already set;
// KeepSchemesToSend raises the flag without a new generation.
void TFireBirdComputer::SetSchemesToSend(bool send) {
  change(schemesToSend_, send);
  if (send) {
    ++schemesGeneration_;
  }
}

void TFireBirdComputer::KeepSchemesToSend() {
  change(schemesToSend_, true);
}

void TFireBirdComputer::SetJobsToSend(bool send) {
  // Assigned directly rather than through change(), so setting this flag alone does not mark the
  // record modified.
  jobsToSend_ = send;
  if (send) {
    ++jobsGeneration_;
  }
}
void TFireBirdComputer::SetExecState(quint32 state) {
  change(execState_, state);
}
void TFireBirdComputer::SetSupportsSuspend(bool supports) {
  change(supportsSuspend_, supports);
}
void TFireBirdComputer::SetIsInstalled(bool installed) {
  change(isInstalled_, installed);
}
void TFireBirdComputer::SetGroupID(qint64 id) {
  change(groupID_, id);
}
void TFireBirdComputer::SetAuth(bool auth) {
  change(auth_, auth);
}
void TFireBirdComputer::SetAuthCode(const QString& code) {
  change(authCode_, code);
}
void TFireBirdComputer::SetAutoWake(bool autoWake) {
  change(autoWake_, autoWake);
}
void TFireBirdComputer::SetWeekDays(bool weekDays) {
  change(weekDays_, weekDays);
}
void TFireBirdComputer::SetWakeTime(const QString& wakeTime) {
  change(wakeTime_, wakeTime);
}

// An index out of range, or the frequency the job already has, is ignored. jobsChanged_ tells
// Refresh and mergeStored that local job edits exist and must not be overwritten from stored rows.
void TFireBirdComputer::SetJobFrequency(std::size_t index, std::uint8_t frequency) {
  if (index >= jobs_.size() || jobs_[index].Frequency() == frequency) {
    return;
  }
  jobs_[index].SetFrequency(frequency);
  modified_ = true;
  jobsChanged_ = true;
  SetJobsToSend(true);
}

// v follows the order of rowValues: 0 is COMPUTER, 3 and 4 are the dates, 7 to 13 are the days, 14
// is UPDATEREQD and 23 is GROUPID. Dates that fail to convert keep the current value.
void TFireBirdComputer::assignRow(const QVariantList& v) {
  const QString name = trimBlanks(v[0].toString());
  ipAddress_ = trimBlanks(v[1].toString());
  macAddress_ = trimBlanks(v[2].toString());
  discovered_ = dateTimeValue(v[3]).value_or(discovered_);
  connected_ = dateTimeValue(v[4]).value_or(connected_);
  lastCheck_ = connected_;
  activeSchemeName_ = v[5].toString();
  activeSchemeDesc_ = v[6].toString();
  for (int day = 1; day <= kDays; ++day) {
    daySchemes_[static_cast<std::size_t>(day - 1)] = static_cast<qint32>(v[6 + day].toLongLong());
  }
  // The generation moves only when the flag turns on, matching what SetSchemesToSend does for a
  // new request.
  const bool toSend = v[14].toInt() == 1;
  if (toSend && !schemesToSend_) {
    ++schemesGeneration_;
  }
  schemesToSend_ = toSend;
  execState_ = static_cast<quint32>(v[15].toLongLong());
  supportsSuspend_ = v[16].toInt() == 1;
  auth_ = v[17].toInt() == 1;
  authCode_ = v[18].toString();
  isInstalled_ = v[19].toLongLong() == 1;
  autoWake_ = v[20].toInt() == 1;
  weekDays_ = v[21].toInt() == 1;
  wakeTime_ = trimPadding(v[22].toString());
  groupID_ = v[23].toLongLong();
  // Assigned last so that NameChanged handlers see the whole row already in place.
  if (name != name_) {
    name_ = name;
    NameChanged();
  }
}

void TFireBirdComputer::loadRow(const QSqlQuery& q) {
  id_ = static_cast<qint32>(q.value(0).toLongLong());
  QVariantList row;
  for (int i = 1; i <= kRowColumnCount; ++i) {
    row << q.value(i);
  }
  assignRow(row);
  // stored_ is built through rowValues rather than taken from the raw query values, so later
  // comparisons use the same trimmed and converted form that saves produce.
  stored_ = rowValues(*this);
  modified_ = false;
}

// A three-way merge: a field still equal to stored_ was not edited here and takes the fresh row's
// value, while a field edited here keeps its local value. Example: if the IP address was changed
// locally and another console renamed the computer, the merged record keeps the local IP, takes
// the new name, and stays modified.
void TFireBirdComputer::mergeStored(const TFireBirdComputer& fresh) {
  const QVariantList theirs = rowValues(fresh);
  QVariantList merged = rowValues(*this);
  bool changedHere = false;
  for (int i = 0; i < merged.size(); ++i) {
    if (i < stored_.size() && merged[i] == stored_[i]) {
      merged[i] = theirs[i];
    } else {
      changedHere = true;
    }
  }
  // The last check is not stored; another console's newer check moves it on.
  const DateTime lastCheck = lastCheck_;
  assignRow(merged);
  // connected_ is now the merged value, so a newer connection time stored by another console moves
  // lastCheck_ forward.
  lastCheck_ = std::max(lastCheck, connected_);
  // From here on, a save writes only the columns that still differ from the fresh row.
  stored_ = theirs;
  // Pending job edits keep the record modified, so the next Save still writes them.
  modified_ = changedHere || jobsChanged_;
}

// With a StoreThread, the work is handed over. Otherwise it runs on the record's own connection:
// alone passes the database to the work without opening a transaction here, and the other case
// wraps the work in one that commits on success and rolls back when the work or the commit fails.
bool TFireBirdComputer::runWork(const StoreThread::Work& work, QString& error, bool alone) {
  if (storeThread_) {
    return alone ? storeThread_->RunAlone(work, error) : storeThread_->Run(work, error);
  }
  bool ok = false;
  {
    QSqlDatabase db = connection_.database();
    if (!db.isOpen()) {
      error = storeText("Cannot connect to database (%1)").arg(connection_.lastError());
    } else if (alone) {
      ok = work(db, error);
    } else if (!db.transaction()) {
      error = db.lastError().text();
    } else {
      ok = work(db, error);
      if (ok && !db.commit()) {
        error = db.lastError().text();
        ok = false;
      }
      if (!ok) {
        db.rollback();
      }
    }
  }
  // Reached after the block above has released its database handle; the connection is closed after
  // every call, whatever the outcome.
  connection_.close();
  return ok;
}

// Inserts the current values whether or not they changed, and records them as stored_; it leaves
// modified_ untouched, which AddComputer clears afterwards.
bool TFireBirdComputer::InsertRow() {
  const QVariantList values = rowValues(*this);
  qint32 id = -1;
  QString error;
  if (!runWork(
          [&](QSqlDatabase& db, QString& e) {
            QSqlQuery query(db);
            return insertRow(query, values, id, e);
          },
          error)) {
    lastError_ = error;
    return false;
  }
  id_ = id;
  stored_ = values;
  return true;
}

// Takes a snapshot of the values and of the modified jobs now. The work and the commit step share
// that snapshot through a shared_ptr, so the work can run later on a store thread. Returns nullopt
// when there is nothing to insert, update or write for jobs.
std::optional<TFireBirdComputer::PendingSave> TFireBirdComputer::prepareSave() {
  struct Save {
    bool insert = false;
    bool writeRow = false;
    QVariantList values;
    std::vector<TPCJobInfo*> jobs;
    qint32 id = -1;
  };
  auto save = std::make_shared<Save>();
  // A negative id means the record has no row yet.
  save->insert = id_ < 0;
  save->writeRow = modified_;
  save->values = rowValues(*this);
  for (TPCJobInfo& job : jobs_) {
    if (job.Modified()) {
      save->jobs.push_back(&job);
    }
  }
  if (!save->insert && !save->writeRow && save->jobs.empty()) {
    return std::nullopt;
  }
  // All in one transaction: a save that fails leaves the record modified, with nothing written.
  // The record waits meanwhile, so the work may read it.
  auto work = [this, save](QSqlDatabase& db, QString& e) {
    QSqlQuery query(db);
    // Read when the work runs, so an id assigned in the meantime is used.
    save->id = id_;
    if (save->insert && !insertRow(query, save->values, save->id, e)) {
      return false;
    }
    for (const TPCJobInfo* job : save->jobs) {
      if (!writeJob(query, save->id, *job, e)) {
        return false;
      }
    }
    // After an insert, the new row already holds every value, so no update follows; an unmodified
    // row only had its jobs written.
    return save->insert || !save->writeRow ||
           updateChangedColumns(query, save->id, save->values, stored_, e);
  };
  // Called only after the transaction has committed; if the save fails, the record stays modified
  // and keeps its old stored_.
  auto committed = [this, save] {
    id_ = save->id;
    stored_ = save->values;
    for (TPCJobInfo* job : save->jobs) {
      job->ClearModified();
    }
    jobsChanged_ = false;
    modified_ = false;
  };
  return PendingSave{std::move(work), std::move(committed)};
}

bool TFireBirdComputer::Save() {
  auto pending = prepareSave();
  if (!pending) {
    return true;
  }
  QString error;
  if (!runWork(pending->work, error)) {
    lastError_ = error;
    return false;
  }
  pending->committed();
  return true;
}

// Records on the first record's StoreThread have their work batched through RunEach; every other
// record is saved alone with Save. Returns the records whose save failed, each with lastError_
// set.
std::vector<TFireBirdComputer*> TFireBirdComputer::SaveTogether(
    const std::vector<TFireBirdComputer*>& computers) {
  std::vector<TFireBirdComputer*> failed;
  StoreThread* store = computers.empty() ? nullptr : computers.front()->storeThread_;
  std::vector<TFireBirdComputer*> together;
  std::vector<PendingSave> pending;
  std::unordered_set<const TFireBirdComputer*> seen;
  for (TFireBirdComputer* computer : computers) {
    // A record twice in the list is saved once: two inserts would make two rows.
    if (!seen.insert(computer).second) {
      continue;
    }
    // When the first record has no thread, store is null and every record is saved alone.
    if (store == nullptr || computer->storeThread_ != store) {
      if (!computer->Save()) {
        failed.push_back(computer);
      }
    } else if (auto save = computer->prepareSave()) {
      together.push_back(computer);
      pending.push_back(std::move(*save));
    }
  }
  if (pending.empty()) {
    return failed;
  }
  std::vector<StoreThread::Work> works;
  for (const PendingSave& save : pending) {
    works.push_back(save.work);
  }
  // Each outcome lines up by index with pending and together.
  const std::vector<StoreThread::Outcome> outcomes = store->RunEach(std::move(works));
  for (std::size_t i = 0; i < together.size(); ++i) {
    if (outcomes[i].ok) {
      pending[i].committed();
    } else {
      together[i]->lastError_ = outcomes[i].error;
      failed.push_back(together[i]);
    }
  }
  return failed;
}

// Brings jobs_ back to one default entry per job type, discarding any frequencies read before.
void TFireBirdComputer::resetJobs() {
  jobs_.clear();
  for (std::uint8_t type : kJobTypes) {
    jobs_.emplace_back(type);
  }
}

// Applies a stored job row during Refresh and requests a send when it changed jobs_[0]'s
// frequency.
void TFireBirdComputer::mergeJobRow(qint64 jobType, qint64 frequency) {
  const std::uint8_t before = jobs_[0].Frequency();
  applyJobRow(jobType, frequency);
  if (jobs_[0].Frequency() != before) {
    SetJobsToSend(true);
  }
}

void TFireBirdComputer::applyJobRow(qint64 jobType, qint64 frequency) {
  // Only the defrag job type with a frequency from 0 to kJobMonthly is accepted; other rows are
  // ignored. ClearModified keeps a value that was only loaded from being saved again.
  if (jobType == kJobDefrag && frequency >= 0 && frequency <= kJobMonthly) {
    jobs_[0].SetFrequency(static_cast<std::uint8_t>(frequency));
    jobs_[0].ClearModified();
  }
}

bool TFireBirdComputer::LoadJobs() {
  WriteDebug(QStringLiteral("Loading Job info for PC: ") + name_);
  QString error;
  const bool ok = runWork(
      [&](QSqlDatabase& db, QString& e) {
        // The jobs are reset inside the work, so they are rebuilt from defaults before the stored
        // rows fill them.
        resetJobs();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!runSql(query,
                    QStringLiteral("SELECT JOBTYPE, JOBFREQ FROM PCJOBS WHERE COMPUTERID = ?"),
                    {id_}, e)) {
          return false;
        }
        while (query.next()) {
          applyJobRow(query.value(0).toLongLong(), query.value(1).toLongLong());
        }
        return true;
      },
      error);
  if (!ok) {
    lastError_ = error;
  }
  return ok;
}

DateTime TFireBirdComputer::LastEventTime() {
  return newestEventTime(id_, [this](const StoreThread::Work& work, QString& error, bool alone) {
    return runWork(work, error, alone);
  });
}

// Returns an empty string when nothing was skipped. Example: 2 already stored and 1 without a
// start time, out of 10 records, gives "Skipped 3 of 10 power events: 2 already stored, 1 without
// a start time (0 or below)".
QString EventImportResult::skippedText() const {
  QStringList reasons;
  if (alreadyStored > 0) {
    reasons << storeText("%1 already stored").arg(alreadyStored);
  }
  if (withoutStartTime > 0) {
    reasons << storeText("%1 without a start time (0 or below)").arg(withoutStartTime);
  }
  if (reasons.isEmpty()) {
    return {};
  }
  return storeText("Skipped %1 of %2 power events: %3")
      .arg(alreadyStored + withoutStartTime)
      .arg(records)
      .arg(reasons.join(QStringLiteral(", ")));
}

EventImportResult TFireBirdComputer::ImportEvents(std::span<const std::uint8_t> log,
                                                  DateTime since) {
  return storeDecoded(DecodeEvents(log, since));
}

EventImportResult TFireBirdComputer::ImportEvents(const TActionLogReader& log, DateTime since) {
  return storeDecoded(DecodeEvents(log, since));
}

bool TFireBirdComputer::StoreEvents(const TActionLogReader& log) {
  // A reader that holds no record (an empty reply, or one never loaded) has nothing to store;
  // callers check a received log's validity before, as they always had to.
  return log.Count() == 0 || ImportEvents(log, 0).ok;
}

// Uses the record's current id_, so it must already have a row for its events to be linked to it.
EventImportResult TFireBirdComputer::storeDecoded(const DecodedEvents& decoded) {
  const EventImportResult result = storeEventRows(
      id_, decoded, [this](const StoreThread::Work& work, QString& error, bool alone) {
        return runWork(work, error, alone);
      });
  if (!result.ok) {
    lastError_ = result.error;
    WriteDebug(QStringLiteral("Power events not imported: ") + result.error);
  } else if (const QString skipped = result.skippedText(); !skipped.isEmpty()) {
    WriteDebug(skipped);
  }
  return result;
}

TComputerEvents::TComputerEvents(StoreThread& store, qint32 computerID)
    : store_(store), computerID_(computerID) {}

// Always runs on the store; alone selects a transaction of the work's own.
bool TComputerEvents::run(const StoreThread::Work& work, QString& error, bool alone) {
  return alone ? store_.RunAlone(work, error) : store_.Run(work, error);
}

DateTime TComputerEvents::LastEventTime() {
  return newestEventTime(computerID_, [this](const StoreThread::Work& work, QString& error,
                                             bool alone) { return run(work, error, alone); });
}

// Returns the sleep time of the newest event when that event is an automatic suspend or hibernate
// that has not completed; otherwise returns 0, including when the computer has no events (code
// -1).
DateTime TComputerEvents::OpenPowerTaskSleep() {
  const NewestEvent newest =
      newestEvent(computerID_, [this](const StoreThread::Work& work, QString& error, bool alone) {
        return run(work, error, alone);
      });
  const bool byTask = newest.code == kActionAutoSuspend || newest.code == kActionAutoHibernate;
  return byTask && !newest.completed ? newest.sleep : 0;
}

EventImportResult TComputerEvents::ImportEvents(std::span<const std::uint8_t> log, DateTime since) {
  return storeEventRows(computerID_, DecodeEvents(log, since),
                        [this](const StoreThread::Work& work, QString& error, bool alone) {
                          return run(work, error, alone);
                        });
}

// Rebuilds a log in order of sleep time: each event's action code at its sleep time, followed by a
// kActionWakeUp at the wake time when the event is completed.
bool TFireBirdComputer::ReadHistory(TActionLogReader& log) {
  TActionLogStreamWriter writer;
  QString error;
  const bool ok = runWork(
      [&](QSqlDatabase& db, QString& e) {
        // Cleared inside the work, so the writer holds only the rows of this read.
        writer = {};
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!runSql(query,
                    QStringLiteral("SELECT ACTIONTYPE, SLEEPDATETIME, WAKEDATETIME, COMPLETED FROM "
                                   "PWREVENTS WHERE COMPUTERID = ? ORDER BY SLEEPDATETIME"),
                    {id_}, e)) {
          return false;
        }
        while (query.next()) {
          const int code = query.value(0).toInt();
          // Codes that do not fit in a byte are skipped; so are stored wake-up rows, since
          // wake-ups are written from the completed flag instead.
          if (code < 0 || code > 255 || code == kActionWakeUp) {
            continue;
          }
          writer.Append(static_cast<std::uint8_t>(code), dateTimeValue(query.value(1)).value_or(0));
          if (query.value(3).toInt() == 1) {
            writer.Append(kActionWakeUp, dateTimeValue(query.value(2)).value_or(0));
          }
        }
        return true;
      },
      error);
  if (!ok) {
    lastError_ = error;
  }
  // Loaded even after a failure, with whatever the writer holds.
  log.LoadFromStream(writer.bytes());
  return ok;
}

TFirebirdComputerList::TFirebirdComputerList(const StoreConnection& source, Clock now,
                                             Factory factory)
    : now_(std::move(now)), factory_(std::move(factory)) {
  AssignConnection(connection_, source);
}

std::shared_ptr<TFireBirdComputer> TFirebirdComputerList::make() const {
  // A factory, when one is given, decides the concrete record type; Refresh's temporary records do
  // not go through it.
  return factory_ ? factory_(connection_) : std::make_shared<TFireBirdComputer>(connection_);
}

// Runs two queries on the list's own connection: all computer rows first, then all job rows. The
// job rows are read only when the computer rows succeeded, and the connection is closed afterwards
// in every case.
bool TFirebirdComputerList::readRows(const RowReader& readRow, const JobReader& readJob) {
  bool ok = true;
  {
    QSqlQuery query(connection_.database());
    query.setForwardOnly(true);
    QString error;
    ok = runSql(query,
                QStringLiteral("SELECT ") + QLatin1String(TFireBirdComputer::kLoadColumns) +
                    QStringLiteral(" FROM COMPUTERS"),
                {}, error);
    if (!ok) {
      lastError_ = storeText("Cannot access computers table (%1)").arg(error);
    }
    while (ok && query.next()) {
      readRow(query);
    }
    // The job rows of all computers in one query rather than one query per computer.
    if (ok && !runSql(query, QStringLiteral("SELECT COMPUTERID, JOBTYPE, JOBFREQ FROM PCJOBS"), {},
                      error)) {
      lastError_ = error;
      ok = false;
    }
    while (ok && query.next()) {
      readJob(static_cast<qint32>(query.value(0).toLongLong()), query.value(1).toLongLong(),
              query.value(2).toLongLong());
    }
  }
  connection_.close();
  return ok;
}

bool TFirebirdComputerList::Load() {
  // The list is emptied before reading, so a failed load leaves it empty or holding only the rows
  // read so far.
  items_.clear();
  listChanged();
  // Maps ids to the new records so that job rows can reach them; job rows for ids not found here
  // are ignored.
  std::unordered_map<qint32, TFireBirdComputer*> byID;
  return readRows(
      [&](const QSqlQuery& query) {
        std::shared_ptr<TFireBirdComputer> computer = make();
        computer->loadRow(query);
        computer->WriteDebug(QStringLiteral("Loading Job info for PC: ") +
                             computer->ComputerName());
        byID.emplace(computer->ID(), computer.get());
        items_.push_back(std::move(computer));
      },
      [&](qint32 id, qint64 jobType, qint64 frequency) {
        if (const auto it = byID.find(id); it != byID.end()) {
          it->second->applyJobRow(jobType, frequency);
        }
      });
}

bool TFirebirdComputerList::Refresh() {
  std::unordered_map<qint32, std::shared_ptr<TFireBirdComputer>> known;
  // Records whose insert failed have no row yet; they stay, to be inserted by their next save.
  std::vector<std::shared_ptr<TFireBirdComputer>> fresh;
  for (const auto& item : items_) {
    if (item->ID() < 0) {
      fresh.push_back(item);
    } else {
      known.emplace(item->ID(), item);
    }
  }
  std::unordered_map<qint32, std::pair<TFireBirdComputer*, bool>> jobsToRead;
  const bool ok = readRows(
      [&](const QSqlQuery& query) {
        // An id not held in the list is a row added elsewhere; it is loaded as it stands, and its
        // job rows are applied without merging.
        const auto it = known.find(static_cast<qint32>(query.value(0).toLongLong()));
        if (it == known.end()) {
          std::shared_ptr<TFireBirdComputer> added = make();
          added->loadRow(query);
          jobsToRead.emplace(added->ID(), std::pair{added.get(), false});
          fresh.push_back(std::move(added));
          return;
        }
        // A known id is read into a temporary record and merged into the live one. Its job rows
        // are merged only when there are no local job edits, so those edits survive.
        TFireBirdComputer stored(connection_);
        stored.loadRow(query);
        it->second->mergeStored(stored);
        if (!it->second->JobsChanged()) {
          jobsToRead.emplace(it->first, std::pair{it->second.get(), true});
        }
        fresh.push_back(it->second);
        // Whatever remains in known after reading are rows no longer present in the table.
        known.erase(it);
      },
      [&](qint32 id, qint64 jobType, qint64 frequency) {
        if (const auto it = jobsToRead.find(id); it != jobsToRead.end()) {
          auto [computer, merge] = it->second;
          if (merge) {
            computer->mergeJobRow(jobType, frequency);
          } else {
            computer->applyJobRow(jobType, frequency);
          }
        }
      });
  if (!ok) {
    return false;
  }
  // Rows deleted elsewhere leave the list, but a busy record stays until its job has ended.
  bool left = false;
  for (const auto& [id, item] : known) {
    if (item->isBusy()) {
      fresh.push_back(item);
    } else {
      left = true;
    }
  }
  items_ = std::move(fresh);
  listChanged();
  // onChange_ runs only when at least one record left the list.
  if (left && onChange_) {
    onChange_();
  }
  return true;
}

// The row is inserted immediately. On failure the record stays in the list with id -1 and still
// modified, so that a later Save inserts it.
TFireBirdComputer& TFirebirdComputerList::AddComputer(const QString& name,
                                                      const QString& ipAddress) {
  items_.push_back(make());
  listChanged();
  TFireBirdComputer& computer = *items_.back();
  computer.SetComputerName(name);
  computer.SetIPAddress(ipAddress);
  computer.SetDiscovered(now_());
  computer.SetConnected(0);
  if (computer.InsertRow()) {
    // After a successful insert, stored_ matches the values, so nothing is pending.
    computer.SetModified(false);
  } else {
    lastError_ = computer.LastError();
  }
  return computer;
}

TFireBirdComputer* TFirebirdComputerList::FindComputer(const QString& name) const {
  // An empty name never matches; the comparison ignores case.
  if (name.isEmpty()) {
    return nullptr;
  }
  for (const auto& item : items_) {
    if (item->ComputerName().compare(name, Qt::CaseInsensitive) == 0) {
      return item.get();
    }
  }
  return nullptr;
}

// The index is rebuilt when generation_ no longer matches the generation it was built for. A hit
// is rechecked against the record's current ID. A miss is trusted only when no record was unsaved
// at indexing time, because such a record may since have received an id.
TFireBirdComputer* TFirebirdComputerList::FindByID(qint64 id) const {
  if (id < 0) {
    return nullptr;
  }
  if (indexed_ == generation_) {
    const auto found = byID_.find(id);
    if (found != byID_.end() && found->second->ID() == id) {
      return found->second;
    }
    if (!indexedUnsaved_) {
      return nullptr;
    }
  }
  byID_.clear();
  indexedUnsaved_ = false;
  for (const auto& item : items_) {
    byID_.emplace(item->ID(), item.get());
    indexedUnsaved_ = indexedUnsaved_ || item->ID() < 0;
  }
  indexed_ = generation_;
  const auto found = byID_.find(id);
  return found == byID_.end() ? nullptr : found->second;
}

// Refuses records that are not in the list or are busy. The delete runs on a new connection copied
// from the record's, inside its own transaction; markDeleting covers the attempt and is undone
// when it fails.
bool TFirebirdComputerList::DeleteComputer(TFireBirdComputer* computer) {
  const auto it = std::find_if(items_.begin(), items_.end(),
                               [computer](const auto& item) { return item.get() == computer; });
  if (it == items_.end() || computer->isBusy()) {
    return false;
  }
  computer->markDeleting(true);
  computer->WriteDebug(QStringLiteral("Deleting for PC: ") + computer->ComputerName());
  bool ok = true;
  QString error;
  {
    StoreConnection fresh;
    AssignConnection(fresh, computer->connection());
    QSqlDatabase db = fresh.database();
    ok = db.isOpen() && db.transaction();
    error = fresh.lastError();
    if (ok) {
      QSqlQuery query(db);
      ok = runSql(query, QStringLiteral("DELETE FROM COMPUTERS WHERE ID = ?"), {computer->ID()},
                  error) &&
           db.commit();
      if (!ok) {
        db.rollback();
      }
    }
  }
  if (!ok) {
    computer->SetLastError(error);
    computer->markDeleting(false);
    return false;
  }
  items_.erase(it);
  listChanged();
  if (onChange_) {
    onChange_();
  }
  return true;
}

bool TFirebirdComputerList::SaveAll() {
  bool ok = true;
  for (const auto& item : items_) {
    // Save is called first, so every record is saved even after an earlier failure; the result is
    // false if any save failed.
    ok = item->Save() && ok;
  }
  return ok;
}

TFireBirdComputer* TFirebirdComputerList::Item(int index) const {
  // Out-of-range indexes give nullptr.
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

}  // namespace dw
