#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace dw {

// The console's translation of a message text.
[[nodiscard]] QString storeText(const char* text);

// The database's own message of a failed statement (the driver's text when it gave none).
[[nodiscard]] QString databaseMessage(const QSqlQuery& query);

// Prepares the statement, binds the values in order and runs it; false with the database's
// message in error. Every value reaches the database as a bound parameter, never as SQL text.
[[nodiscard]] bool runSql(QSqlQuery& query, const QString& sql, const QVariantList& values,
                          QString& error);

}  // namespace dw
