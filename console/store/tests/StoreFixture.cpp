#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "store/SqlSupport.h"

namespace dw::test {

void StoreTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  freshCopy();
}

// Each copy gets a folder of its own: the engine knows a database by its file's identity, and
// a file put at the place of one it has just closed could inherit its cached state.
void StoreTest::freshCopy() {
  module_.reset();
  storage_.path = dir_.filePath(QStringLiteral("copy%1").arg(++copies_));
  ASSERT_TRUE(QDir().mkpath(storage_.path));
  const QString copy = QDir(storage_.path).filePath(QStringLiteral("Dozewell.fdb"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(DW_SUPPLIED_DATABASE), copy));
  QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void StoreTest::TearDown() {
  module_.reset();
}

TFirebirdDataModule& StoreTest::openAt(int version) {
  module_ = std::make_unique<TFirebirdDataModule>(storage_);
  EXPECT_TRUE(module_->Connect()) << module_->LastError().toStdString();
  EXPECT_TRUE(module_->upgradeTo(version)) << module_->LastError().toStdString();
  return *module_;
}

void StoreTest::exec(const QString& sql, const QVariantList& values) {
  QSqlQuery query(module_->connection().database());
  QString error;
  ASSERT_TRUE(runSql(query, sql, values, error))
      << sql.toStdString() << ": " << error.toStdString();
}

QVariant StoreTest::scalar(const QString& sql, const QVariantList& values) {
  QSqlQuery query(module_->connection().database());
  QString error;
  if (!runSql(query, sql, values, error) || !query.next()) {
    ADD_FAILURE() << sql.toStdString() << ": " << error.toStdString();
    return {};
  }
  return query.value(0);
}

}  // namespace dw::test
