#pragma once

#include <QStringList>
#include <QTreeWidget>
#include <vector>

namespace dw::testing {

// A report list's rows as texts, in display order.
inline std::vector<QStringList> shown(QTreeWidget& list) {
  std::vector<QStringList> rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c) {
      texts << list.topLevelItem(i)->text(c);
    }
    rows.push_back(texts);
  }
  return rows;
}

}  // namespace dw::testing
