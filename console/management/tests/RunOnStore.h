#pragma once

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <initializer_list>

#include "management/manager/WorkManager.h"

namespace dw {

// Runs statements on the console's own connection, each committed: triggers that make the
// database refuse what a test needs refused.
inline void RunOnStore(TMPManager& manager, std::initializer_list<const char*> statements) {
  manager.Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
    QSqlQuery query(schemes.connection().database());
    for (const char* sql : statements) {
      EXPECT_TRUE(query.exec(QString::fromLatin1(sql))) << query.lastError().text().toStdString();
    }
  });
}

}  // namespace dw
