/*
 * Moves power schemes between TPowerSchemesDB and the SCHEMES table, with each scheme's tasks
 * handled through TSchemeTasksDB. A single table of columns pairs each column name with a getter
 * and setter on TPowerScheme. It generates the column lists of the SELECT, INSERT and UPDATE and
 * converts values in both directions. Each new or modified scheme is saved in its own transaction
 * covering its row and tasks, and its in-memory ID, revision and tasks change only after commit.
 * Deleting removes a scheme's tasks and row in one transaction.
 */
#include "store/SchemeRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <iterator>

#include "store/SchemeTaskRecords.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

// Read as a 64-bit value first, so a stored 4294967295 comes back as 4294967295 rather than
// overflowing an int.
std::uint32_t unsigned32(const QVariant& value) {
  return static_cast<std::uint32_t>(value.toLongLong());
}

// Only exactly 1 is true; 0, NULL and any other value are false.
bool flag(const QVariant& value) {
  return value.toInt() == 1;
}

// One column of a scheme's settings in SCHEMES and the member it holds: the one table that
// drives loading and saving.
struct SchemeColumn {
  const char* name;
  // get yields the value to bind for the column, and set takes the value read back from it.
  QVariant (*get)(const TPowerScheme&);
  void (*set)(TPowerScheme&, const QVariant&);
};

using S = TPowerScheme;
using V = QVariant;

// Order matters. LoadSchemes reads the columns by position after ID and REVISION, and INSERT and
// UPDATE bind settingValues in this order. Unsigned 32-bit settings are bound as qint64 and flags
// as 0 or 1 ints.
constexpr SchemeColumn kSchemeColumns[] = {
    {"SCHEMENAME", [](const S& s) -> V { return fromUtf8(s.Name()); },
     [](S& s, const V& v) { s.SetName(toUtf8(v.toString())); }},
    {"SCHEMEDESC", [](const S& s) -> V { return fromUtf8(s.Description()); },
     [](S& s, const V& v) { s.SetDescription(toUtf8(v.toString())); }},
    {"SETWPS", [](const S& s) -> V { return int(s.SetWPS()); },
     [](S& s, const V& v) { s.SetSetWPS(flag(v)); }},
    {"VIDEOAC", [](const S& s) -> V { return qint64(s.VideoTimeoutAC()); },
     [](S& s, const V& v) { s.SetVideoTimeoutAC(unsigned32(v)); }},
    {"VIDEODC", [](const S& s) -> V { return qint64(s.VideoTimeoutDC()); },
     [](S& s, const V& v) { s.SetVideoTimeoutDC(unsigned32(v)); }},
    {"DRIVEAC", [](const S& s) -> V { return qint64(s.SpinDownTimeoutAC()); },
     [](S& s, const V& v) { s.SetSpinDownTimeoutAC(unsigned32(v)); }},
    {"DRIVEDC", [](const S& s) -> V { return qint64(s.SpinDownTimeoutDC()); },
     [](S& s, const V& v) { s.SetSpinDownTimeoutDC(unsigned32(v)); }},
    {"IDLEACTIONAC", [](const S& s) -> V { return s.IdleActionAC(); },
     [](S& s, const V& v) { s.SetIdleActionAC(v.toInt()); }},
    {"IDLEACTIONDC", [](const S& s) -> V { return s.IdleActionDC(); },
     [](S& s, const V& v) { s.SetIdleActionDC(v.toInt()); }},
    {"IDLEOUTAC", [](const S& s) -> V { return qint64(s.IdleTimeoutAC()); },
     [](S& s, const V& v) { s.SetIdleTimeoutAC(unsigned32(v)); }},
    {"IDLEOUTDC", [](const S& s) -> V { return qint64(s.IdleTimeoutDC()); },
     [](S& s, const V& v) { s.SetIdleTimeoutDC(unsigned32(v)); }},
    {"HIBERNATEOUTAC", [](const S& s) -> V { return qint64(s.HibernateTimeoutAC()); },
     [](S& s, const V& v) { s.SetHibernateTimeoutAC(unsigned32(v)); }},
    {"HIBERNATEOUTDC", [](const S& s) -> V { return qint64(s.HibernateTimeoutDC()); },
     [](S& s, const V& v) { s.SetHibernateTimeoutDC(unsigned32(v)); }},
    {"IDLEACTIONFLAGSAC",
     [](const S& s) -> V { return qint64(powerActionFlagsToValue(s.IdleActionFlagsAC())); },
     [](S& s, const V& v) { s.SetIdleActionFlagsAC(powerActionFlagsFromValue(unsigned32(v))); }},
    {"IDLEACTIONFLAGSDC",
     [](const S& s) -> V { return qint64(powerActionFlagsToValue(s.IdleActionFlagsDC())); },
     [](S& s, const V& v) { s.SetIdleActionFlagsDC(powerActionFlagsFromValue(unsigned32(v))); }},
    {"AUTOSUSPEND", [](const S& s) -> V { return int(s.AutoSuspend()); },
     [](S& s, const V& v) { s.SetAutoSuspend(flag(v)); }},
    {"AUTOSHUTDOWN", [](const S& s) -> V { return int(s.AutoShutdown()); },
     [](S& s, const V& v) { s.SetAutoShutdown(flag(v)); }},
    {"AUTOHIBERNATE", [](const S& s) -> V { return int(s.AutoHibernate()); },
     [](S& s, const V& v) { s.SetAutoHibernate(flag(v)); }},
    {"ONCEONLY", [](const S& s) -> V { return int(s.OnceOnly()); },
     [](S& s, const V& v) { s.SetOnceOnly(flag(v)); }},
    {"OVERRIDEAFTER", [](const S& s) -> V { return s.OverrideAfter(); },
     [](S& s, const V& v) { s.SetOverrideAfter(v.toInt()); }},
    {"USERIDLE", [](const S& s) -> V { return s.UserIdle(); },
     [](S& s, const V& v) { s.SetUserIdle(v.toInt()); }},
};

