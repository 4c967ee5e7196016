/*
 * Builds a private copy of the database the console ships, in a temporary folder, for each test
 * that makes one. It connects to the copy, upgrades it, and lets the test insert computers, power
 * events and awake records straight into its tables. The constructor must keep its order: copy the
 * file, make the copy writable, connect and upgrade through the data module, and only then build
 * the computer list on the module's connection. Failures are reported with EXPECT rather than
 * ASSERT, so a test carries on with a store that may be unusable, and its later checks fail as
 * well.
 */
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "store/ComputerRecords.h"
#include "store/Database.h"
#include "store/SqlSupport.h"

namespace dw::testing {

// A copy of the database the console ships, upgraded, with computers and power events that a
// test stores directly.
class ReportStore {
 public:
  ReportStore() {
    const QString supplied =
        QFileInfo(QStringLiteral(DW_CONSOLE_AGENT)).dir().filePath(QStringLiteral("Dozewell.fdb"));
    const QString file = dir_.filePath(QStringLiteral("Dozewell.fdb"));
    EXPECT_TRUE(QFile::copy(supplied, file)) << supplied.toStdString();
    // The copy may carry the shipped file's read-only permission. Giving the owner read and write
    // lets the upgrade and the inserts change it.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    StorageSettings storage;
    storage.path = dir_.path();
    module_ = std::make_unique<TFirebirdDataModule>(storage);
    EXPECT_TRUE(module_->Connect() && module_->UpgradeDatabase())
        << module_->LastError().toStdString();
    // This is built last because it needs the connection the module has just opened. The lambda
    // hands the list a fixed value.
    computers_ = std::make_unique<TFirebirdComputerList>(connection(), [] { return 45000.0; });
  }

  [[nodiscard]] StoreConnection& connection() { return module_->connection(); }
  [[nodiscard]] TFirebirdComputerList& computers() { return *computers_; }
  [[nodiscard]] QString folder() const { return dir_.path(); }

  qint64 addComputer(const QString& name, const QString& ip) {
    TFireBirdComputer& computer = computers_->AddComputer(name, ip);
    EXPECT_GE(computer.ID(), 0) << computer.LastError().toStdString();
    return computer.ID();
  }

  // One PWREVENTS row; an incomplete one has the empty wake time.
  void addEvent(qint64 computerID, int actionType, DateTime sleep, DateTime wake, bool completed) {
    QSqlQuery query(connection().database());
    QString error;
    // An incomplete row stores zero for both the wake time and the duration. A completed row
    // stores the absolute gap, so a row whose wake lies one hour before its sleep still stores one
    // hour as its DURATION.
    const DateTime storedWake = completed ? wake : 0;
    EXPECT_TRUE(runSql(query,
                       QStringLiteral("INSERT INTO PWREVENTS (COMPUTERID, ACTIONTYPE, "
                                      "SLEEPDATETIME, WAKEDATETIME, DURATION, COMPLETED) VALUES "
                                      "(?, ?, ?, ?, ?, ?)"),
                       {computerID, actionType, timestampValue(sleep), timestampValue(storedWake),
                        timestampValue(completed ? std::abs(wake - sleep) : 0), completed ? 1 : 0},
                       error))
        << error.toStdString();
  }

  // One AWAKE row: one cause of a stretch the PC stayed awake.
  void addAwake(qint64 computerID, DateTime start, DateTime end, const QString& cause) {
    QSqlQuery query(connection().database());
    QString error;
    EXPECT_TRUE(runSql(query,
                       QStringLiteral("INSERT INTO AWAKE (COMPUTERID, STARTTIME, ENDTIME, CAUSE) "
                                      "VALUES (?, ?, ?, ?)"),
                       {computerID, timestampValue(start), timestampValue(end), cause}, error))
        << error.toStdString();
  }

 private:
  // Declared before the other members, so it exists when the constructor body uses it. It is
  // destroyed last, after the list and the module that use the file inside it.
  QTemporaryDir dir_;
  std::unique_ptr<TFirebirdDataModule> module_;
  std::unique_ptr<TFirebirdComputerList> computers_;
};

}  // namespace dw::testing
