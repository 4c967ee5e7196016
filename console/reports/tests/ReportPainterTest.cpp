// The charts and the PDF file of a printed savings report, painted without widgets.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>

#include "reports/ReportEngine.h"
#include "reports/ReportPainter.h"
#include "reports/SavingsCharts.h"

namespace dw {
namespace {

// Builds rows named PC00, PC01 and so on, where PCnn saved nn+1 hours, and weeks seven days apart,
// where week i saved i hours. Every value is kept in days, so each number of hours is divided by
// 24.
SavingsChartData chartData(int pcs, int weeks) {
  SavingsChartData data;
  data.kind = ReportKind::Hours;
  for (int i = 0; i < pcs; ++i) {
    TTimeNodeData row;
    row.computerName = QStringLiteral("PC%1").arg(i, 2, 10, QLatin1Char('0'));
    row.savedDays = (i + 1) / 24.0;  // PCnn saved nn+1 hours
    data.rows.push_back(row);
  }
  for (int i = 0; i < weeks; ++i) {
    data.weeks.push_back({QDate(2024, 1, 1).addDays(7 * i), i / 24.0});
  }
  return data;
}

// Per-PC bars run from the highest saving down. With 20 PCs the 12 highest get a bar each (PC19 at
// 20 hours down to PC08 at 9), and the other 8 share one bar of 1+2+…+8 = 36 hours, 13 bars in
// all. Of 30 weeks only the latest 26 are drawn, so the first bar is week 4, 28 days after the
// start, and the last bar holds 29 hours.
TEST(SavingsChartsTest, TheHighestPCsAndTheLatestWeeksGetABarEach) {
  struct Case {
    int pcs;
    int weeks;
    QStringList firstPCs;
    QList<qreal> firstHours;
    QString lastPC;
    qreal lastHours;
    QString title;
    int weekBars;
    QString firstWeek;
    qreal lastWeek;
    QString weekValues;
  };
  // In the last case there are no PCs and no weeks, so both charts come out with no bars. The
  // per-PC title still reads as it does for a few PCs.
  const Case cases[] = {
      // The weeks saved 0 and 1 hours: shown as minutes.
      {3,
       2,
       {"PC02", "PC01", "PC00"},
       {3, 2, 1},
       "PC00",
       1,
       "Savings per PC",
       2,
       "1 Jan",
       60,
       "Minutes saved"},
      // 20 PCs: the 12 highest (20 to 9 hours), then the other 8 summed (1 + ... + 8 hours).
      {20,
       30,
       {"PC19", "PC18"},
       {20, 19},
       "8 other PCs",
       36,
       "Savings per PC (the 12 highest)",
       26,
       "29 Jan",
       29,
       "Hours saved"},
      {0, 0, {}, {}, {}, 0, "Savings per PC", 0, {}, 0, "Hours saved"},
  };
  // The week labels are checked in English day-month form, so the default locale is pinned to C.
  // That setting holds for the whole process.
  QLocale::setDefault(QLocale::c());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pcs);
    const SavingsChartData data = chartData(c.pcs, c.weeks);
    const BarChart perPC = PerPCChart(data);
    EXPECT_TRUE(perPC.horizontal);
    EXPECT_EQ(perPC.title, c.title);
    EXPECT_EQ(perPC.categories.size(), perPC.values.size());
    EXPECT_EQ(perPC.categories.mid(0, c.firstPCs.size()), c.firstPCs);
    for (qsizetype i = 0; i < c.firstHours.size(); ++i) {
      EXPECT_NEAR(perPC.values[i], c.firstHours[i], 1e-9);
    }
    if (!c.lastPC.isEmpty()) {
      // Twelve top bars plus one bar for the rest caps the count at 13; fewer PCs get one bar
      // each.
      EXPECT_EQ(perPC.categories.size(), std::min(c.pcs, 13));
      EXPECT_EQ(perPC.categories.back(), c.lastPC);
      EXPECT_NEAR(perPC.values.back(), c.lastHours, 1e-9);
    }
    const BarChart weekly = WeeklyChart(data);
    EXPECT_FALSE(weekly.horizontal);
    EXPECT_EQ(weekly.values.size(), c.weekBars);
    if (c.weekBars > 0) {
      EXPECT_EQ(weekly.categories.front(), c.firstWeek);
      EXPECT_NEAR(weekly.values.back(), c.lastWeek, 1e-9);
    }
    EXPECT_EQ(weekly.valueTitle, c.weekValues);
  }
}

