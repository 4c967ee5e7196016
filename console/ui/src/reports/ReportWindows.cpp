/*
 * Builds the console's report dialogs on one base form with a heading, an optional period bar, a
 * sortable list, a chart area, a footer and Print and Close buttons. The subclasses cover savings
 * (hours, cost, carbon), the PC list, awake causes and per-day scheme use. SetContext, or
 * SetManager which builds the context from the manager, stores the data sources, restores the
 * window placement once, shows the kept period and calls the subclass's Load. Load fills the list
 * through setColumns and addRow and ends with finishLoad. Every row carries its index into the
 * loaded data, so MakePreview can rebuild that data in the order the list shows before passing it
 * to TReportPreview.
 */
#include "ui/reports/ReportWindows.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "management/manager/ConsoleEnvironment.h"
#include "management/manager/WorkManager.h"
#include "reports/Savings.h"
#include "reports/SavingsCharts.h"
#include "store/GroupRecords.h"
#include "ui/reports/BarChartView.h"
#include "ui/reports/ReportPeriodBar.h"
#include "ui/reports/ReportPreview.h"

namespace dw::ui {

namespace {

// Holds each row's index into the subclass's loaded data, so sorting the list never loses the link
// back to it.
constexpr int kRowRole = Qt::UserRole;

// Sorts by the shown text ignoring case; the value columns by the row's value.
class ReportItem : public QTreeWidgetItem {
 public:
  ReportItem(int index, const QStringList& texts, double value, ReportValueSort sort)
      : QTreeWidgetItem(texts), value_(value), sort_(std::move(sort)) {
    setData(0, kRowRole, index);
  }

  // Columns listed in sort_ compare the stored values. Other columns compare the shown text
  // without regard to case. The cast assumes that every row is a ReportItem, which addRow ensures.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (sort_.columns.contains(column)) {
      return sort_.compare(value_, static_cast<const ReportItem&>(other).value_) < 0;
    }
    return CompareText(text(column), other.text(column)) < 0;
  }

 private:
  double value_;
  ReportValueSort sort_;
};

// Three-way comparison giving -1, 0 or 1. For example, (2.5, 1.0) gives 1 and equal hours give 0.
int compareHours(double a, double b) {
  return (a > b) - (a < b);
}

}  // namespace

// The readSchemes lambda and the stored pointers refer into the manager, so the manager must
// outlive every form that uses this context.
ReportContext ReportContextOf(TMPManager& manager) {
  ReportContext context;
  context.store = &manager.Catalogue().Schemes().connection();
  context.dataFolder = manager.Environment().dataFolder;
  context.computers = &manager.Registry().Computers();
  context.readSchemes = [&manager](const std::function<void(const TPowerSchemes&)>& reader) {
    manager.Catalogue().ReadSchemes(reader);
  };
  context.groups = &manager.Registry().Groups();
  return context;
}

