/*
 * Shows a report's prepared pages and charts in a print-preview dialog, where the user can zoom,
 * save to PDF, text or CSV, or print. The dialog owns a high-resolution QPrinter. The first page
 * sets its page layout, the preview widget paints onto it through PaintReport whenever it needs a
 * redraw, and print() reuses it after the print dialog so the user's printer choices apply.
 * DefaultPrinterPaper gives report preparation the default printer's paper size in report units.
 */
#include "ui/reports/ReportPreview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>

#include "reports/ReportExport.h"
#include "reports/ReportPainter.h"

namespace dw::ui {

// Gives nullopt when there is no default printer or its page size is empty. Otherwise the size in
// points is divided by kReportPointsPerUnit.
std::optional<QSizeF> DefaultPrinterPaper() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) {
    return std::nullopt;
  }
  const QSizeF points = printer.defaultPageSize().size(QPageSize::Point);
  if (points.isEmpty()) {
    return std::nullopt;
  }
  return points / kReportPointsPerUnit;
}

TReportPreview::TReportPreview(std::vector<PreparedPage> pages, ReportCharts charts,
                               QWidget* parent)
    : QDialog(parent),
      pages_(std::move(pages)),
      charts_(std::move(charts)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setWindowTitle(tr("Print Preview"));
  resize(900, 680);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  layout->addWidget(tools);
  // With full-page mode, painting coordinates start at the paper corner rather than at the
  // printable area.
  printer_->setFullPage(true);
  if (!pages_.empty()) {
    // With no pages the printer keeps its own default layout.
    printer_->setPageLayout(ReportPageLayout(pages_.front()));
  }
  preview_ = new QPrintPreviewWidget(printer_.get(), this);
  layout->addWidget(preview_, 1);
  // Fires on every redraw the preview needs, and the painter repaints all pages from pages_ and
  // charts_ each time.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { (void)PaintReport(*printer, pages_, charts_); });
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

// SaveAs picks the format by finding "*.txt" or "*.csv" in the chosen filter text, so these
// entries and its checks must agree.
QStringList TReportPreview::SaveFilters() {
  return {tr("PDF file") + QStringLiteral(" (*.pdf)"), TfrTavTextExport().Description(),
          TfrTavCSVExport().Description()};
}

// Any filter without those patterns, an empty one included, writes a PDF; on failure a warning
// names the file.
bool TReportPreview::SaveAs(const QString& file, const QString& filter) {
  bool saved = false;
  QString error;
  if (filter.contains(QLatin1String("*.txt"))) {
    saved = TfrTavTextExport().ExportToFile(pages_, file);
  } else if (filter.contains(QLatin1String("*.csv"))) {
    saved = TfrTavCSVExport().ExportToFile(pages_, file);
  } else {
    saved = WriteReportPdf(file, pages_, charts_, error);
  }
  if (!saved) {
    QMessageBox::warning(this, windowTitle(), tr("Cannot write %1").arg(file));
  }
  return saved;
}

void TReportPreview::save() {
  QString filter;
  // An empty name means the user cancelled, and nothing is written.
  const QString file = QFileDialog::getSaveFileName(
      this, tr("Save"), QString(), SaveFilters().join(QStringLiteral(";;")), &filter);
  if (!file.isEmpty()) {
    (void)SaveAs(file, filter);
  }
}

void TReportPreview::print() {
  // The dialog edits printer_ in place, so the chosen printer and settings also stay for later
  // prints.
  QPrintDialog dialog(printer_.get(), this);
  if (dialog.exec() == QDialog::Accepted) {
    (void)PaintReport(*printer_, pages_, charts_);
  }
}

}  // namespace dw::ui
