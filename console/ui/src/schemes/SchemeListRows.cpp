#include "ui/schemes/SchemeListRows.h"

#include <algorithm>

#include "shared/uPowerSchemes.h"

namespace dw {

std::vector<SchemeRow> SortedSchemeRows(const TPowerSchemes& schemes) {
  std::vector<SchemeRow> rows;
  for (int i = 0; i < schemes.Count(); ++i) {
    const TPowerScheme* scheme = schemes.Item(i);
    rows.push_back({QString::fromStdString(scheme->Name()),
                    QString::fromStdString(scheme->Description()), scheme->ID()});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const SchemeRow& a, const SchemeRow& b) {
    const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : a.description.compare(b.description, Qt::CaseInsensitive) < 0;
  });
  return rows;
}

QString SchemeRowCaption(const SchemeRow& row) {
  return row.description.trimmed().isEmpty()
             ? row.name
             : QStringLiteral("%1 (%2)").arg(row.name, row.description);
}

}  // namespace dw
