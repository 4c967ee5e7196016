#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

#include "shared/DateTime.h"
#include "store/StoreText.h"

namespace dw {

// The database's own message of a failed statement (the driver's text when it gave none).
[[nodiscard]] QString databaseMessage(const QSqlQuery& query);

// Prepares the statement, binds the values in order and runs it; false with the database's
// message in error. Every value reaches the database as a bound parameter, never as SQL text.
[[nodiscard]] bool runSql(QSqlQuery& query, const QString& sql, const QVariantList& values,
                          QString& error);

// A stored date-time as a TIMESTAMP parameter (NULL for an invalid value), and back (none for
// NULL or an unreadable value).
[[nodiscard]] QVariant timestampValue(DateTime value);
[[nodiscard]] std::optional<DateTime> dateTimeValue(const QVariant& value);
// The date-time in the locale's short form; empty for an invalid value.
[[nodiscard]] QString shortDateTimeText(DateTime value);

}  // namespace dw
