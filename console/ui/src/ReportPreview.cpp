/*
 * Paints prepared report pages (text memos, a savings-charts picture and a header rule) onto any
 * paged device. The same painting drives a print-preview dialog, printing and PDF export. Page
 * sizes are in report units. layoutOf turns each page's size into a points-based QPageLayout with
 * an orientation, and PaintReport sets that layout page by page, then scales the painter from
 * report units to device pixels. TReportPreview owns the pages, optional chart data and one
 * high-resolution QPrinter, which the preview widget and the print dialog share. Save picks PDF,
 * text or CSV from the filter the user chose.
 */
#include "ui/ReportPreview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>

#include "management/ReportExport.h"
#include "ui/SavingsCharts.h"

namespace dw::ui {

namespace {

// Points per report unit, for converting between page sizes in report units and QPageSize points.
constexpr double kPointsPerUnit = 72.0 / kReportUnitsPerInch;

QPageLayout layoutOf(const PreparedPage& page) {
  const QSizeF size = page.size * kPointsPerUnit;
  const bool landscape = size.width() > size.height();
  // QPageSize is given portrait dimensions, and a landscape page passes its size transposed with
  // the Landscape orientation. For example, 842×595 pt becomes 595×842 in Landscape. FuzzyMatch
  // lets a size close to a standard paper take that paper's name.
  const QSizeF portrait = landscape ? size.transposed() : size;
  return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

void PaintReportPage(QPainter& painter, const PreparedPage& page, const SavingsChartData* charts) {
  for (const ReportMemo& memo : page.memos) {
    QFont font(QStringLiteral("Arial"));
    // Memo sizes are in points and the painter works in report units. A 12-point memo gets a pixel
    // size of 12 × kReportUnitsPerInch / 72, rounded.
    font.setPixelSize(qRound(memo.fontSize * kReportUnitsPerInch / 72));
    font.setBold(memo.bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int flags =
        Qt::TextSingleLine | Qt::AlignVCenter | (memo.alignRight ? Qt::AlignRight : Qt::AlignLeft);
    painter.save();
    // The clip keeps text longer than its rect out of its neighbours, and restore() drops the clip
    // again before the next memo.
    painter.setClipRect(memo.rect);
    painter.drawText(memo.rect, flags, memo.text);
    painter.restore();
  }
  for (const ReportPicture& picture : page.pictures) {
    // Only a picture named "charts" is painted, and only when chart data was given. Other pictures
    // are skipped.
    if (charts && picture.name == QLatin1String("charts")) {
      PaintSavingsCharts(painter, picture.rect, *charts);
    }
  }
  // A rule under the page header and above the footer, as the layouts draw them.
  painter.setPen(QPen(Qt::gray, 0.5));
  for (const ReportMemo& memo : page.memos) {
    // The first bold 8-point memo is treated as the header. One gray line is drawn 1 unit below
    // it, inset 18 units from each side of the page, and the loop stops there.
    if (memo.bold && memo.fontSize == 8) {
      painter.drawLine(QPointF(18, memo.rect.bottom() + 1),
                       QPointF(page.size.width() - 18, memo.rect.bottom() + 1));
      break;
    }
  }
}

// Gives the default printer's paper in report units, or nullopt when there is no default printer
// or its page size is empty.
std::optional<QSizeF> DefaultPrinterPaper() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) {
    return std::nullopt;
  }
  const QSizeF points = printer.defaultPageSize().size(QPageSize::Point);
  if (points.isEmpty()) {
    return std::nullopt;
  }
  return points / kPointsPerUnit;
}

bool PaintReport(QPagedPaintDevice& device, const std::vector<PreparedPage>& pages,
                 const SavingsChartData* charts) {
  // No pages means success, and the device is left untouched.
  if (pages.empty()) {
    return true;
  }
  // The first page's layout is set before begin(), since begin() opens the first page. Later pages
  // set theirs before newPage().
  device.setPageLayout(layoutOf(pages.front()));
  QPainter painter;
  if (!painter.begin(&device)) {
    return false;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      device.setPageLayout(layoutOf(pages[i]));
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
                    const SavingsChartData* charts, QString& error) {
  QPdfWriter writer(file);
  writer.setResolution(300);
  writer.setCreator(QStringLiteral("Dozewell"));
  // Painting failures, including a file that cannot be opened, come back as false and get a
  // translated message naming the file.
  if (!PaintReport(writer, pages, charts)) {
    error = QCoreApplication::translate("dw::ui::TReportPreview", "Cannot write %1").arg(file);
    return false;
  }
  return true;
}

TReportPreview::TReportPreview(std::vector<PreparedPage> pages,
                               std::optional<SavingsChartData> charts, QWidget* parent)
    : QDialog(parent),
      pages_(std::move(pages)),
      charts_(std::move(charts)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setWindowTitle(tr("Print Preview"));
  resize(900, 680);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  layout->addWidget(tools);
  // Full-page mode puts the painter's origin at the paper's corner instead of inside the printer
  // margins, matching page coordinates that start at the edge.
  printer_->setFullPage(true);
  if (!pages_.empty()) {
    printer_->setPageLayout(layoutOf(pages_.front()));
  }
  preview_ = new QPrintPreviewWidget(printer_.get(), this);
  layout->addWidget(preview_, 1);
  // The preview calls back whenever it needs its pages, and PaintReport redraws them all. The
  // result is ignored here.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
    (void)PaintReport(*printer, pages_, charts_ ? &*charts_ : nullptr);
  });
  preview_->setZoomMode(QPrintPreviewWidget::FitInView);
  tools->addAction(tr("Zoom in"), preview_, [this] { preview_->zoomIn(); });
  tools->addAction(tr("Zoom out"), preview_, [this] { preview_->zoomOut(); });
  tools->addAction(tr("Whole page"), preview_, [this] { preview_->fitInView(); });
  tools->addSeparator();
  tools->addAction(tr("Save"), this, &TReportPreview::save);
  tools->addAction(tr("Print"), this, &TReportPreview::print);
  tools->addSeparator();
  tools->addAction(tr("Close"), this, &QDialog::reject);
}

TReportPreview::~TReportPreview() = default;

QStringList TReportPreview::SaveFilters() {
  return {tr("PDF file") + QStringLiteral(" (*.pdf)"), TfrTavTextExport().Description(),
          TfrTavCSVExport().Description()};
}

// The filter is matched by the extension it contains. Any other filter, including the PDF one or
// an empty one, writes a PDF. WriteReportPdf's own error text is not used, and the warning shown
// is the same in all three cases.
bool TReportPreview::SaveAs(const QString& file, const QString& filter) {
  bool saved = false;
  QString error;
  if (filter.contains(QLatin1String("*.txt"))) {
    saved = TfrTavTextExport().ExportToFile(pages_, file);
  } else if (filter.contains(QLatin1String("*.csv"))) {
    saved = TfrTavCSVExport().ExportToFile(pages_, file);
  } else {
    saved = WriteReportPdf(file, pages_, charts_ ? &*charts_ : nullptr, error);
  }
  if (!saved) {
    QMessageBox::warning(this, windowTitle(), tr("Cannot write %1").arg(file));
  }
  return saved;
}

void TReportPreview::save() {
  QString filter;
  const QString file = QFileDialog::getSaveFileName(
      this, tr("Save"), QString(), SaveFilters().join(QStringLiteral(";;")), &filter);
  // A cancelled dialog returns an empty name, and nothing is written.
  if (!file.isEmpty()) {
    (void)SaveAs(file, filter);
  }
}

void TReportPreview::print() {
  QPrintDialog dialog(printer_.get(), this);
  // The pages are painted with the settings the user accepted in the dialog, on the same printer
  // the preview uses.
  if (dialog.exec() == QDialog::Accepted) {
    (void)PaintReport(*printer_, pages_, charts_ ? &*charts_ : nullptr);
  }
}

}  // namespace dw::ui
