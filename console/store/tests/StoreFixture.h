#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

#include "store/Database.h"

namespace dw::test {

// A copy of the supplied database in a temporary folder, with a data module on it.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A data module on the copy, connected; upgraded up to the version given.
  TFirebirdDataModule& openAt(int version);
  // Drops the data module and replaces the copy by a fresh one of the supplied file.
  void freshCopy();
  // Runs statements on the main connection, each committed; fails the test on an error.
  void exec(const QString& sql, const QVariantList& values = {});
  // The first column of the first row, or an invalid value.
  [[nodiscard]] QVariant scalar(const QString& sql, const QVariantList& values = {});

  QTemporaryDir dir_;
  StorageSettings storage_;
  std::unique_ptr<TFirebirdDataModule> module_;
  int copies_ = 0;
};

}  // namespace dw::test