// The columns joined by the separator: "A, B, C" or "A = ?, B = ?, C".
QString columnList(const QString& separator) {
  // For example, " = ?, " yields "SCHEMENAME = ?, ..., USERIDLE", and the caller appends the last
  // " = ?".
  QStringList names;
  for (const auto& column : kSchemeColumns) {
    names << QString::fromLatin1(column.name);
  }
  return names.join(separator);
}

QVariantList settingValues(const TPowerScheme& scheme) {
  QVariantList values;
  for (const auto& column : kSchemeColumns) {
    values << column.get(scheme);
  }
  return values;
}

}  // namespace

TPowerSchemesDB::TPowerSchemesDB(const StoreConnection& source) {
  AssignConnection(connection_, source);
}

bool TPowerSchemesDB::LoadSchemes() {
  // The list is cleared first, so a failed load leaves only the schemes read before the error.
  Clear();
  QSqlQuery query(connection_.database());
  query.setForwardOnly(true);
  QString error;
  if (!runSql(query,
              QStringLiteral("SELECT ID, REVISION, ") + columnList(QStringLiteral(", ")) +
                  QStringLiteral(" FROM SCHEMES"),
              {}, error)) {
    lastError_ = storeText("Cannot access schemes table (%1)").arg(error);
    return false;
  }
  while (query.next()) {
    std::unique_ptr<TPowerScheme> scheme = NewScheme();
    scheme->SetID(static_cast<std::int32_t>(query.value(0).toLongLong()));
    scheme->SetRevision(query.value(1).toInt());
    // Settings start at index 2, after ID and REVISION.
    int index = 2;
    for (const auto& column : kSchemeColumns) {
      column.set(*scheme, query.value(index++));
    }
    // It runs before the modified flag is cleared, so a freshly loaded scheme reads as unmodified
    // whatever this adjusts.
    scheme->keepOneAutoAction();
    scheme->SetModified(false);

    // Tasks load per scheme on the same connection. A task failure ends the whole load with the
    // earlier schemes already added.
    TSchemeTasksDB tasks(connection_);
    if (!tasks.LoadTasks(scheme->ID())) {
      lastError_ = tasks.LastError();
      return false;
    }
    scheme->Tasks().CopyFrom(&tasks);
    // Tasks the editor adds later belong to this scheme too.
    scheme->Tasks().SetSchemeID(scheme->ID());
    Add(std::move(scheme));
  }
  return true;
}

