/*
 * Turns stored awake stretches into a ranked report of what keeps PCs awake, with its two charts
 * and its printed pages. LoadAwakeReport reads the rows for a period, drops those of PCs outside
 * the chosen set, and hands the rest to RankAwake. RankAwake sums hours per cause, per PC and per
 * week, counting a stretch shared by several causes once for the PC, week and total.
 * AwakeReportSource feeds the ranked causes to PrepareReport as the rows of the "AwakeRep" layout.
 * The reporttext functions turn the stored "kind name" form of a cause into readable text and
 * advice.
 */
#include "reports/AwakeReport.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "reports/ReportData.h"
#include "reports/ReportPeriods.h"
#include "store/ComputerRecords.h"
#include "store/GroupRecords.h"

namespace dw {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("dw::Reports", text);
}

// Row times are in days, so the span times 24 gives hours: a span of 0.5 gives 12. A row ending
// before it starts counts 0.
double hoursOf(const AwakeRow& row) {
  return std::max(0.0, row.end - row.start) * 24;
}

// dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Wednesday steps back 2 days and a Sunday 6. A
// date-time that does not decode gives a null date, which becomes a week key of its own.
QDate mondayOf(DateTime when) {
  const auto calendar = decodeDateTime(when);
  if (!calendar) {
    return {};
  }
  const QDate day(calendar->year, calendar->month, calendar->day);
  return day.addDays(1 - day.dayOfWeek());
}

}  // namespace

QString AwakeTimeText(double hours) {
  // Hours across many PCs and weeks read as hours, never as days or weeks.
  const long long minutes = std::llround(std::max(0.0, hours) * 60);
  const long long whole = minutes / 60;
  const long long rest = minutes % 60;
  QStringList parts;
  if (whole > 0) {
    parts << (whole == 1 ? tr("1 hr") : tr("%1 hrs").arg(whole));
  }
  // Minutes are shown when there are some or when there are no hours, so 0 reads "0 mins" and
  // exactly 2 hours reads "2 hrs".
  if (rest > 0 || whole == 0) {
    parts << (rest == 1 ? tr("1 min") : tr("%1 mins").arg(rest));
  }
  return parts.join(QLatin1Char(' '));
}

QString KwhText(double kwh, const QLocale& locale) {
  return locale.toString(kwh, 'f', 2);
}

namespace {

// The printed report's rows: the causes in rank order.
class AwakeReportSource : public ReportDataSource {
 public:
  AwakeReportSource(const AwakeReport& report, QLocale locale)
      : report_(report), locale_(std::move(locale)) {}

  // The rows are the causes in rank order; Prior stops at the first row.
  void First() override { current_ = 0; }
  void Next() override { ++current_; }
  void Prior() override { current_ = current_ > 0 ? current_ - 1 : 0; }
  [[nodiscard]] bool Eof() const override { return current_ >= report_.causes.size(); }

  // Headings and the total are looked up before the row fields, so the header, footer and summary
  // still resolve past the last row, where the row fields come back empty.
  [[nodiscard]] QString Variable(const QString& name) const override {
    const std::map<QString, QString> titles = {
        {QStringLiteral("awakereporttitle"), title()},
        {QStringLiteral("causetitle"), reporttext::Cause()},
        {QStringLiteral("hourstitle"), reporttext::AwakeHours()},
        {QStringLiteral("kwhtitle"), reporttext::Kwh()},
        {QStringLiteral("costtitle"), reporttext::Cost()},
        {QStringLiteral("carbontitle"), reporttext::Carbon()},
        {QStringLiteral("advicetitle"), reporttext::Advice()},
        {QStringLiteral("totaltitle"), reporttext::RunningTotal()},
        {QStringLiteral("totalhours"), AwakeTimeText(report_.totalHours)},
    };
    if (const auto title = titles.find(name); title != titles.end()) {
      return title->second;
    }
    if (Eof()) {
      return {};
    }
    const AwakeCauseRow& row = report_.causes[current_];
    if (name == QLatin1String("cause")) {
      return reporttext::AwakeCause(row.cause);
    }
    if (name == QLatin1String("hours")) {
      return AwakeTimeText(row.hours);
    }
    if (name == QLatin1String("kwh")) {
      return KwhText(row.value.kwh, locale_);
    }
    if (name == QLatin1String("cost")) {
      return CostText(row.value.cost, report_.rates.currency, locale_);
    }
    if (name == QLatin1String("carbon")) {
      return CarbonText(row.value.co2Kg, locale_);
    }
    if (name == QLatin1String("pcs")) {
      return tr("PCs (%1): %2").arg(row.computers.size()).arg(row.computers.join(", "));
    }
    if (name == QLatin1String("advice")) {
      return reporttext::AwakeAdvice(row.cause);
    }
    return {};
  }

