/*
 * Turns a scheme collection into rows for lists and combo boxes, builds a row's one-line caption,
 * and checks whether a name and description pair is already used by a scheme other than the one
 * being edited.
 */
#include "ui/schemes/SchemeListRows.h"

#include <QCoreApplication>
#include <algorithm>

#include "shared/uPowerSchemes.h"

namespace dw::ui {

std::vector<SchemeRow> SortedSchemeRows(const TPowerSchemes& schemes) {
  std::vector<SchemeRow> rows;
  for (int i = 0; i < schemes.Count(); ++i) {
    const TPowerScheme* scheme = schemes.Item(i);
    rows.push_back({QString::fromStdString(scheme->Name()),
                    QString::fromStdString(scheme->Description()), scheme->ID()});
  }
  // Sorts case-insensitively by name, then by description when the names match; stable_sort keeps
  // schemes that are equal in both in collection order.
  std::stable_sort(rows.begin(), rows.end(), [](const SchemeRow& a, const SchemeRow& b) {
    const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : a.description.compare(b.description, Qt::CaseInsensitive) < 0;
  });
  return rows;
}

QString SchemeRowCaption(const SchemeRow& row) {
  // A description of only spaces counts as none, so the caption is the bare name; otherwise the
  // untrimmed description goes in brackets after it.
  return row.description.trimmed().isEmpty()
             ? row.name
             : QStringLiteral("%1 (%2)").arg(row.name, row.description);
}

std::optional<QString> SchemeNameClash(const TPowerSchemes& schemes, const std::string& name,
                                       const std::string& description, const TPowerScheme* edited) {
  const TPowerScheme* same = schemes.FindByNameAndDescription(name, description);
  // There is no clash when nothing matches or when the match is the edited scheme itself.
  if (same == nullptr || same == edited) {
    return std::nullopt;
  }
  // A null edited scheme means a new scheme is being named, and that case gets the first wording.
  return edited == nullptr ? QCoreApplication::translate(
                                 "dw::SchemeNames", "A Power Scheme with that name already exists")
                           : QCoreApplication::translate("dw::SchemeNames",
                                                         "A scheme with that name already exists");
}

}  // namespace dw::ui
