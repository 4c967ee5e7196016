#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "store/Database.h"

namespace dw::bench {

// The number after an option of the command line, or the fallback.
inline int argument(const QStringList& args, const QString& name, int fallback) {
  const qsizetype at = args.indexOf(name);
  return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

// A copy of the database the console ships in the folder, connected and upgraded; the program
// ends with the reason when that fails.
inline std::unique_ptr<TFirebirdDataModule> OpenSuppliedCopy(const QTemporaryDir& dir) {
  const QString file = dir.filePath(QStringLiteral("Dozewell.fdb"));
  if (!QFile::copy(QStringLiteral(DW_SUPPLIED_DATABASE), file)) {
    std::fprintf(stderr, "cannot copy the supplied database\n");
    std::exit(1);
  }
  QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  StorageSettings storage;
  storage.path = dir.path();
  auto module = std::make_unique<TFirebirdDataModule>(storage);
  if (!module->Connect() || !module->UpgradeDatabase()) {
    std::fprintf(stderr, "%s\n", qPrintable(module->LastError()));
    std::exit(1);
  }
  return module;
}

}  // namespace dw::bench
