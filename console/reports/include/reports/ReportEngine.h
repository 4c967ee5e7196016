#pragma once

#include <QLocale>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

#include "reports/ReportData.h"

namespace dw {

// Coordinates of layouts and prepared pages are in screen units: 96 to the inch.
inline constexpr double kReportUnitsPerInch = 96;

// A text box. In a layout its text may name variables in brackets ("[Computer]").
struct ReportMemo {
  QRectF rect;
  QString text;
  int fontSize = 8;  // points, Arial
  bool bold = false;
  bool alignRight = false;

  friend bool operator==(const ReportMemo&, const ReportMemo&) = default;
};

// A box the painter fills with the picture of that name (the savings charts); the text exports
// leave it out.
struct ReportPicture {
  QRectF rect;
  QString name;
};

// A band of a layout: its height and boxes, placed relative to its top.
struct ReportBand {
  double height = 0;
  std::vector<ReportMemo> memos;
  std::vector<ReportPicture> pictures;
};

// A printed report's layout: a page header and footer on every page, the data band once per
// row, and a summary after the last row.
struct ReportTemplate {
  QString name;
  QSizeF pageSize;  // A4 in the layout's orientation until a printer's paper replaces it
  ReportBand pageHeader;
  ReportBand masterData;
  ReportBand pageFooter;
  ReportBand summary;
};

// The layouts by resource name: "TimeRep", "CostRep", "PCRep"; none for another name.
[[nodiscard]] std::optional<ReportTemplate> LoadReportTemplate(const QString& resourceName);
// Gives every page the paper's size, kept in the layout's orientation.
void ApplyPaperSize(ReportTemplate& layout, QSizeF paper);

// The rows of a printed report. First moves to the first row, Next and Prior move on and back;
// Variable gives the text of a bracketed name (compared in lower case) at the current row.
class ReportDataSource {
 public:
  virtual ~ReportDataSource() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual void Prior() = 0;
  [[nodiscard]] virtual bool Eof() const = 0;
  [[nodiscard]] virtual QString Variable(const QString& lowerName) const = 0;
};

// A page of a prepared report, every variable replaced.
struct PreparedPage {
  QSizeF size;
  std::vector<ReportMemo> memos;
  std::vector<ReportPicture> pictures;
};

// Lays the rows out on pages.
[[nodiscard]] std::vector<PreparedPage> PrepareReport(const ReportTemplate& layout,
                                                      ReportDataSource& source);

// The data of the three printed reports over a list's rows in display order, keeping the
// running count and time: adding a row adds 1 and its saved time, moving back takes them off.
class ListReportSource : public ReportDataSource {
 public:
  // An hours, cost or carbon report.
  ListReportSource(ReportKind kind, std::vector<TTimeNodeData> rows, ConversionRates rates,
                   int leftOut, QLocale locale = QLocale());
  // The PC report.
  explicit ListReportSource(const std::vector<TPCNodeData>& rows);

  // The days the rows count, named after the title when the period has an end.
  void SetPeriod(const ReportPeriod& period);

  void First() override;
  void Next() override;
  void Prior() override;
  [[nodiscard]] bool Eof() const override;
  [[nodiscard]] QString Variable(const QString& lowerName) const override;

  // The layout's resource name.
  [[nodiscard]] QString TemplateName() const;

 private:
  void add(int sign);
  [[nodiscard]] QString titled(const QString& title) const;

  std::optional<ReportKind> kind_;  // none: the PC report
  QString periodText_;
  std::vector<TTimeNodeData> rows_;
  ConversionRates rates_;
  int leftOut_ = 0;
  QLocale locale_;
  std::size_t current_ = 0;
  int runningCount_ = 0;
  double runningDays_ = 0;
};

// The report of a savings list, ready for printing and export; the title names the data's period.
[[nodiscard]] std::vector<PreparedPage> PrepareSavingsReport(
    ReportKind kind, const TimeReportData& data, const ConversionRates& rates,
    std::optional<QSizeF> paper = std::nullopt, const QLocale& locale = QLocale());
[[nodiscard]] std::vector<PreparedPage> PreparePCReport(const PCReportData& data,
                                                        std::optional<QSizeF> paper = std::nullopt);

}  // namespace dw
