/*
 * Tests that OpenStore opens the supplied store file at the current version and stops at the first
 * step that fails, naming it in the error. Each open() builds its own data module and group,
 * computer and scheme lists on that module's connection. The tests reset the fixture's module_
 * before every open(), so only one module has the file at a time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "store/ComputerRecords.h"
#include "store/GroupRecords.h"
#include "store/OpenStore.h"
#include "store/SchemeRecords.h"

namespace dw::test {
namespace {

using testing::HasSubstr;

class OpenStoreTest : public StoreTest {
 protected:
  // Opens the store through a data module of its own, as the console does at start.
  bool open(QString& error, int* computerCount = nullptr) {
    TFirebirdDataModule module(storage_);
    TFirebirdGroupList groups(module.connection());
    // The clock always answers zero, so the loaded computers do not depend on the real time.
    TFirebirdComputerList computers(module.connection(), [] { return DateTime{0}; });
    TPowerSchemesDB schemes(module.connection());
    const bool ok = OpenStore(module, groups, computers, schemes, error);
    // Read after OpenStore, so the count is what the open itself loaded.
    if (computerCount != nullptr) {
      *computerCount = computers.Count();
    }
    return ok;
  }
};

TEST_F(OpenStoreTest, SuppliedFileOpensAtTheCurrentVersion) {
  QString error;
  ASSERT_TRUE(open(error)) << error.toStdString();
  openAt(TFirebirdDataModule::kCurrentVersion);
  EXPECT_EQ(module_->GetDatabaseVersion(), TFirebirdDataModule::kCurrentVersion);
  exec(
      QStringLiteral("INSERT INTO COMPUTERS (COMPUTER, DAY1SCHEMEID, DAY2SCHEMEID, DAY3SCHEMEID, "
                     "DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, DAY7SCHEMEID) "
                     "VALUES ('PC', -1, -1, -1, -1, -1, -1, -1)"));
  module_.reset();
  int count = 0;
  ASSERT_TRUE(open(error, &count)) << error.toStdString();
  // The single row inserted through the fixture's module must be loaded by the next open.
  EXPECT_EQ(count, 1);
}

TEST_F(OpenStoreTest, StopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    const char* sql;  // run on a database at the current version before opening
    const char* error;
  };
  // Each case breaks one thing, in the order the checks run: version, groups, computers, schemes.
  const Case cases[] = {
      {"newer database", "UPDATE SYSINT SET \"VERSION\" = 15", "newer than this console"},
      {"groups table gone", "DROP TABLE GROUPS", "Cannot access groups table ("},
      {"computers unreadable", "ALTER TABLE COMPUTERS DROP WAKETIME",
       "Cannot access computers table ("},
      {"schemes unreadable", "ALTER TABLE SCHEMES DROP SETWPS", "Cannot access schemes table ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps one case's damage out of the next.
    freshCopy();
    openAt(TFirebirdDataModule::kCurrentVersion);
    exec(QString::fromLatin1(c.sql));
    module_.reset();
    QString error;
    EXPECT_FALSE(open(error));
    EXPECT_THAT(error.toStdString(), HasSubstr(c.error));
  }
}

}  // namespace
}  // namespace dw::test
