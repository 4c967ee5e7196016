#include "reports/ReportExport.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cmath>

namespace dw {

namespace {

// Line slots of a page; the layouts' pages stay well within them.
constexpr int kLineSlots = 201;

struct Piece {
  double x;
  QString text;
  const ReportMemo* memo;
};

struct Item {
  QRectF rect;
  QString text;
};

}  // namespace

TfrTavTextExport::TfrTavTextExport() = default;

QString TfrTavTextExport::Description() const {
  return QCoreApplication::translate("dw::Reports", "ASCII Text file") + QStringLiteral(" (*.txt)");
}

TfrTavCSVExport::TfrTavCSVExport() {
  Delimiter = QLatin1Char(',');
  AlwaysQuote = false;
  KillEmptyLines = false;
}

QString TfrTavCSVExport::Description() const {
  return QCoreApplication::translate("dw::Reports", "CSV File") + QStringLiteral(" (*.csv)");
}

QString TfrTavTextExport::field(const QString& text) const {
  // Inner quotes stay as they are, as the readers of these files have always had them.
  if (AlwaysQuote || text.contains(Delimiter)) {
    return QuoteChar + text + QuoteChar;
  }
  return text;
}

QStringList TfrTavTextExport::pageRows(const PreparedPage& page) const {
  // 1. Each line of each box into its line slot, in increasing x (right-aligned boxes by their
  // right edge); a piece goes after those of the same x.
  std::array<std::vector<Piece>, kLineSlots> lines;
  const double lineHeight = 14 / ScaleY;
  for (const ReportMemo& memo : page.memos) {
    const QStringList texts = memo.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < texts.size(); ++i) {
      const double y = memo.rect.top() + i * lineHeight;
      const long slot = std::lround(y / lineHeight);
      if (slot < 0 || slot >= kLineSlots) {
        continue;
      }
      const double x = (memo.alignRight ? memo.rect.right() : memo.rect.left()) * ScaleX;
      auto& line = lines[static_cast<std::size_t>(slot)];
      const auto after = std::upper_bound(line.begin(), line.end(), x,
                                          [](double value, const Piece& p) { return value < p.x; });
      line.insert(after, {x, texts[i], &memo});
    }
  }
  // 2. The lines of one box make one item, joined without separator.
  std::vector<Item> items;
  for (const auto& line : lines) {
    for (const Piece& piece : line) {
      if (KillEmptyLines && piece.text.isEmpty()) {
        continue;
      }
      const auto same = std::find_if(items.begin(), items.end(), [&](const Item& item) {
        return item.rect == piece.memo->rect;
      });
      if (same == items.end()) {
        items.push_back({piece.memo->rect, piece.text});
      } else {
        same->text += piece.text;
      }
    }
  }
  // 3. Items by top edge, then left edge; those of one top edge form a row.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top()
                                        : a.rect.left() < b.rect.left();
  });
  QStringList rows;
  for (auto first = items.begin(); first != items.end();) {
    const auto end = std::find_if(
        first, items.end(), [&](const Item& item) { return item.rect.top() != first->rect.top(); });
    QString row;
    for (auto item = first; item != end; ++item) {
      // Empty fields at the start of a row are dropped: a field joins only a row with text.
      if (row.isEmpty()) {
        row = field(item->text);
      } else {
        row += Delimiter + field(item->text);
      }
    }
    if (!row.isEmpty()) {
      rows << row;
    }
    first = end;
  }
  return rows;
}

QByteArray TfrTavTextExport::Export(const std::vector<PreparedPage>& pages) const {
  QString text;
  for (const PreparedPage& page : pages) {
    for (const QString& row : pageRows(page)) {
      text += row + QStringLiteral("\r\n");
    }
    if (PageBreaks) {
      text += QStringLiteral("\f\r\n");
    }
  }
  if (ConvertToOEM) {
    // The system's own 8-bit character set stands for the console code page here.
    QStringEncoder oem(QStringEncoder::System);
    return oem.encode(text);
  }
  return text.toUtf8();
}

bool TfrTavTextExport::ExportToFile(const std::vector<PreparedPage>& pages,
                                    const QString& fileName) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  file.write(Export(pages));
  return file.commit();
}

}  // namespace dw
