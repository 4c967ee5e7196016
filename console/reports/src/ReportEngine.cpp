/*
 * Builds the page templates of the list and awake reports as bands of positioned text cells and
 * picture slots, then lays a data source's rows onto pages. LoadReportTemplate gives a layout by
 * name, ApplyPaperSize can resize it, and PrepareReport drives a PageBuilder while stepping the
 * source with First, Next, Prior and Eof. Each [Name] placeholder is filled from the source's
 * Variable at the moment its band is placed, so the current row and the running totals at that
 * moment decide the text. ListReportSource keeps totals up to and including its current row.
 */
#include "reports/ReportEngine.h"

#include <QRegularExpression>

#include "reports/ReportPeriods.h"

namespace dw {

namespace {

// A4 in screen units.
constexpr double kA4Short = 210 / 25.4 * kReportUnitsPerInch;
constexpr double kA4Long = 297 / 25.4 * kReportUnitsPerInch;
// Space kept free above the page header and below the page footer.
constexpr double kTopMargin = 24;
constexpr double kBottomMargin = 24;
constexpr double kCellHeight = 16;

// Text larger than 8 points gets a 26-unit cell for a title, and others get the 16-unit cell
// height. No cell made here is right-aligned.
ReportMemo cell(double x, double y, double width, const char* text, int size = 8,
                bool bold = false) {
  return {QRectF(x, y, width, size > 8 ? 26 : kCellHeight), QString::fromLatin1(text), size, bold,
          false};
}

// Title across the page, column titles below it.
ReportBand header(double pageWidth, const char* title, std::vector<ReportMemo> titles) {
  // The header band is 64 units tall: the title sits at its top and each column title is moved
  // down to y 40 and made bold.
  ReportBand band{64, {cell(18, 0, pageWidth - 36, title, 12, true)}, {}};
  for (ReportMemo& memo : titles) {
    memo.rect.moveTop(40);
    memo.bold = true;
    band.memos.push_back(memo);
  }
  return band;
}

ReportBand row(std::vector<ReportMemo> memos) {
  // Every list row band is 18 units tall and has no pictures.
  return {18, std::move(memos), {}};
}

// The charts of the savings reports and the note on actions left out of the sums.
ReportBand chartSummary(double pageWidth) {
  // The left-out note sits in a 4-unit strip at the top, with a 420-unit picture slot named
  // "charts" below it inside a 460-unit band.
  return {460,
          {cell(18, 4, pageWidth - 36, "[LeftOutNote]")},
          {{QRectF(18, 28, pageWidth - 36, 420), QStringLiteral("charts")}}};
}

ReportTemplate timeRep() {
  const double width = kA4Long;
  // The fields go in the order name, page size, page header, master row, page footer and summary.
  // A width-first size of long by short side gives a landscape page.
  return {QStringLiteral("TimeRep"),
          {kA4Long, kA4Short},
          header(width, "[TimeReportTitle]",
                 {cell(18, 0, 340, "[ComputerTitle]"), cell(363, 0, 340, "[IPTitle]"),
                  cell(708, 0, 340, "[DurationTitle]")}),
          row({cell(18, 0, 340, "[Computer]"), cell(363, 0, 340, "[IP]"),
               cell(708, 0, 340, "[Duration]")}),
          row({cell(18, 0, 140, "[RunningTotalTitle]"),
               cell(160, 0, 200, "[ComputerTitle]: [PCSubTotal]"), cell(363, 0, 340, ""),
               cell(708, 0, 340, "[DurationTitle]: [DurationSubTotal]")}),
          chartSummary(width)};
}

ReportTemplate costRep() {
  const double width = kA4Long;
  return {QStringLiteral("CostRep"),
          {kA4Long, kA4Short},
          header(width, "[CostReportTitle]",
                 {cell(18, 0, 340, "[ComputerTitle]"), cell(363, 0, 340, "[DurationTitle]"),
                  cell(708, 0, 340, "[CostTitle]")}),
          row({cell(18, 0, 340, "[Computer]"), cell(363, 0, 340, "[Duration]"),
               cell(708, 0, 340, "[Cost]")}),
          row({cell(18, 0, 140, "[RunningTotalTitle]"),
               cell(160, 0, 200, "[ComputerTitle]: [PCSubTotal]"),
               cell(363, 0, 340, "[DurationTitle]: [DurationSubTotal]"),
               cell(708, 0, 340, "[CostTitle]: [CostSubTotal]"), cell(1050, 0, 50, "")}),
          chartSummary(width)};
}

ReportTemplate pcRep() {
  const double width = kA4Short;
  // Portrait, with no summary band, so PrepareReport adds no charts to this report.
  return {QStringLiteral("PCRep"),
          {kA4Short, kA4Long},
          header(width, "[PCReportTitle]",
                 {cell(18, 0, 340, "[ComputerTitle]"), cell(363, 0, 340, "[IPTitle]")}),
          row({cell(18, 0, 340, "[Computer]"), cell(363, 0, 340, "[IP]")}),
          row({cell(18, 0, 140, "[RunningTotalTitle]"),
               cell(160, 0, 200, "[ComputerTitle]: [PCSubTotal]"), cell(363, 0, 340, "")}),
          {}};
}

// What keeps PCs awake: a line per cause with what to do about it and its PCs below, the total
// and the charts last.
ReportTemplate awakeRep() {
  const double width = kA4Long;
  return {QStringLiteral("AwakeRep"),
          {kA4Long, kA4Short},
          header(width, "[AwakeReportTitle]",
                 {cell(18, 0, 242, "[CauseTitle]"), cell(264, 0, 120, "[HoursTitle]"),
                  cell(388, 0, 60, "[KwhTitle]"), cell(452, 0, 100, "[CostTitle]"),
                  cell(556, 0, 110, "[CarbonTitle]"), cell(670, 0, 434, "[AdviceTitle]")}),
          {36,
           {cell(18, 0, 242, "[Cause]"), cell(264, 0, 120, "[Hours]"), cell(388, 0, 60, "[Kwh]"),
            cell(452, 0, 100, "[Cost]"), cell(556, 0, 110, "[Carbon]"),
            cell(670, 0, 434, "[Advice]"), cell(30, 15, width - 48, "[PCs]")},
           {}},
          {},
          {460,
           {cell(18, 4, 242, "[TotalTitle]"), cell(264, 4, 120, "[TotalHours]")},
           {{QRectF(18, 32, width - 36, 420), QStringLiteral("charts")}}}};
}

QString fillVariables(const QString& text, const ReportDataSource& source) {
  // Only letters may appear between the brackets, and the name is lowercased before lookup. For
  // example, "[ComputerTitle]: [PCSubTotal]" becomes Variable("computertitle") + ": " +
  // Variable("pcsubtotal"). Unknown names give whatever Variable returns for them.
  static const QRegularExpression variable(QStringLiteral("\\[([A-Za-z]+)\\]"));
  QString filled;
  qsizetype from = 0;
  for (auto match = variable.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    filled += text.mid(from, found.capturedStart() - from);
    filled += source.Variable(found.captured(1).toLower());
    from = found.capturedEnd();
  }
  // Keeps any text after the last placeholder, or the whole text when there is none.
  return filled + text.mid(from);
}

// Fills pages band by band.
class PageBuilder {
 public:
  PageBuilder(const ReportTemplate& layout, ReportDataSource& source)
      : layout_(layout), source_(source) {}

