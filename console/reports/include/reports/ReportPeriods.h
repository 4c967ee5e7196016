#pragma once

#include <QDate>
#include <QString>
#include <array>

#include "store/ReportQueries.h"

namespace dw {

// The periods a report window offers; Dates takes the chosen from and to days.
enum class PeriodChoice { ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, All, Dates };
inline constexpr std::array<PeriodChoice, 7> kPeriodChoices{
    PeriodChoice::ThisWeek,  PeriodChoice::LastWeek, PeriodChoice::ThisMonth,
    PeriodChoice::LastMonth, PeriodChoice::ThisYear, PeriodChoice::All,
    PeriodChoice::Dates};

// A report's period as the administrator chose it; from and to matter only for Dates.
struct PeriodSetting {
  PeriodChoice choice = PeriodChoice::All;
  QDate from{};
  QDate to{};

  friend bool operator==(const PeriodSetting&, const PeriodSetting&) = default;
};

// The days of the choice around today (weeks start on Monday); All leaves both ends open, and
// Dates with the ends swapped gives them in order.
[[nodiscard]] ReportPeriod PeriodOf(const PeriodSetting& setting, const QDate& today);

// "This week", "Last month", "From/to dates", ... through the translation layer.
[[nodiscard]] QString PeriodChoiceText(PeriodChoice choice);
// The days a period covers, for headings: "01/12/2026 to 31/12/2026", "All days", "Since ...",
// "Until ...".
[[nodiscard]] QString PeriodDaysText(const ReportPeriod& period);

// The period last chosen in a report, kept per report under its key in the data folder's
// Settings.ini, section "Report Periods"; All when none was kept or the kept one is unreadable.
[[nodiscard]] PeriodSetting ReadReportPeriod(const QString& settingsFile, const QString& report);
void WriteReportPeriod(const QString& settingsFile, const QString& report,
                       const PeriodSetting& setting);

}  // namespace dw
