#pragma once

#include <QString>
#include <functional>

#include "store/StoreConnection.h"

namespace dw {

struct SchemaStep;

// Section "Storage" of Settings.ini beside the console's program: where the database lies and
// how to reach it. The members' defaults are the defaults of the settings file.
struct StorageSettings {
  QString path;  // folder of the database file; the program's folder when empty
  bool exclusive = true;
  QString user = QStringLiteral("Sysdba");
  QString password = QStringLiteral("qvzlortex");
  int port = 0;      // 0: the client library's default
  QString hostName;  // empty: the database file is opened in-process
  // Not a setting: tools name other copies of the database.
  QString fileName = QStringLiteral("Dozewell.fdb");
};

// Reads Settings.ini in the program folder; a missing file or key gives the default. A data
// folder given may point its console elsewhere, at a database on a server above all: the keys of
// its Config.ini's [Storage] section that are present count over the program folder's.
[[nodiscard]] StorageSettings LoadStorageSettings(const QString& programFolder,
                                                  const QString& dataFolder = {});

// The keys of a data folder's [Storage] section, as `dwctl database` sets them; the password is
// kept there enciphered under the program folder's key.
inline constexpr const char* kStorageKeys[] = {"HostName", "Port", "Path", "User", "Password"};
// Stores one of them (an empty value removes it, so that the program folder's counts again);
// false when the file cannot be written.
[[nodiscard]] bool SaveStorageKey(const QString& programFolder, const QString& dataFolder,
                                  const QString& key, const QString& value);

// Called before each upgrade step with the version it starts from and the one it reaches.
using UpgradeProgress = std::function<void(int from, int to)>;

// The console's database: its main connection, the schema version and the upgrade steps.
class TFirebirdDataModule {
 public:
  static constexpr int kCurrentVersion = 14;

  explicit TFirebirdDataModule(const StorageSettings& settings);

  // Closes and reopens the main connection against the database file.
  [[nodiscard]] bool Connect();
  void Disconnect();
  // The stored schema version, or 0.
  [[nodiscard]] int GetDatabaseVersion();
  // Runs the upgrade steps up to the current version; a newer database is refused untouched.
  [[nodiscard]] bool UpgradeDatabase(const UpgradeProgress& progress = {});
  // Runs the upgrade steps while the version is below target (tests and tools stop early).
  [[nodiscard]] bool upgradeTo(int target, const UpgradeProgress& progress = {});
  [[nodiscard]] bool TableExists(const QString& table);
  [[nodiscard]] bool FieldExists(const QString& table, const QString& field);
  [[nodiscard]] bool SetDatabaseVersion(int version);

  [[nodiscard]] const QString& databaseFile() const { return databaseFile_; }
  // The main connection; other data objects copy its settings with AssignConnection.
  [[nodiscard]] StoreConnection& connection() { return connection_; }
  [[nodiscard]] const StorageSettings& storage() const { return storage_; }
  [[nodiscard]] const QString& LastError() const { return lastError_; }

 private:
  [[nodiscard]] bool runStep(const SchemaStep& step);
  // Runs the statements in order; the first failure sets LastError() to failText of that
  // statement's index with the database's message.
  [[nodiscard]] bool runStatements(QSqlDatabase& db, const QStringList& statements,
                                   const std::function<QString(qsizetype)>& failText);
  [[nodiscard]] bool countIsOne(const QString& sql, const QStringList& names);

  StorageSettings storage_;
  QString databaseFile_;
  StoreConnection connection_;
  QString lastError_;
};

}  // namespace dw
