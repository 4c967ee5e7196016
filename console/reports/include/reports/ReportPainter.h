#pragma once

#include <QPageLayout>
#include <QString>
#include <vector>

#include "reports/ReportData.h"
#include "reports/ReportEngine.h"
#include "reports/SavingsCharts.h"

class QPagedPaintDevice;
class QPainter;

namespace dw {

// Points (of PDF and printer pages) per report unit.
inline constexpr double kReportPointsPerUnit = 72.0 / kReportUnitsPerInch;

// The page a prepared page is printed on: its size, in its orientation, without margins.
[[nodiscard]] QPageLayout ReportPageLayout(const PreparedPage& page);

// Paints one prepared page in report units (the painter scaled to the device by the caller); the
// "charts" pictures show the charts given.
void PaintReportPage(QPainter& painter, const PreparedPage& page, const ReportCharts& charts);

// Paints the prepared pages, each on a page of the device in its own size and orientation. False
// when the device would not start.
bool PaintReport(QPagedPaintDevice& device, const std::vector<PreparedPage>& pages,
                 const ReportCharts& charts);

// The prepared pages as a PDF file; false with error set. Needs a QGuiApplication (fonts).
[[nodiscard]] bool WriteReportPdf(const QString& file, const std::vector<PreparedPage>& pages,
                                  const ReportCharts& charts, QString& error);

}  // namespace dw
