#pragma once

#include <QDate>
#include <QLocale>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

#include "reports/ReportEngine.h"
#include "reports/Savings.h"
#include "reports/SavingsCharts.h"
#include "store/AwakeStore.h"

namespace dw {

class TFirebirdComputerList;
class TGroupInfo;

// One cause of awake time across the PCs: its hours (every stretch it held counts whole, also
// where another cause held it too), what they cost at the rates, and the PCs it kept awake.
struct AwakeCauseRow {
  QString cause;  // the stored form, "program Updater.exe"
  double hours = 0;
  SavingsFigures value;
  QStringList computers;  // by name
};

// One PC's causes, the largest first, and its awake hours (each stretch once).
struct AwakePCRow {
  QString computer;
  double hours = 0;
  std::vector<std::pair<QString, double>> causes;
};

struct AwakeWeek {
  QDate weekStart;  // a Monday
  double hours = 0;
};

// What keeps the PCs awake: the causes ranked by hours (then by name), the PCs by name, and the
// awake hours per week of the stretches' starts, oldest first.
struct AwakeReport {
  std::vector<AwakeCauseRow> causes;
  std::vector<AwakePCRow> pcs;
  std::vector<AwakeWeek> weeks;
  double totalHours = 0;  // each stretch once
  ConversionRates rates;
  ReportPeriod period;
  QString computersName;  // the PCs it counts when not every PC ("Accounts")
  QString error;
};

// The PCs a report counts: a name for headings and their ids; every PC when none.
struct ReportComputers {
  QString name;
  std::set<qint64> ids;
};
// The computers of a group, under its name.
[[nodiscard]] ReportComputers GroupComputers(const TFirebirdComputerList& computers,
                                             const TGroupInfo& group);

// Awake hours in hours and minutes: "1 hr 5 mins", "50 hrs".
[[nodiscard]] QString AwakeTimeText(double hours);
// Energy with two decimals, so that a few minutes do not read as nothing: "0.03".
[[nodiscard]] QString KwhText(double kwh, const QLocale& locale = QLocale());

[[nodiscard]] AwakeReport RankAwake(const std::vector<AwakeRow>& rows,
                                    const ConversionRates& rates);
[[nodiscard]] AwakeReport LoadAwakeReport(const StoreConnection& source,
                                          const ConversionRates& rates,
                                          const ReportPeriod& period = {},
                                          const std::optional<ReportComputers>& computers = {});

// The charts of the window and of the printed report: the awake hours of the top causes, and of
// the latest weeks.
[[nodiscard]] BarChart AwakeCauseChart(const AwakeReport& report);
[[nodiscard]] BarChart AwakeWeekChart(const AwakeReport& report);
[[nodiscard]] ReportCharts AwakeCharts(const AwakeReport& report);

// The printed report: a line per cause with its hours, kWh, cost, CO2 and advice, its PCs below;
// its title naming the period when it has an end, and the charts after the causes.
[[nodiscard]] std::vector<PreparedPage> PrepareAwakeReport(const AwakeReport& report,
                                                           std::optional<QSizeF> paper = {},
                                                           const QLocale& locale = QLocale());

namespace reporttext {
[[nodiscard]] QString AwakeHeading();  // "What keeps PCs awake"
// A cause as the administrator reads it: "Updater.exe", "Remote session of carol" ...
[[nodiscard]] QString AwakeCause(const QString& cause);
// What to do about a cause, only where it is certain; empty otherwise.
[[nodiscard]] QString AwakeAdvice(const QString& cause);
[[nodiscard]] QString Cause();
[[nodiscard]] QString AwakeHours();
[[nodiscard]] QString Kwh();
[[nodiscard]] QString Cost();
[[nodiscard]] QString Carbon();
[[nodiscard]] QString PCs();
[[nodiscard]] QString Advice();
}  // namespace reporttext

}  // namespace dw
