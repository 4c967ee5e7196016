#include "store/SqlSupport.h"

#include <libintl.h>

#include <QSqlError>

namespace dw {

QString storeText(const char* text) {
  return QString::fromUtf8(dgettext("dozewell", text));
}

QString databaseMessage(const QSqlQuery& query) {
  const QSqlError error = query.lastError();
  QString text = error.databaseText().trimmed();
  return text.isEmpty() ? error.text() : text;
}

bool runSql(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error) {
  if (!query.prepare(sql)) {
    error = databaseMessage(query);
    return false;
  }
  for (const QVariant& value : values) {
    query.addBindValue(value);
  }
  if (!query.exec()) {
    error = databaseMessage(query);
    return false;
  }
  return true;
}

}  // namespace dw
