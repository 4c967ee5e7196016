#pragma once

#include <QSqlDatabase>
#include <QString>
#include <span>

#include "store/EventDecoding.h"

namespace dw {

// Inserts the rows for one computer through the Firebird client library, on the attachment of
// the open connection db but in a transaction of its own: all rows or none. The Qt driver closes
// a cursor after every execution, which for an INSERT raises an error that it then ignores; per
// row that costs almost as much as the insert. False with the database's message in error.
[[nodiscard]] bool insertEventRows(const QSqlDatabase& db, qint64 computerID,
                                   std::span<const EventRow> rows, QString& error);

}  // namespace dw
