/*
 * Turns prepared report pages into painted output on any paged Qt device, and into a PDF file.
 * PaintReport drives the pages: it sets each page's layout from its size, scales report units to
 * device pixels, and hands each page to PaintReportPage. PaintReportPage draws the text memos, the
 * chart picture through PaintReportCharts, and a header rule. WriteReportPdf sets up a PDF writer
 * and turns a failed paint into a translated error message.
 */
#include "reports/ReportPainter.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include "reports/SavingsCharts.h"

namespace dw {

QPageLayout ReportPageLayout(const PreparedPage& page) {
  const QSizeF size = page.size * kReportPointsPerUnit;
  // A square page counts as portrait; QPageSize gets the portrait dimensions and the orientation
  // separately, and fuzzy matching lets a near-standard size snap to its named paper size.
  const bool landscape = size.width() > size.height();
  const QSizeF portrait = landscape ? size.transposed() : size;
  return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void PaintReportPage(QPainter& painter, const PreparedPage& page, const ReportCharts& charts) {
  for (const ReportMemo& memo : page.memos) {
    QFont font(QStringLiteral("Arial"));
    // Memo sizes are in points, 72 to the inch, converted here to report units, which the page
    // scale then takes to device pixels.
    font.setPixelSize(qRound(memo.fontSize * kReportUnitsPerInch / 72));
    font.setBold(memo.bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int flags =
        Qt::TextSingleLine | Qt::AlignVCenter | (memo.alignRight ? Qt::AlignRight : Qt::AlignLeft);
    // The clip keeps an overlong text off its neighbours; restore drops it before the next memo.
    painter.save();
    painter.setClipRect(memo.rect);
    painter.drawText(memo.rect, flags, memo.text);
    painter.restore();
  }
  for (const ReportPicture& picture : page.pictures) {
    if (!charts.empty() && picture.name == QLatin1String("charts")) {
      PaintReportCharts(painter, picture.rect, charts);
    }
  }
  // A rule under the page header and above the footer, as the layouts draw them.
  painter.setPen(QPen(Qt::gray, 0.5));
  for (const ReportMemo& memo : page.memos) {
    // Only the first bold 8-point memo gets a rule, one unit under it and 18 units in from each
    // side.
    if (memo.bold && memo.fontSize == 8) {
      painter.drawLine(QPointF(18, memo.rect.bottom() + 1),
                       QPointF(page.size.width() - 18, memo.rect.bottom() + 1));
      break;
    }
  }
}

bool PaintReport(QPagedPaintDevice& device, const std::vector<PreparedPage>& pages,
                 const ReportCharts& charts) {
  if (pages.empty()) {
    return true;
  }
  // The first page's layout must be in place before begin(); later pages change it just before
  // newPage().
  device.setPageLayout(ReportPageLayout(pages.front()));
  QPainter painter;
  if (!painter.begin(&device)) {
    return false;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      device.setPageLayout(ReportPageLayout(pages[i]));
      device.newPage();
    }
    painter.save();
    // Report units to the device's pixels.
    const double scale = device.logicalDpiX() / kReportUnitsPerInch;
    painter.scale(scale, scale);
    PaintReportPage(painter, pages[i], charts);
    painter.restore();
  }
  return painter.end();
}

bool WriteReportPdf(const QString& file, const std::vector<PreparedPage>& pages,
                    const ReportCharts& charts, QString& error) {
  QPdfWriter writer(file);
  // This resolution becomes the logical DPI that PaintReport divides by units per inch for its
  // scale.
  writer.setResolution(300);
  writer.setCreator(QStringLiteral("Dozewell"));
  if (!PaintReport(writer, pages, charts)) {
    error = QCoreApplication::translate("dw::Reports", "Cannot write %1").arg(file);
    return false;
  }
  return true;
}

}  // namespace dw
