/*
 * Loads, saves and deletes power schemes in SCHEMES together with their tasks in SCHEMETASKS.
 * Loading reads every scheme row and then that scheme's tasks through a TSchemeTasksDB on the same
 * connection. Saving writes each new or modified scheme and its tasks in one transaction, working
 * on a separate TSchemeTasksDB whose contents go back into the scheme only after commit.
 * settingValues and kSettingColumns must keep one order, since the SELECT, INSERT and UPDATE are
 * built from the column list and bound from the value list.
 */
#include "store/uPowerSchemesDB.h"

#include <QSqlError>
#include <QSqlQuery>

#include "store/SqlSupport.h"
#include "store/uSchemeTasksDB.h"

namespace dw {

namespace {

// The stored settings of a scheme, in the order of kSettingColumns.
QVariantList settingValues(const TPowerScheme& s) {
  return {fromUtf8(s.Name()),
          fromUtf8(s.Description()),
          int(s.SetWPS()),
          qint64(s.VideoTimeoutAC()),
          qint64(s.VideoTimeoutDC()),
          qint64(s.SpinDownTimeoutAC()),
          qint64(s.SpinDownTimeoutDC()),
          s.IdleActionAC(),
          s.IdleActionDC(),
          qint64(s.IdleTimeoutAC()),
          qint64(s.IdleTimeoutDC()),
          qint64(s.HibernateTimeoutAC()),
          qint64(s.HibernateTimeoutDC()),
          qint64(powerActionFlagsToValue(s.IdleActionFlagsAC())),
          qint64(powerActionFlagsToValue(s.IdleActionFlagsDC())),
          int(s.AutoSuspend()),
          int(s.AutoShutdown()),
          int(s.AutoHibernate()),
          int(s.OnceOnly()),
          s.OverrideAfter(),
          s.UserIdle()};
}

// Adding a stored setting means adding its column here and its value at the same position in
// settingValues. LoadSchemes reads by index, so its indexes shift too.
const QStringList kSettingColumns{QStringLiteral("SCHEMENAME"),
                                  QStringLiteral("SCHEMEDESC"),
                                  QStringLiteral("SETWPS"),
                                  QStringLiteral("VIDEOAC"),
                                  QStringLiteral("VIDEODC"),
                                  QStringLiteral("DRIVEAC"),
                                  QStringLiteral("DRIVEDC"),
                                  QStringLiteral("IDLEACTIONAC"),
                                  QStringLiteral("IDLEACTIONDC"),
                                  QStringLiteral("IDLEOUTAC"),
                                  QStringLiteral("IDLEOUTDC"),
                                  QStringLiteral("HIBERNATEOUTAC"),
                                  QStringLiteral("HIBERNATEOUTDC"),
                                  QStringLiteral("IDLEACTIONFLAGSAC"),
                                  QStringLiteral("IDLEACTIONFLAGSDC"),
                                  QStringLiteral("AUTOSUSPEND"),
                                  QStringLiteral("AUTOSHUTDOWN"),
                                  QStringLiteral("AUTOHIBERNATE"),
                                  QStringLiteral("ONCEONLY"),
                                  QStringLiteral("OVERRIDEAFTER"),
                                  QStringLiteral("USERIDLE")};

std::uint32_t unsigned32(const QVariant& value) {
  // Read wide, then cut to 32 bits: -1 becomes 4294967295, and values up to 4294967295 pass
  // unchanged.
  return static_cast<std::uint32_t>(value.toLongLong());
}

}  // namespace

TPowerSchemesDB::TPowerSchemesDB(const StoreConnection& source) {
  AssignConnection(connection_, source);
}

bool TPowerSchemesDB::LoadSchemes() {
  // The list is emptied first; after a failure, the schemes added so far stay in it.
  Clear();
  QSqlQuery query(connection_.database());
  query.setForwardOnly(true);
  QString error;
  if (!runSql(query,
              QStringLiteral("SELECT ID, REVISION, ") + kSettingColumns.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM SCHEMES"),
              {}, error)) {
    lastError_ = storeText("Cannot access schemes table (%1)").arg(error);
    return false;
  }
  while (query.next()) {
    std::unique_ptr<TPowerScheme> scheme = NewScheme();
    // Column 0 is ID and column 1 is REVISION; setting k of kSettingColumns is column k + 2, so
    // SCHEMENAME is at 2 and USERIDLE at 22.
    const auto value = [&query](int column) { return query.value(column); };
    scheme->SetID(static_cast<std::int32_t>(value(0).toLongLong()));
    scheme->SetName(toUtf8(value(2).toString()));
    scheme->SetDescription(toUtf8(value(3).toString()));
    scheme->SetSetWPS(value(4).toInt() == 1);
    scheme->SetVideoTimeoutAC(unsigned32(value(5)));
    scheme->SetVideoTimeoutDC(unsigned32(value(6)));
    scheme->SetSpinDownTimeoutAC(unsigned32(value(7)));
    scheme->SetSpinDownTimeoutDC(unsigned32(value(8)));
    scheme->SetIdleActionAC(value(9).toInt());
    scheme->SetIdleActionDC(value(10).toInt());
    scheme->SetIdleTimeoutAC(unsigned32(value(11)));
    scheme->SetIdleTimeoutDC(unsigned32(value(12)));
    scheme->SetHibernateTimeoutAC(unsigned32(value(13)));
    scheme->SetHibernateTimeoutDC(unsigned32(value(14)));
    scheme->SetRevision(value(1).toInt());
    scheme->SetIdleActionFlagsAC(powerActionFlagsFromValue(unsigned32(value(15))));
    scheme->SetIdleActionFlagsDC(powerActionFlagsFromValue(unsigned32(value(16))));
    scheme->SetAutoSuspend(value(17).toInt() == 1);
    scheme->SetAutoShutdown(value(18).toInt() == 1);
    scheme->SetAutoHibernate(value(19).toInt() == 1);
    scheme->keepOneAutoAction();
    scheme->SetOnceOnly(value(20).toInt() == 1);
    scheme->SetOverrideAfter(value(21).toInt());
    scheme->SetUserIdle(value(22).toInt());
    // Cleared after all setters, so a loaded scheme counts as unchanged until it is edited.
    scheme->SetModified(false);

    // The tasks are loaded by a second query on the same connection while the scheme query is
    // still being read.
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
  // Stops at the first scheme that fails; the schemes saved before it are already committed, each
  // in its own transaction.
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
  const bool isNew = scheme.ID() == -1;
  // A new scheme with ID -1 is always written; an existing one only when it is modified.
  if (!isNew && !scheme.Modified()) {
    return true;
  }
  QSqlDatabase db = connection_.database();
  if (!db.transaction()) {
    // connection_.lastError holds the reason when the connection could not open; otherwise the
    // transaction error comes from the database.
    error = connection_.lastError().isEmpty() ? db.lastError().text() : connection_.lastError();
    return false;
  }
  const std::int32_t revision = scheme.Revision();
  // The tasks are saved from this separate object, so a rollback leaves the scheme's own task list
  // and modified flags as they were.
  TSchemeTasksDB tasks(connection_);
  tasks.CopyFrom(&scheme.Tasks());
  bool ok = true;
  {
    QSqlQuery query(db);
    QVariantList values = settingValues(scheme);
    if (isNew) {
      QStringList marks;
      // One placeholder per column, 21 in all, bound in the order of settingValues.
      for (qsizetype i = 0; i < kSettingColumns.size(); ++i) {
        marks << QStringLiteral("?");
      }
      ok = runSql(query,
                  QStringLiteral("INSERT INTO SCHEMES (") +
                      kSettingColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      marks.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING ID"),
                  values, error) &&
           query.next();
      if (ok) {
        // The new scheme ID goes into the task object, so the tasks it writes carry it; after
        // commit the ID is read back from there.
        tasks.SetSchemeID(static_cast<std::int32_t>(query.value(0).toLongLong()));
      }
    } else {
      tasks.SetSchemeID(scheme.ID());
      // Joining with " = ?, " and closing with " = ? WHERE ID = ?" gives SCHEMENAME = ?,
      // SCHEMEDESC = ?, …, USERIDLE = ? WHERE ID = ?, with the ID bound last.
      ok = runSql(query,
                  QStringLiteral("UPDATE SCHEMES SET ") +
                      kSettingColumns.join(QStringLiteral(" = ?, ")) +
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
  if (!ok) {
    db.rollback();
    return false;
  }
  // The in-memory fields change only after a successful commit, so a failed save can be tried
  // again unchanged.
  if (isNew) {
    scheme.SetID(tasks.SchemeID());
    scheme.SetRevision(0);
  } else {
    scheme.SetRevision(revision + 1);
    scheme.SetModified(false);
  }
  scheme.Tasks().CopyFrom(&tasks);
  return true;
}

bool TPowerSchemesDB::DeleteScheme(std::int32_t schemeID) {
  QSqlDatabase db = connection_.database();
  QString error;
  bool ok = db.transaction();
  if (ok) {
    QSqlQuery query(db);
    // The task rows go first and then the scheme row, both in one transaction that is rolled back
    // if either delete fails.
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
    db.rollback();
    lastError_ = error;
  }
  return ok;
}

}  // namespace dw
