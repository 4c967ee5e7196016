/*
 * TFirebirdDataModule keeps one connection to a Firebird database file and brings its schema up to
 * kCurrentVersion. The version lives in the VERSION column of the SYSINT table. GetDatabaseVersion
 * reads it only after TableExists and FieldExists have found that table and column in the system
 * catalogs. upgradeTo then repeats a cycle of looking up the schema step for the current version,
 * running it and re-reading the version, until the target is reached. Each method reports failure
 * by returning false or 0 and puts its message in lastError_.
 */
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "SchemaSteps.h"
#include "store/SqlSupport.h"

namespace dw {

namespace {

// Appends a slash only when one is missing, so "data" and "data/" both give "data/".
QString withTrailingDelimiter(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Prefers the server's own trimmed text and falls back to the driver's general text. It is used
// where a begin or commit fails and there is no query to ask.
QString commitMessage(const QSqlDatabase& db) {
  const QSqlError error = db.lastError();
  return error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
}

}  // namespace

// The full file path is fixed here, so later changes to the settings' path or name are not seen.
TFirebirdDataModule::TFirebirdDataModule(const StorageSettings& settings)
    : storage_(settings), databaseFile_(withTrailingDelimiter(settings.path) + settings.fileName) {
  connection_.setSettings(
      {databaseFile_, settings.hostName, settings.user, settings.password, settings.port});
}

// Closes any earlier connection first, so a second Connect reopens instead of reusing the old
// state.
bool TFirebirdDataModule::Connect() {
  connection_.close();
  // A server opens the file under its own file system, so only an in-process engine's file can
  // be looked for here; a server reports a missing file when the connection opens.
  if (storage_.hostName.isEmpty() && !QFileInfo::exists(databaseFile_)) {
    lastError_ =
        storeText("Cannot find storage file: %1").arg(QDir::toNativeSeparators(databaseFile_));
    return false;
  }
  if (!connection_.open()) {
    lastError_ = storeText("Cannot connect to database (%1)").arg(connection_.lastError());
    return false;
  }
  // A connection that still is not open after a successful open() fails here without any driver
  // text.
  if (!connection_.isOpen()) {
    lastError_ = storeText("Cannot connect to database");
    return false;
  }
  return true;
}

void TFirebirdDataModule::Disconnect() {
  connection_.close();
}

// Upper-cases every name, because Firebird keeps unquoted identifiers upper-case in its catalogs,
// so "sysint" finds SYSINT. Returns true only for a single row holding exactly 1. A failed run, no
// row, a count of 0 or 2, or a second row all give false, and lastError_ is left untouched.
bool TFirebirdDataModule::countIsOne(const QString& sql, const QStringList& names) {
  QSqlDatabase db = connection_.database();
  QSqlQuery query(db);
  query.setForwardOnly(true);
  QVariantList values;
  for (const QString& name : names) {
    values << name.toUpper();
  }
  QString error;
  if (!runSql(query, sql, values, error) || !query.next()) {
    return false;
  }
  return query.value(0).toLongLong() == 1 && !query.next();
}

// The RDB$VIEW_SOURCE IS NULL filter leaves out views, so a view named SYSINT counts as missing.
bool TFirebirdDataModule::TableExists(const QString& table) {
  return countIsOne(QStringLiteral("SELECT COUNT(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                   "(RDB$RELATION_NAME = ?) AND RDB$VIEW_SOURCE IS NULL"),
                    {table});
}

bool TFirebirdDataModule::FieldExists(const QString& table, const QString& field) {
  return countIsOne(
      QStringLiteral("SELECT COUNT(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF LEFT JOIN "
                     "RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) LEFT JOIN "
                     "RDB$TYPES T ON (T.RDB$TYPE = F.RDB$FIELD_TYPE) WHERE "
                     "RF.RDB$RELATION_NAME = ? AND T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND "
                     "RF.RDB$FIELD_NAME = ?"),
      {table, field});
}

// A result of 0 stands for every failure and also for a database without SYSINT. Only the first
// row of SYSINT is read.
int TFirebirdDataModule::GetDatabaseVersion() {
  if (!TableExists(QStringLiteral("SYSINT"))) {
    lastError_ = storeText("System Table missing from Database");
    return 0;
  }
  if (!FieldExists(QStringLiteral("SYSINT"), QStringLiteral("VERSION"))) {
    lastError_ = storeText("System Table missing Version Field");
    return 0;
  }
  QSqlDatabase db = connection_.database();
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral("SELECT FIRST 1 \"VERSION\" FROM SYSINT"))) {
    return 0;
  }
  if (!query.next()) {
    lastError_ = storeText("Unable to determine DB version");
    return 0;
  }
  return query.value(0).toInt();
}

// Updates first and inserts only when no row changed. For example, with an empty SYSINT and
// version 3, the UPDATE touches 0 rows, so one row holding 3 is inserted. This runs in whatever
// transaction is open on the connection, such as the one runStep starts.
bool TFirebirdDataModule::SetDatabaseVersion(int version) {
  QSqlDatabase db = connection_.database();
  QSqlQuery query(db);
  QString error;
  bool ok = runSql(query, QStringLiteral("UPDATE SYSINT SET \"VERSION\" = ?"), {version}, error);
  if (ok && query.numRowsAffected() <= 0) {
    ok = runSql(query, QStringLiteral("INSERT INTO SYSINT (\"VERSION\") VALUES (?)"), {version},
                error);
  }
  if (!ok) {
    lastError_ = storeText("Unable to set the version information: %1").arg(error);
  }
  return ok;
}

bool TFirebirdDataModule::UpgradeDatabase(const UpgradeProgress& progress) {
  return upgradeTo(kCurrentVersion, progress);
}

// A database newer than this console is refused before anything runs, whatever the target. For
// example, a database at 2 with steps 2→3 and 3→4 reports (2,3) and then (3,4) to progress.
bool TFirebirdDataModule::upgradeTo(int target, const UpgradeProgress& progress) {
  int version = GetDatabaseVersion();
  if (version > kCurrentVersion) {
    lastError_ = storeText(
                     "The database is at version %1, newer than this console (version %2); "
                     "it was left unchanged")
                     .arg(version)
                     .arg(kCurrentVersion);
    return false;
  }
  while (version < target) {
    const SchemaStep* step = schemaStepFrom(version);
    if (step == nullptr) {
      lastError_ = storeText("Unable to determine DB version");
      return false;
    }
    if (progress) {
      progress(version, step->target);
    }
    if (!runStep(*step)) {
      return false;
    }
    version = GetDatabaseVersion();
    // A step that did not leave its version behind would be run again for ever.
    if (version != step->target) {
      lastError_ = storeText("Unable to determine DB version");
      return false;
    }
  }
  return true;
}

// Stops at the first failing statement and leaves rollback to the caller. failText receives the
// statement's index, so each statement can have its own message, and %1 is filled with the
// database's message.
bool TFirebirdDataModule::runStatements(QSqlDatabase& db, const QStringList& statements,
                                        const std::function<QString(qsizetype)>& failText) {
  QSqlQuery query(db);
  for (qsizetype i = 0; i < statements.size(); ++i) {
    if (!query.exec(statements[i])) {
      lastError_ = failText(i).arg(databaseMessage(query));
      return false;
    }
  }
  return true;
}

// Each step commits its statements together with its version, so a failure leaves the
// database at the version before the step with nothing of the step applied. Statements that
// need earlier ones committed run in a second transaction with the version; when it fails the
// first transaction is taken back.
bool TFirebirdDataModule::runStep(const SchemaStep& step) {
  const QString failText = storeText("Failed upgrading tables: %1");
  QSqlDatabase db = connection_.database();
  if (!db.isOpen()) {
    lastError_ = storeText("Cannot connect to database (%1)").arg(connection_.lastError());
    return false;
  }
  // Follow-up statements, or statements that create the system table, make the step run in two
  // transactions.
  const bool twoStages = !step.followUp.isEmpty() || step.systemTableStatements > 0;

  // Begins a transaction, runs the statements, optionally writes the step's version, and commits.
  // Any failure, including a failed commit, rolls the transaction back.
  const auto finish = [&](const QStringList& statements, bool withVersion,
                          const std::function<QString(qsizetype)>& statementFailText) {
    if (!db.transaction()) {
      lastError_ = failText.arg(commitMessage(db));
      return false;
    }
    bool ok = runStatements(db, statements, statementFailText);
    if (ok && withVersion) {
      ok = SetDatabaseVersion(step.target);
    }
    if (ok && !db.commit()) {
      lastError_ = failText.arg(commitMessage(db));
      ok = false;
    }
    if (!ok) {
      db.rollback();
    }
    return ok;
  };

  // Only the creation of the system table has a message of its own; the first step's other
  // statement (the AUTH column) fails as any upgrade does.
  const auto firstFailText = [&](qsizetype index) {
    return index < step.systemTableStatements ? storeText("Failed creating SysInt table: %1")
                                              : failText;
  };
  // The version goes into this first transaction only when the step has a single stage.
  if (!finish(step.statements, !twoStages, firstFailText)) {
    return false;
  }
  if (!twoStages) {
    return true;
  }
  // The second stage always writes the version, so the version changes only once both stages have
  // committed.
  if (finish(step.followUp, true, [&](qsizetype) { return failText; })) {
    return true;
  }
  // The message from the follow-up is the one reported, whatever the undo does.
  const QString error = lastError_;
  if (!step.undo.isEmpty() && db.transaction()) {
    QSqlQuery query(db);
    bool undone = true;
    for (const QString& sql : step.undo) {
      // After the first failing undo statement the rest are skipped, and the undo is committed
      // only when every one succeeded.
      undone = undone && query.exec(sql);
    }
    if (!(undone && db.commit())) {
      db.rollback();
    }
  }
  lastError_ = error;
  return false;
}

}  // namespace dw