  // Starts a page at the top margin with the page header placed first.
  void startPage() {
    pages_.push_back({layout_.pageSize, {}, {}});
    y_ = kTopMargin;
    place(layout_.pageHeader);
  }
  // The room left above the page footer.
  [[nodiscard]] bool fits(const ReportBand& band) const { return y_ + band.height <= footerTop(); }
  void place(const ReportBand& band) {
    PreparedPage& page = pages_.back();
    // Copies each memo and picture so the template stays unfilled for later pages, and shifts them
    // down by the current y.
    for (ReportMemo memo : band.memos) {
      memo.rect.translate(0, y_);
      memo.text = fillVariables(memo.text, source_);
      page.memos.push_back(std::move(memo));
    }
    for (ReportPicture picture : band.pictures) {
      picture.rect.translate(0, y_);
      page.pictures.push_back(std::move(picture));
    }
    y_ += band.height;
  }
  void endPage() {
    // The footer always sits at a fixed spot at the page bottom, however much of the page is used.
    y_ = footerTop();
    place(layout_.pageFooter);
  }
  std::vector<PreparedPage> take() { return std::move(pages_); }

 private:
  [[nodiscard]] double footerTop() const {
    // Page height minus the 24-unit bottom margin minus the footer band's height. An empty footer
    // has height 0, so rows may run down to the margin.
    return layout_.pageSize.height() - kBottomMargin - layout_.pageFooter.height;
  }

