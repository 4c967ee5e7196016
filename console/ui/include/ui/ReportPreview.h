#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "management/ReportData.h"
#include "management/ReportEngine.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;

namespace dw::ui {

// The paper of the default printer in report units; none when the PC has no printer or its
// paper cannot be read (the layout's own paper is kept then).
[[nodiscard]] std::optional<QSizeF> DefaultPrinterPaper();

// Paints one prepared page in report units (the painter scaled to the device by the caller).
void PaintReportPage(QPainter& painter, const PreparedPage& page, const SavingsChartData* charts);

// Paints the prepared pages, each on a page of the device; the "charts" pictures from the chart
// data when given. False when the device would not start.
bool PaintReport(QPagedPaintDevice& device, const std::vector<PreparedPage>& pages,
                 const SavingsChartData* charts);
// The prepared pages as a PDF file; false with error set.
[[nodiscard]] bool WriteReportPdf(const QString& file, const std::vector<PreparedPage>& pages,
                                  const SavingsChartData* charts, QString& error);

// The preview of a printed report: one page zoom; zoom, save (PDF, and the text and CSV
// exports), print and close.
class TReportPreview : public QDialog {
  Q_OBJECT

 public:
  TReportPreview(std::vector<PreparedPage> pages, std::optional<SavingsChartData> charts,
                 QWidget* parent = nullptr);
  ~TReportPreview() override;

  [[nodiscard]] const std::vector<PreparedPage>& Pages() const { return pages_; }
  [[nodiscard]] QPrintPreviewWidget& PreviewWidget() { return *preview_; }
  // Saves in the format that the file name's filter names ("*.pdf", "*.txt", "*.csv"); false
  // with a message shown when the file could not be written.
  bool SaveAs(const QString& file, const QString& filter);
  // The save list's filters, PDF first.
  [[nodiscard]] static QStringList SaveFilters();

 private:
  void save();
  void print();

  std::vector<PreparedPage> pages_;
  std::optional<SavingsChartData> charts_;
  std::unique_ptr<QPrinter> printer_;
  QPrintPreviewWidget* preview_ = nullptr;
};

}  // namespace dw::ui
