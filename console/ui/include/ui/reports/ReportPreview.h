#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "reports/ReportData.h"
#include "reports/ReportEngine.h"
#include "reports/SavingsCharts.h"

class QPrinter;
class QPrintPreviewWidget;

namespace dw::ui {

// The paper of the default printer in report units; none when the PC has no printer or its
// paper cannot be read (the layout's own paper is kept then).
[[nodiscard]] std::optional<QSizeF> DefaultPrinterPaper();

// The preview of a printed report: one page zoom; zoom, save (PDF, and the text and CSV
// exports), print and close.
class TReportPreview : public QDialog {
  Q_OBJECT

 public:
  TReportPreview(std::vector<PreparedPage> pages, ReportCharts charts, QWidget* parent = nullptr);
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
  ReportCharts charts_;
  std::unique_ptr<QPrinter> printer_;
  QPrintPreviewWidget* preview_ = nullptr;
};

}  // namespace dw::ui