  // Held by reference, so the template and source must outlive the builder.
  const ReportTemplate& layout_;
  ReportDataSource& source_;
  std::vector<PreparedPage> pages_;
  double y_ = 0;
};

}  // namespace

std::optional<ReportTemplate> LoadReportTemplate(const QString& resourceName) {
  if (resourceName == QLatin1String("TimeRep")) {
    return timeRep();
  }
  if (resourceName == QLatin1String("CostRep")) {
    return costRep();
  }
  if (resourceName == QLatin1String("PCRep")) {
    return pcRep();
  }
  if (resourceName == QLatin1String("AwakeRep")) {
    return awakeRep();
  }
  // Any other name gives no layout.
  return std::nullopt;
}

void ApplyPaperSize(ReportTemplate& layout, QSizeF paper) {
  // An empty paper size keeps the template's A4 size.
  if (paper.isEmpty()) {
    return;
  }
  const bool landscape = layout.pageSize.width() > layout.pageSize.height();
  const double shortSide = std::min(paper.width(), paper.height());
  const double longSide = std::max(paper.width(), paper.height());
  // Keeps the layout's orientation: a landscape layout given 100 x 200 paper becomes 200 x 100.
  layout.pageSize = landscape ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
}

std::vector<PreparedPage> PrepareReport(const ReportTemplate& layout, ReportDataSource& source) {
  PageBuilder builder(layout, source);
  // Resets the running totals and counts the first row in them.
  source.First();
  builder.startPage();
  while (!source.Eof()) {
    if (!builder.fits(layout.masterData)) {
      // The footer's running totals stop at the last row of its page.
      source.Prior();
      builder.endPage();
      source.Next();
      builder.startPage();
    }
    builder.place(layout.masterData);
    source.Next();
  }
  // Skipped for layouts whose summary band is empty.
  if (!layout.summary.memos.empty() || !layout.summary.pictures.empty()) {
    // A summary that does not fit below the last row moves to a fresh page.
    if (!builder.fits(layout.summary)) {
      builder.endPage();
      builder.startPage();
    }
    builder.place(layout.summary);
  }
  // At Eof the totals cover every row, so the last footer shows the grand totals.
  builder.endPage();
  return builder.take();
}

ListReportSource::ListReportSource(ReportKind kind, std::vector<TTimeNodeData> rows,
                                   ConversionRates rates, int leftOut, QLocale locale)
    : kind_(kind),
      rows_(std::move(rows)),
      rates_(rates),
      leftOut_(leftOut),
      locale_(std::move(locale)) {}

ListReportSource::ListReportSource(const std::vector<TPCNodeData>& rows) {
  for (const TPCNodeData& row : rows) {
    // PC rows carry no saved days or duration text. kind_ stays empty, which selects the PC
    // layout.
    rows_.push_back({row.computerID, row.computerName, row.ipAddress, 0, {}});
  }
}

void ListReportSource::SetPeriod(const ReportPeriod& period) {
  // Period text is kept only when at least one end of the period is set, and titled appends it in
  // brackets.
  periodText_ = period.from.isValid() || period.to.isValid() ? PeriodDaysText(period) : QString();
}

QString ListReportSource::titled(const QString& title) const {
  return periodText_.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, periodText_);
}

// Called with +1 when a row is entered and -1 when it is left backwards. This keeps the totals
// equal to rows 0 through current_ while not at Eof.
void ListReportSource::add(int sign) {
  runningCount_ += sign;
  runningDays_ += sign * rows_[current_].savedDays;
}

void ListReportSource::First() {
  current_ = 0;
  runningCount_ = 0;
  runningDays_ = 0;
  if (!Eof()) {
    add(1);
  }
}