 private:
  // The group's name and the period are added only when set, e.g. "What keeps PCs awake
  // (Accounts)"; with neither, the heading stands alone.
  [[nodiscard]] QString title() const {
    QStringList of;
    if (!report_.computersName.isEmpty()) {
      of << report_.computersName;
    }
    const ReportPeriod& period = report_.period;
    if (period.from.isValid() || period.to.isValid()) {
      of << PeriodDaysText(period);
    }
    return of.isEmpty() ? reporttext::AwakeHeading()
                        : QStringLiteral("%1 (%2)").arg(reporttext::AwakeHeading(),
                                                        of.join(QStringLiteral(", ")));
  }

  // Held by reference: the report must outlive the source, which PrepareAwakeReport ensures by
  // preparing at once.
  const AwakeReport& report_;
  const QLocale locale_;
  std::size_t current_ = 0;
};

}  // namespace

AwakeReport RankAwake(const std::vector<AwakeRow>& rows, const ConversionRates& rates) {
  AwakeReport report;
  report.rates = rates;
  // The PC names are ordered with CompareText, which ignores case, so names differing only in case
  // are kept as one.
  struct Cause {
    double hours = 0;
    std::set<QString, bool (*)(const QString&, const QString&)> computers{
        [](const QString& a, const QString& b) { return CompareText(a, b) < 0; }};
  };
  std::map<QString, Cause> causes;
  std::map<qint64, AwakePCRow> pcs;
  std::map<qint64, std::map<QString, double>> pcCauses;
  // A stretch with several causes has a row for each; its time counts once for the PC and week.
  std::set<std::pair<qint64, DateTime>> stretches;
  std::map<QDate, double> weeks;
  for (const AwakeRow& row : rows) {
    const double hours = hoursOf(row);
    Cause& cause = causes[row.cause];
    cause.hours += hours;
    cause.computers.insert(row.computer);
    AwakePCRow& pc = pcs[row.computerID];
    pc.computer = row.computer;
    pcCauses[row.computerID][row.cause] += hours;
    // The insert succeeds only for the first row of a stretch, so that row's hours are the ones
    // counted once.
    if (stretches.insert({row.computerID, row.start}).second) {
      pc.hours += hours;
      report.totalHours += hours;
      weeks[mondayOf(row.start)] += hours;
    }
  }
  // The map yields the causes in case-sensitive text order; the stable sort then puts more hours
  // first and breaks ties ignoring case, keeping map order where CompareText finds no difference.
  for (const auto& [text, cause] : causes) {
    report.causes.push_back({text, cause.hours, SavingsOf(cause.hours / 24, rates),
                             QStringList(cause.computers.begin(), cause.computers.end())});
  }
  std::stable_sort(report.causes.begin(), report.causes.end(),
                   [](const AwakeCauseRow& a, const AwakeCauseRow& b) {
                     if (a.hours != b.hours) {
                       return a.hours > b.hours;
                     }
                     return CompareText(a.cause, b.cause) < 0;
                   });
  // Each PC's causes come from the map in text order and are sorted by hours, largest first, so
  // causes with equal hours keep text order. The PC row is moved out; pcs is not read again.
  for (auto& [id, pc] : pcs) {
    for (const auto& [cause, hours] : pcCauses[id]) {
      pc.causes.emplace_back(cause, hours);
    }
    std::stable_sort(pc.causes.begin(), pc.causes.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    report.pcs.push_back(std::move(pc));
  }
  // The map gives the PCs in id order; sorting by name ignoring case keeps id order for equal
  // names.
  std::stable_sort(report.pcs.begin(), report.pcs.end(), [](const auto& a, const auto& b) {
    return CompareText(a.computer, b.computer) < 0;
  });
  // The weeks map is ordered by date, so the weeks come out oldest first.
  for (const auto& [monday, hours] : weeks) {
    report.weeks.push_back({monday, hours});
  }
  return report;
}

// A PC belongs when its group id matches; an empty group gives an empty set, which in
// LoadAwakeReport leaves no rows at all.
ReportComputers GroupComputers(const TFirebirdComputerList& computers, const TGroupInfo& group) {
  ReportComputers chosen{group.GroupName(), {}};
  for (int i = 0; i < computers.Count(); ++i) {
    if (computers.Item(i)->GroupID() == group.GroupID()) {
      chosen.ids.insert(computers.Item(i)->ID());
    }
  }
  return chosen;
}

AwakeReport LoadAwakeReport(const StoreConnection& source, const ConversionRates& rates,
                            const ReportPeriod& period,
                            const std::optional<ReportComputers>& computers) {
  AwakeRowsData data = LoadAwakeRows(source, period);
  // Rows are filtered before ranking, so the causes, PCs, weeks and total count only the chosen
  // PCs.
  if (computers) {
    std::erase_if(data.rows,
                  [&](const AwakeRow& row) { return !computers->ids.contains(row.computerID); });
  }
  AwakeReport report = RankAwake(data.rows, rates);
  report.period = period;
  report.computersName = computers ? computers->name : QString();
  report.error = data.error;
  return report;
}

// The bars come in rank order; AddLargestBars keeps the largest and sums the rest into one "N
// other causes" bar.
BarChart AwakeCauseChart(const AwakeReport& report) {
  std::vector<std::pair<QString, double>> bars;
  for (const AwakeCauseRow& row : report.causes) {
    bars.emplace_back(reporttext::AwakeCause(row.cause), row.hours);
  }
  BarChart chart;
  chart.title = tr("Hours awake per cause");
  chart.valueTitle = reporttext::AwakeHours();
  chart.horizontal = true;
  AddLargestBars(chart, std::move(bars),
                 [](std::size_t others) { return tr("%1 other causes").arg(others); });
  // Applied after the bars exist, since it decides from the largest bar whether to switch to
  // minutes.
  ShowSmallHoursAsMinutes(chart, tr("Minutes awake"));
  return chart;
}

BarChart AwakeWeekChart(const AwakeReport& report) {
  std::vector<std::pair<QDate, double>> weeks;
  for (const AwakeWeek& week : report.weeks) {
    weeks.emplace_back(week.weekStart, week.hours);
  }
  BarChart chart;
  chart.title = tr("Hours awake per week");
  chart.valueTitle = reporttext::AwakeHours();
  AddWeekBars(chart, weeks);
  ShowSmallHoursAsMinutes(chart, tr("Minutes awake"));
  return chart;
}

ReportCharts AwakeCharts(const AwakeReport& report) {
  return {AwakeCauseChart(report), AwakeWeekChart(report)};
}

std::vector<PreparedPage> PrepareAwakeReport(const AwakeReport& report, std::optional<QSizeF> paper,
                                             const QLocale& locale) {
  // The paper replaces the layout's size before preparing, so every prepared page carries it.
  ReportTemplate layout = *LoadReportTemplate(QStringLiteral("AwakeRep"));
  if (paper) {
    ApplyPaperSize(layout, *paper);
  }
  AwakeReportSource source(report, locale);
  return PrepareReport(layout, source);
}

namespace reporttext {

QString AwakeHeading() {
  return tr("What keeps PCs awake");
}

// The first word is the kind and the rest, spaces included, the name: "program Updater.exe" gives
// "Updater.exe", "remote carol" gives "Remote session of carol". An unknown kind returns the
// stored text as it is.
QString AwakeCause(const QString& cause) {
  const QString kind = cause.section(QLatin1Char(' '), 0, 0);
  const QString name = cause.section(QLatin1Char(' '), 1);
  if (kind == QLatin1String("program")) {
    return name;
  }
  if (kind == QLatin1String("request")) {
    return tr("A program Windows does not name");
  }
  if (kind == QLatin1String("remote")) {
    return tr("Remote session of %1").arg(name);
  }
  if (kind == QLatin1String("disconnected")) {
    return tr("Disconnected session of %1").arg(name);
  }
  if (kind == QLatin1String("job")) {
    return tr("Maintenance job (%1)").arg(name);
  }
  if (kind == QLatin1String("unknown")) {
    return tr("Unknown");
  }
  return cause;
}

// Only remote and disconnected sessions get advice; every other cause leaves the advice column
// blank.
QString AwakeAdvice(const QString& cause) {
  const QString kind = cause.section(QLatin1Char(' '), 0, 0);
  if (kind == QLatin1String("remote") || kind == QLatin1String("disconnected")) {
    return tr("Log off idle sessions");
  }
  return {};
}

QString Cause() {
  return tr("Cause");
}

QString AwakeHours() {
  return tr("Hours awake");
}

QString Kwh() {
  return tr("kWh");
}

QString Cost() {
  return tr("Cost");
}

QString Carbon() {
  return tr("CO2");
}

QString PCs() {
  return tr("PCs");
}

QString Advice() {
  return tr("What to do");
}

}  // namespace reporttext

}  // namespace dw