// Each largest value gets a round step and a tick count whose top reaches it. For example, 12345
// takes steps of 2500 and 6 ticks, a top of 15,000. Likewise, 1.3 takes steps of 0.25, whose last
// tick needs two decimals, so it prints as 1.50, while 1.2 prints with one.
TEST(SavingsChartsTest, ValueAxesStepRoundlyAndPrintWhatTheStepNeeds) {
  const struct {
    double largest;
    double step;
    int ticks;
    QString lastTick;
  } cases[] = {
      {0, 1, 5, "5"},
      {0.05, 0.01, 6, "0.06"},  // cost of a few minutes
      {0.67, 0.2, 4, "0.8"},
      {1.1, 0.2, 6, "1.2"},
      {1.3, 0.25, 6, "1.50"},
      {40, 10, 5, "50"},
      {100, 20, 6, "120"},
      {12345, 2500, 6, "15,000"},
      {987654, 200000, 6, "1,200,000"},
  };
  // US English supplies the comma group separator in 15,000. The default goes back to C at the
  // end, because it is process-wide and the other tests rely on it.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.largest);
    const ValueAxis axis = ValueAxisFor(c.largest);
    EXPECT_NEAR(axis.step, c.step, c.step * 1e-9);
    EXPECT_EQ(axis.ticks, c.ticks);
    EXPECT_GE(axis.Top(), c.largest);
    EXPECT_EQ(axis.TickText(axis.ticks), c.lastTick);
    // Every tick reads as a different figure.
    QStringList figures;
    // Ticks run from 0 to ticks inclusive. Printing too few decimals for a small step would make
    // neighbouring ticks read alike and fail this count.
    for (int tick = 0; tick <= axis.ticks; ++tick) {
      figures << axis.TickText(tick);
    }
    figures.removeDuplicates();
    EXPECT_EQ(figures.size(), axis.ticks + 1) << figures.join(u' ').toStdString();
  }
  QLocale::setDefault(QLocale::c());
}

// The lengths of the bar-coloured runs in the bars' direction, one per line of pixels across
// them, the chart painted 400 by 300.
std::vector<int> barLengths(const QList<qreal>& values, bool horizontal) {
  // Builds a chart of two bars, named one and two, on one value axis, and paints it onto a bare
  // 400 by 300 image.
  const BarChart chart{QStringLiteral("Test"),
                       {QStringLiteral("one"), QStringLiteral("two")},
                       values,
                       QStringLiteral("Hours"),
                       horizontal};
  QImage image(400, 300, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    PaintBarChart(painter, image.rect(), chart);
  }
  std::vector<int> lengths;
  // For horizontal bars each pixel row is a line across them, read left to right. For upright bars
  // the columns are scanned top to bottom instead.
  for (int across = 0; across < (horizontal ? image.height() : image.width()); ++across) {
    int length = 0;
    for (int along = 0; along < (horizontal ? image.width() : image.height()); ++along) {
      const QRgb pixel = horizontal ? image.pixel(along, across) : image.pixel(across, along);
      // Format_RGB32 keeps 0xFF in the top byte, so only the low 24 bits are compared with the bar
      // colour. The comparison's bool adds 1 for each matching pixel.
      length += (pixel & 0xFFFFFF) == kChartBarRgb;
    }
    // Lines that miss every bar are dropped, so the result holds only lines through a bar, each
    // with that bar's length.
    if (length > 0) {
      lengths.push_back(length);
    }
  }
  return lengths;
}

// The values are 40 and 20. The longest run is the 40 bar. The shorter length is the longest run
// under three quarters of it, which skips the 40 bar's own lines and leaves the 20 bar, expected
// at half the length within 2 pixels. Bars of zero paint no bar pixels at all.
TEST(SavingsChartsTest, BarsAreAsLongAsTheirValues) {
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "across" : "up");
    const std::vector<int> lengths = barLengths({40, 20}, horizontal);
    ASSERT_FALSE(lengths.empty());
    const int longer = *std::max_element(lengths.begin(), lengths.end());
    int shorter = 0;
    for (const int length : lengths) {
      shorter = length < longer * 3 / 4 ? std::max(shorter, length) : shorter;
    }
    EXPECT_GT(longer, 100);
    EXPECT_NEAR(shorter, longer / 2.0, 2);
    EXPECT_TRUE(barLengths({0, 0}, horizontal).empty());
  }
}

// 120 rows cannot fit on one page, so the report is prepared as several pages. Each prepared page
// must appear as one page object in the PDF.
TEST(ReportPdfTest, EveryPreparedPageBecomesAPageOfTheFile) {
  TimeReportData data;
  for (int i = 0; i < 120; ++i) {
    TTimeNodeData row;
    row.computerName = QStringLiteral("PC%1").arg(i);
    row.savedDays = 1;
    row.durationText = QStringLiteral("1 day");
    data.rows.push_back(row);
  }
  const std::vector<PreparedPage> pages =
      PrepareSavingsReport(ReportKind::Cost, data, ConversionRates{});
  ASSERT_GT(pages.size(), 1u);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("cost.pdf"));
  const ReportCharts charts = SavingsCharts({ReportKind::Cost, data.rows, {}, ConversionRates{}});
  QString error;
  ASSERT_TRUE(WriteReportPdf(file, pages, charts, error)) << error.toStdString();
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // The trailing newline keeps the count from also matching /Type /Pages, where an s follows
  // instead.
  EXPECT_EQ(bytes.count("/Type /Page\n"), static_cast<qsizetype>(pages.size()));

  // A path inside a folder that does not exist cannot be written. The call returns false, and the
  // error message names the file.
  EXPECT_FALSE(
      WriteReportPdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf")), pages, {}, error));
  EXPECT_TRUE(error.contains(QStringLiteral("x.pdf"))) << error.toStdString();
}

}  // namespace
}  // namespace dw