bool TPowerSchemesDB::SaveSchemes() {
  // Stops at the first failing scheme; the schemes before it are already committed.
  for (int i = 0; i < Count(); ++i) {
    QString error;
    if (!saveScheme(*Item(i), error)) {
      lastError_ = error;
      return false;
    }
  }
  return true;
}

bool TPowerSchemesDB::saveScheme(TPowerScheme& scheme, QString& error) {
  // ID -1 marks a scheme never stored. Saved schemes that are unmodified are skipped without
  // opening a transaction.
  const bool isNew = scheme.ID() == -1;
  if (!isNew && !scheme.Modified()) {
    return true;
  }
  QSqlDatabase db = connection_.database();
  if (!db.transaction()) {
    // The connection's own error text is preferred, and the driver's is used when it has none.
    error = connection_.lastError().isEmpty() ? db.lastError().text() : connection_.lastError();
    return false;
  }
  // The revision is kept so it can be bumped only after the commit.
  const std::int32_t revision = scheme.Revision();
  // The save works on a copy of the tasks, so a rollback leaves the scheme's own tasks untouched.
  TSchemeTasksDB tasks(connection_);
  tasks.CopyFrom(&scheme.Tasks());
  bool ok = true;
  {
    QSqlQuery query(db);
    QVariantList values = settingValues(scheme);
    if (isNew) {
      QStringList marks;
      for (qsizetype i = 0; i < std::ssize(kSchemeColumns); ++i) {
        marks << QStringLiteral("?");
      }
      ok = runSql(query,
                  QStringLiteral("INSERT INTO SCHEMES (") + columnList(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                      QStringLiteral(") RETURNING ID"),
                  values, error) &&
           query.next();
      if (ok) {
        // The generated ID goes to the task copy so SaveTasks stores the tasks under the new
        // scheme. The scheme itself keeps -1 until the commit.
        tasks.SetSchemeID(static_cast<std::int32_t>(query.value(0).toLongLong()));
      }
    } else {
      tasks.SetSchemeID(scheme.ID());
      // Appending the ID to values binds the final WHERE mark.
      ok = runSql(query,
                  QStringLiteral("UPDATE SCHEMES SET ") + columnList(QStringLiteral(" = ?, ")) +
                      QStringLiteral(" = ? WHERE ID = ?"),
                  values << scheme.ID(), error);
    }
  }
  if (ok && !tasks.SaveTasks()) {
    error = tasks.LastError();
    ok = false;
  }
  if (ok && !db.commit()) {
    error = db.lastError().databaseText();
    ok = false;
  }
  // Any failure rolls back both the scheme row and its tasks.
  if (!ok) {
    db.rollback();
    return false;
  }
  // A new scheme takes its generated ID and starts at revision 0. An updated scheme moves to the
  // next revision and is marked unmodified.
  if (isNew) {
    scheme.SetID(tasks.SchemeID());
    scheme.SetRevision(0);
  } else {
    scheme.SetRevision(revision + 1);
    scheme.SetModified(false);
  }
  // The tasks are copied back as saved, carrying the scheme's ID.
  scheme.Tasks().CopyFrom(&tasks);
  return true;
}

bool TPowerSchemesDB::DeleteScheme(std::int32_t schemeID) {
  QSqlDatabase db = connection_.database();
  QString error;
  bool ok = db.transaction();
  if (ok) {
    QSqlQuery query(db);
    // Tasks are deleted before the scheme row; the second statement runs only if the first
    // succeeded, and both share one transaction.
    ok = runSql(query, QStringLiteral("DELETE FROM SCHEMETASKS WHERE SCHEMEID = ?"), {schemeID},
                error) &&
         runSql(query, QStringLiteral("DELETE FROM SCHEMES WHERE ID = ?"), {schemeID}, error);
  } else {
    error = connection_.lastError();
  }
  if (ok && !db.commit()) {
    error = db.lastError().databaseText();
    ok = false;
  }
  if (!ok) {
    // This rollback also covers a failed commit.
    db.rollback();
    lastError_ = error;
  }
  return ok;
}

}  // namespace dw