// printable adds a Print button, disabled until finishLoad sees rows. withPeriod adds the period
// bar that period() and the kept-period settings depend on.
TReportForm::TReportForm(const QString& section, bool printable, bool withPeriod, QWidget* parent)
    : QDialog(parent), section_(section) {
  setWindowTitle(tr("Dozewell Report"));
  resize(760, 560);
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("heading"));
  QFont font = heading_->font();
  font.setPointSizeF(font.pointSizeF() * 1.4);
  font.setBold(true);
  heading_->setFont(font);
  layout->addWidget(heading_);
  if (withPeriod) {
    periodBar_ = new TReportPeriodBar(this);
    connect(periodBar_, &TReportPeriodBar::Changed, this, &TReportForm::periodChanged);
    layout->addWidget(periodBar_);
  }
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setAlternatingRowColors(true);
  list_->setUniformRowHeights(true);
  list_->setSortingEnabled(true);
  // The list and the chart area share the height 2 to 3.
  layout->addWidget(list_, 2);
  chartArea_ = new QWidget(this);
  // Hidden until a subclass puts charts in it and shows it.
  chartArea_->hide();
  layout->addWidget(chartArea_, 3);
  footer_ = new QLabel(this);
  footer_->setWordWrap(true);
  footer_->hide();
  layout->addWidget(footer_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  if (printable) {
    print_ = new QPushButton(tr("Print"), this);
    print_->setEnabled(false);
    connect(print_, &QPushButton::clicked, this, &TReportForm::print);
    buttons->addWidget(print_);
  }
  auto* close = new QPushButton(tr("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

TReportForm::~TReportForm() = default;

void TReportForm::SetManager(TMPManager& manager) {
  SetContext(ReportContextOf(manager));
}

// Placement is restored only on the first context. Every call reloads the report.
void TReportForm::SetContext(ReportContext context) {
  context_ = std::move(context);
  if (!placed_) {
    restorePlacement();
  }
  showKeptPeriod();
  Load();
}

QString TReportForm::settingsFile() const {
  return QDir(context_.dataFolder).filePath(QLatin1String(kSettingsFile));
}

QDate TReportForm::today() const {
  // A today function in the context replaces the system date, so the period can be computed
  // against a fixed day.
  return context_.today ? context_.today() : QDate::currentDate();
}

void TReportForm::showKeptPeriod() {
  if (periodBar_) {
    periodBar_->SetSetting(ReadReportPeriod(settingsFile(), PeriodKey()), today());
  }
}

ReportPeriod TReportForm::period() const {
  // A form without a period bar asks for the default ReportPeriod.
  return periodBar_ ? PeriodOf(periodBar_->Setting(), today()) : ReportPeriod{};
}

void TReportForm::periodChanged() {
  // Changes made before a context with a store is set are neither saved nor loaded.
  if (!context_.store) {
    return;
  }
  WriteReportPeriod(settingsFile(), PeriodKey(), periodBar_->Setting());
  Load();
}

// Without a screen, a 1024x768 area is assumed. The size set in the constructor acts as the
// default when nothing is saved for section_.
void TReportForm::restorePlacement() {
  placed_ = true;
  const QRect screen =
      this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const WindowPlacement designed{x(), y(), width(), height(), WindowPlacement::Normal};
  const WindowPlacement placed =
      RestoreWindowPlacement(designed, QDir(context_.dataFolder).filePath(kScreensFile), section_,
                             screen.width(), screen.height());
  setGeometry(placed.left, placed.top, placed.width, placed.height);
  if (placed.state == WindowPlacement::Maximised) {
    setWindowState(Qt::WindowMaximized);
  }
}

// Placement is saved only after it was restored, so a form closed before SetContext writes
// nothing. normalGeometry keeps the unmaximised size even when the window is maximised.
void TReportForm::done(int result) {
  if (placed_) {
    const QRect frame = normalGeometry();
    SaveWindowPlacement({frame.x(), frame.y(), frame.width(), frame.height(),
                         isMaximized() ? WindowPlacement::Maximised : WindowPlacement::Normal},
                        QDir(context_.dataFolder).filePath(kScreensFile), section_);
  }
  QDialog::done(result);
}

// Clearing also drops every row, so each Load starts from an empty list.
void TReportForm::setColumns(const QStringList& titles) {
  list_->clear();
  list_->setColumnCount(static_cast<int>(titles.size()));
  list_->setHeaderLabels(titles);
}

void TReportForm::addRow(int index, const QStringList& texts, double value,
                         const ReportValueSort& sort) {
  list_->addTopLevelItem(new ReportItem(index, texts, value, sort));
}

// With sortByName false, the list keeps whatever sort state Load left.
void TReportForm::finishLoad(const QString& footer, bool sortByName) {
  if (sortByName) {
    list_->setSortingEnabled(true);
    list_->sortByColumn(0, Qt::AscendingOrder);
  }
  // The last column takes the rest of the width.
  for (int column = 0; column + 1 < list_->columnCount(); ++column) {
    list_->resizeColumnToContents(column);
    // Each column gets its content width plus 24, at least 90. Content of 50 gives 90, and content
    // of 100 gives 124.
    list_->setColumnWidth(column, std::max(list_->columnWidth(column) + 24, 90));
  }
  footer_->setText(footer);
  footer_->setVisible(!footer.isEmpty());
  if (print_) {
    print_->setEnabled(list_->topLevelItemCount() > 0);
  }
}

// Returns each shown row's data index, top to bottom in the current sort.
std::vector<int> TReportForm::DisplayOrder() const {
  std::vector<int> order;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    order.push_back(list_->topLevelItem(i)->data(0, kRowRole).toInt());
  }
  return order;
}

// No preview means nothing to print.
void TReportForm::print() {
  if (auto preview = MakePreview()) {
    preview->exec();
  }
}

TSavingsReportForm::TSavingsReportForm(const QString& section, ReportKind kind, QWidget* parent)
    : TReportForm(section, true, true, parent), kind_(kind) {
  auto* layout = new QHBoxLayout(&chartArea());
  layout->setContentsMargins(0, 0, 0, 0);
  perPC_ = new TBarChartView(&chartArea());
  weekly_ = new TBarChartView(&chartArea());
  for (TBarChartView* view : {perPC_, weekly_}) {
    view->setMinimumHeight(220);
    layout->addWidget(view);
  }
  chartArea().show();
  resize(900, 680);
}

// A changed kind reloads only once a store is known. It rereads the kept period first, because
// each kind keeps its own period key.
void TSavingsReportForm::SetReportKind(ReportKind kind) {
  const bool changed = kind != kind_;
  kind_ = kind;
  if (changed && context().store) {
    showKeptPeriod();
    Load();
  }
}

QString TSavingsReportForm::PeriodKey() const {
  // Indexed by the kind's numeric value, so the order must follow ReportKind. TCostReportForm's
  // clamp to 2..5 picks the last four entries.
  static const std::array<const char*, 6> kKeys{"Hours",       "Forced Hours", "Cost",
                                                "Forced Cost", "Carbon",       "Forced Carbon"};
  return QString::fromLatin1(kKeys[static_cast<std::size_t>(kind_)]);
}

void TSavingsReportForm::Load() {
  Heading().setText(reporttext::Heading(kind_));
  QStringList columns{reporttext::Computer(), reporttext::IPAddress(), reporttext::TotalTime()};
  // The two hours kinds show only the time. The others add a fourth column (index 3) that sorts by
  // savedDays.
  const bool withValue = kind_ != ReportKind::Hours && kind_ != ReportKind::ForcedHours;
  if (withValue) {
    columns << reporttext::ValueTitle(kind_);
  }
  setColumns(columns);
  data_ = LoadTimeReport(*context().store, ScopeOf(kind_), period());
  const ConversionRates rates = ReadConversionRates(context().dataFolder);
  for (std::size_t i = 0; i < data_.rows.size(); ++i) {
    const TTimeNodeData& row = data_.rows[i];
    QStringList texts{row.computerName, row.ipAddress, row.durationText};
    if (withValue) {
      texts << SavingsValueText(kind_, row.savedDays, rates);
    }
    addRow(static_cast<int>(i), texts, row.savedDays,
           withValue ? ReportValueSort{{3}} : ReportValueSort{});
  }
  const WeeklySavingsData weeks = LoadWeeklySavings(*context().store, ScopeOf(kind_), period());
  // Kept so the preview draws the same charts the form shows.
  chartData_ = {kind_, data_.rows, weeks.weeks, rates};
  perPC_->SetChart(PerPCChart(chartData_));
  weekly_->SetChart(WeeklyChart(chartData_));
  QStringList footer;
  if (!data_.error.isEmpty()) {
    footer << data_.error;
  }
  // The note is empty when nothing was left out, and the footer lines are joined by newlines.
  if (!reporttext::LeftOutNote(data_.leftOut).isEmpty()) {
    footer << reporttext::LeftOutNote(data_.leftOut);
  }
  finishLoad(footer.join(QLatin1Char('\n')));
}

// Only the shown order, period and leftOut carry over; the load error is not printed.
std::unique_ptr<TReportPreview> TSavingsReportForm::MakePreview() {
  TimeReportData shown;
  shown.leftOut = data_.leftOut;
  shown.period = data_.period;
  for (int index : DisplayOrder()) {
    shown.rows.push_back(data_.rows[static_cast<std::size_t>(index)]);
  }
  return std::make_unique<TReportPreview>(
      PrepareSavingsReport(kind_, shown, chartData_.rates, DefaultPrinterPaper()),
      SavingsCharts(chartData_), this);
}

THoursReportForm::THoursReportForm(QWidget* parent)
    : TSavingsReportForm(QStringLiteral("PC Time"), ReportKind::Hours, parent) {}

// Mode 1 gives ForcedHours, and any other value gives Hours.
void THoursReportForm::SetMode(int mode) {
  SetReportKind(mode == 1 ? ReportKind::ForcedHours : ReportKind::Hours);
}

TCostReportForm::TCostReportForm(QWidget* parent)
    : TSavingsReportForm(QStringLiteral("PC Cost"), ReportKind::Cost, parent) {}

void TCostReportForm::SetKind(int kind) {
  // Out-of-range kinds are clamped, so 7 gives 5 and 0 gives 2.
  SetReportKind(static_cast<ReportKind>(std::clamp(kind, 2, 5)));
}

TPCReportForm::TPCReportForm(QWidget* parent)
    : TReportForm(QStringLiteral("PC List"), true, true, parent) {
  resize(620, 480);
}

QString TPCReportForm::PeriodKey() const {
  return QStringLiteral("PCs");
}

void TPCReportForm::Load() {
  Heading().setText(reporttext::PCHeading());
  setColumns({reporttext::Computer(), reporttext::IPAddress()});
  data_ = LoadPCReport(*context().store, period());
  for (std::size_t i = 0; i < data_.rows.size(); ++i) {
    addRow(static_cast<int>(i), {data_.rows[i].computerName, data_.rows[i].ipAddress});
  }
  // The load error becomes the footer, and the list sorts by computer name.
  finishLoad(data_.error);
}

std::unique_ptr<TReportPreview> TPCReportForm::MakePreview() {
  PCReportData shown;
  shown.period = data_.period;
  for (int index : DisplayOrder()) {
    shown.rows.push_back(data_.rows[static_cast<std::size_t>(index)]);
  }
  return std::make_unique<TReportPreview>(PreparePCReport(shown, DefaultPrinterPaper()),
                                          ReportCharts{}, this);
}

TAwakeReportForm::TAwakeReportForm(QWidget* parent)
    : TReportForm(QStringLiteral("PCs Awake"), true, true, parent) {
  // The group row stays hidden until showGroups finds at least one group.
  pcRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(pcRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(tr("PCs:"), pcRow_));
  pcChoice_ = new QComboBox(pcRow_);
  pcChoice_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  row->addWidget(pcChoice_);
  row->addStretch();
  pcRow_->hide();
  // Below the heading and the period.
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, pcRow_);
  // showGroups blocks this signal while it refills, so only the user's choices reload.
  connect(pcChoice_, &QComboBox::currentIndexChanged, this, [this] {
    if (context().store) {
      Load();
    }
  });
  auto* layout = new QVBoxLayout(&chartArea());
  layout->setContentsMargins(0, 0, 0, 0);
  pcList_ = new QTreeWidget(&chartArea());
  pcList_->setRootIsDecorated(false);
  pcList_->setAlternatingRowColors(true);
  pcList_->setUniformRowHeights(true);
  pcList_->setHeaderLabels({reporttext::Computer(), reporttext::AwakeHours(), tr("Causes")});
  layout->addWidget(pcList_, 2);
  auto* charts = new QHBoxLayout;
  causes_ = new TBarChartView(&chartArea());
  weekly_ = new TBarChartView(&chartArea());
  for (TBarChartView* view : {causes_, weekly_}) {
    view->setMinimumHeight(220);
    charts->addWidget(view);
  }
  layout->addLayout(charts, 3);
  chartArea().show();
  resize(1000, 800);
}

QString TAwakeReportForm::PeriodKey() const {
  return QStringLiteral("Awake");
}

// Entry 0, "All PCs", carries no data. Each group entry carries its GroupID for chosenPCs.
void TAwakeReportForm::showGroups() {
  const QSignalBlocker quiet(pcChoice_);
  pcChoice_->clear();
  pcChoice_->addItem(tr("All PCs"));
  const TFirebirdGroupList* groups = context().groups;
  for (int i = 0; groups && i < groups->Count(); ++i) {
    pcChoice_->addItem(groups->Item(i)->GroupName(), groups->Item(i)->GroupID());
  }
  pcRow_->setVisible(pcChoice_->count() > 1);
}

// nullopt means all PCs. This covers "All PCs" chosen, an ID with no group, or no computer
// registry.
std::optional<ReportComputers> TAwakeReportForm::chosenPCs() const {
  const TGroupInfo* group =
      pcChoice_->currentIndex() > 0 && context().groups
          ? context().groups->FindGroupById(pcChoice_->currentData().toLongLong())
          : nullptr;
  if (!group || !context().computers) {
    return std::nullopt;
  }
  return GroupComputers(*context().computers, *group);
}

void TAwakeReportForm::Load() {
  // The chooser is filled only while it is empty, so on the first Load.
  if (pcChoice_->count() == 0) {
    showGroups();
  }
  Heading().setText(reporttext::AwakeHeading());
  setColumns({reporttext::Cause(), reporttext::AwakeHours(), reporttext::Kwh(), reporttext::Cost(),
              reporttext::Carbon(), reporttext::Advice(), reporttext::PCs()});
  data_ = LoadAwakeReport(*context().store, ReadConversionRates(context().dataFolder), period(),
                          chosenPCs());
  const QLocale locale;
  // Ranked: the most hours first, equal hours in the order the report gives them.
  List().setSortingEnabled(false);
  for (std::size_t i = 0; i < data_.causes.size(); ++i) {
    const AwakeCauseRow& row = data_.causes[i];
    const QString computers = row.computers.join(QStringLiteral(", "));
    addRow(static_cast<int>(i),
           {reporttext::AwakeCause(row.cause), AwakeTimeText(row.hours),
            KwhText(row.value.kwh, locale), CostText(row.value.cost, data_.rates.currency, locale),
            CarbonText(row.value.co2Kg, locale), reporttext::AwakeAdvice(row.cause),
            QStringLiteral("%1: %2").arg(row.computers.size()).arg(computers)},
           row.hours, {{1, 2, 3, 4}, compareHours});
    // The tooltip shows the full PC list that the column may cut short.
    List().topLevelItem(List().topLevelItemCount() - 1)->setToolTip(6, computers);
  }
  List().header()->setSortIndicator(1, Qt::DescendingOrder);
  List().setSortingEnabled(true);
  pcList_->clear();
  for (const AwakePCRow& pc : data_.pcs) {
    QStringList causes;
    for (const auto& [cause, hours] : pc.causes) {
      causes << QStringLiteral("%1 (%2)").arg(reporttext::AwakeCause(cause), AwakeTimeText(hours));
    }
    auto* item = new QTreeWidgetItem(
        pcList_, {pc.computer, AwakeTimeText(pc.hours), causes.join(QStringLiteral(", "))});
    item->setToolTip(2, causes.join(QLatin1Char('\n')));
  }
  // The causes column is left to take the remaining width.
  for (int column : {0, 1}) {
    pcList_->resizeColumnToContents(column);
    pcList_->setColumnWidth(column, std::max(pcList_->columnWidth(column) + 24, 90));
  }
  causes_->SetChart(AwakeCauseChart(data_));
  weekly_->SetChart(AwakeWeekChart(data_));
  // Passing false keeps the hours ranking instead of re-sorting by cause name.
  finishLoad(data_.error, false);
}

std::unique_ptr<TReportPreview> TAwakeReportForm::MakePreview() {
  // Copies the whole report, including its rates and PCs, and replaces only the causes, in shown
  // order. The charts use the data as loaded.
  AwakeReport shown = data_;
  shown.causes.clear();
  for (int index : DisplayOrder()) {
    shown.causes.push_back(data_.causes[static_cast<std::size_t>(index)]);
  }
  return std::make_unique<TReportPreview>(PrepareAwakeReport(shown, DefaultPrinterPaper()),
                                          AwakeCharts(data_), this);
}

// No Print button and no period bar.
TPCSchemesReportForm::TPCSchemesReportForm(QWidget* parent)
    : TReportForm(QStringLiteral("PC Schemes List"), false, false, parent) {
  setWindowTitle(tr("Schemes in use"));
  resize(1060, 480);
  List().header()->setSectionsClickable(true);
  // The first header click turns sorting on and sorts by that column. Afterwards the header sorts
  // through Qt's own handling.
  connect(List().header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (!List().isSortingEnabled()) {
      List().setSortingEnabled(true);
      List().sortByColumn(column, Qt::AscendingOrder);
    }
  });
}

void TPCSchemesReportForm::Load() {
  Heading().setText(tr("Schemes in use"));
  QStringList columns{reporttext::Computer()};
  for (const char* day :
       {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}) {
    columns << tr(day);
  }
  setColumns(columns);
  // The computer list's order until a column is clicked.
  List().setSortingEnabled(false);
  // Scheme names are resolved inside readSchemes, while the catalogue's schemes are available to
  // the reader.
  const std::vector<TSchemeNodeData> rows = LoadSchemeRows(*context().computers);
  context().readSchemes([&](const TPowerSchemes& schemes) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      QStringList texts{rows[i].computerName};
      // One column per entry in daySchemes, each showing the name for that scheme ID.
      for (qint32 id : rows[i].daySchemes) {
        texts << SchemeNameText(schemes, id);
      }
      addRow(static_cast<int>(i), texts);
    }
  });
  // No footer, and the computer list's order is kept.
  finishLoad({}, false);
}

}  // namespace dw::ui