void ListReportSource::Next() {
  // Further Next calls at Eof change nothing. Stepping onto Eof adds nothing, so the totals still
  // cover all rows.
  if (Eof()) {
    return;
  }
  ++current_;
  if (!Eof()) {
    add(1);
  }
}

void ListReportSource::Prior() {
  if (current_ == 0) {
    return;
  }
  // At Eof nothing was counted for the Eof position, so only the index moves back. For rows of 1,
  // 2 and 3 days, Prior from row 1 drops the total from 3 to 1.
  if (!Eof()) {
    add(-1);
  }
  --current_;
}

bool ListReportSource::Eof() const {
  return current_ >= rows_.size();
}

QString ListReportSource::TemplateName() const {
  // No kind means the source was built from PC rows.
  if (!kind_) {
    return QStringLiteral("PCRep");
  }
  return IsCostKind(*kind_) || IsCarbonKind(*kind_) ? QStringLiteral("CostRep")
                                                    : QStringLiteral("TimeRep");
}

QString ListReportSource::Variable(const QString& name) const {
  // The report-wide variables are answered before the null check, so footers and summaries still
  // fill at Eof.
  const TTimeNodeData* row = Eof() ? nullptr : &rows_[current_];
  // PC sources have no kind and fall back to the hours kind for shared titles.
  const ReportKind kind = kind_.value_or(ReportKind::Hours);
  if (name == QLatin1String("timereporttitle")) {
    return titled(reporttext::ReportTitle(kind));
  }
  if (name == QLatin1String("costreporttitle")) {
    // Both list title variables give the title of the same kind, so one text serves both the time
    // and cost layouts.
    return titled(reporttext::ReportTitle(kind));
  }
  if (name == QLatin1String("pcreporttitle")) {
    return titled(reporttext::PCReportTitle());
  }
  if (name == QLatin1String("computertitle")) {
    return reporttext::Computer();
  }
  if (name == QLatin1String("iptitle")) {
    return reporttext::IPAddress();
  }
  if (name == QLatin1String("durationtitle")) {
    return reporttext::TotalTime();
  }
  if (name == QLatin1String("costtitle")) {
    return reporttext::ValueTitle(kind);
  }
  if (name == QLatin1String("runningtotaltitle")) {
    return reporttext::RunningTotal();
  }
  if (name == QLatin1String("pcsubtotal")) {
    return QString::number(runningCount_);
  }
  if (name == QLatin1String("durationsubtotal")) {
    return SavedTimeText(runningDays_);
  }
  if (name == QLatin1String("costsubtotal")) {
    return SavingsValueText(kind, runningDays_, rates_, locale_);
  }
  if (name == QLatin1String("leftoutnote")) {
    return reporttext::LeftOutNote(leftOut_);
  }
  if (!row) {
    return {};
  }
  if (name == QLatin1String("computer")) {
    return row->computerName;
  }
  if (name == QLatin1String("ip")) {
    return row->ipAddress;
  }
  if (name == QLatin1String("duration")) {
    return row->durationText;
  }
  if (name == QLatin1String("cost")) {
    return SavingsValueText(kind, row->savedDays, rates_, locale_);
  }
  return {};
}

namespace {

std::vector<PreparedPage> prepare(ListReportSource& source, std::optional<QSizeF> paper) {
  // TemplateName returns only names that LoadReportTemplate knows, so the optional is always
  // filled.
  std::optional<ReportTemplate> layout = LoadReportTemplate(source.TemplateName());
  if (paper) {
    ApplyPaperSize(*layout, *paper);
  }
  return PrepareReport(*layout, source);
}

}  // namespace

std::vector<PreparedPage> PrepareSavingsReport(ReportKind kind, const TimeReportData& data,
                                               const ConversionRates& rates,
                                               std::optional<QSizeF> paper, const QLocale& locale) {
  // The rows are copied into the source, so the report works on its own copy of the data.
  ListReportSource source(kind, data.rows, rates, data.leftOut, locale);
  source.SetPeriod(data.period);
  return prepare(source, paper);
}

std::vector<PreparedPage> PreparePCReport(const PCReportData& data, std::optional<QSizeF> paper) {
  ListReportSource source(data.rows);
  source.SetPeriod(data.period);
  return prepare(source, paper);
}

}  // namespace dw
