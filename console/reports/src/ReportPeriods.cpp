/*
 * Maps a report's chosen period to its first and last days, gives display texts for choices and
 * periods, and keeps each report's choice in the settings INI file. The choice is stored as an
 * untranslated name at the same index as its PeriodChoice value, with two ISO-format date keys,
 * the report name plus " From" and " To", kept only for the from/to choice. Reading and writing
 * each load the whole file into a fresh IniFile. Periods are inclusive, weeks run Monday to
 * Sunday, and an invalid date stands for an open end.
 */
#include "reports/ReportPeriods.h"

#include <QCoreApplication>
#include <QLocale>
#include <filesystem>

#include "shared/IniFile.h"

namespace dw {

namespace {

constexpr const char* kSection = "Report Periods";

// Stored names of the choices, in the order of PeriodChoice; never translated.
constexpr std::array<const char*, 7> kStoredNames{
    "this week", "last week", "this month", "last month", "this year", "all", "dates"};

QString tr(const char* text) {
  return QCoreApplication::translate("dw::ReportPeriods", text);
}

std::filesystem::path pathOf(const QString& fileName) {
  return std::filesystem::path(fileName.toStdString());
}

QDate mondayOf(const QDate& day) {
  // Qt numbers Monday 1 to Sunday 7, so a Wednesday (3) goes back 2 days and a Sunday (7) goes
  // back 6.
  return day.addDays(1 - day.dayOfWeek());
}

QDate firstOfMonth(const QDate& day) {
  return QDate(day.year(), day.month(), 1);
}

QString dateText(const QDate& day) {
  return QLocale().toString(day, QLocale::ShortFormat);
}

}  // namespace

ReportPeriod PeriodOf(const PeriodSetting& setting, const QDate& today) {
  switch (setting.choice) {
    case PeriodChoice::ThisWeek:
      return {mondayOf(today), mondayOf(today).addDays(6)};
    case PeriodChoice::LastWeek:
      return {mondayOf(today).addDays(-7), mondayOf(today).addDays(-1)};
    case PeriodChoice::ThisMonth:
      // The day before the next month's first is this month's last day, whatever its length.
      return {firstOfMonth(today), firstOfMonth(today).addMonths(1).addDays(-1)};
    case PeriodChoice::LastMonth:
      // In January, addMonths(-1) moves into December of the year before.
      return {firstOfMonth(today).addMonths(-1), firstOfMonth(today).addDays(-1)};
    case PeriodChoice::ThisYear:
      return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case PeriodChoice::All:
      // Both ends stay invalid, which PeriodDaysText reads as all days.
      return {};
    case PeriodChoice::Dates:
      // Reversed dates are swapped; a missing end stays invalid and leaves that side open.
      if (setting.from.isValid() && setting.to.isValid() && setting.to < setting.from) {
        return {setting.to, setting.from};
      }
      return {setting.from, setting.to};
  }
  // Reached only for a value outside the enumeration.
  return {};
}

QString PeriodChoiceText(PeriodChoice choice) {
  // QT_TRANSLATE_NOOP only marks the texts for extraction; tr translates them on each call. The
  // order must follow PeriodChoice.
  static const std::array<const char*, 7> kTexts{
      QT_TRANSLATE_NOOP("dw::ReportPeriods", "This week"),
      QT_TRANSLATE_NOOP("dw::ReportPeriods", "Last week"),
      QT_TRANSLATE_NOOP("dw::ReportPeriods", "This month"),
      QT_TRANSLATE_NOOP("dw::ReportPeriods", "Last month"),
      QT_TRANSLATE_NOOP("dw::ReportPeriods", "This year"),
      QT_TRANSLATE_NOOP("dw::ReportPeriods", "All"),
      QT_TRANSLATE_NOOP("dw::ReportPeriods", "From/to dates")};
  return tr(kTexts[static_cast<std::size_t>(choice)]);
}

QString PeriodDaysText(const ReportPeriod& period) {
  if (period.from.isValid() && period.to.isValid()) {
    return tr("%1 to %2").arg(dateText(period.from), dateText(period.to));
  }
  if (period.from.isValid()) {
    return tr("Since %1").arg(dateText(period.from));
  }
  if (period.to.isValid()) {
    return tr("Until %1").arg(dateText(period.to));
  }
  return tr("All days");
}

PeriodSetting ReadReportPeriod(const QString& settingsFile, const QString& report) {
  IniFile ini;
  (void)ini.loadFromFile(pathOf(settingsFile));
  const std::string key = report.toStdString();
  const std::string stored = ini.readString(kSection, key, "");
  PeriodSetting setting;
  // An empty or unknown stored name matches nothing and leaves the default choice.
  for (std::size_t i = 0; i < kStoredNames.size(); ++i) {
    if (stored == kStoredNames[i]) {
      setting.choice = kPeriodChoices[i];
    }
  }
  if (setting.choice == PeriodChoice::Dates) {
    const auto date = [&](const char* end) {
      // An absent or malformed date parses as an invalid QDate, an open end of the period.
      return QDate::fromString(QString::fromStdString(ini.readString(kSection, key + end, "")),
                               Qt::ISODate);
    };
    setting.from = date(" From");
    setting.to = date(" To");
  }
  return setting;
}

void WriteReportPeriod(const QString& settingsFile, const QString& report,
                       const PeriodSetting& setting) {
  IniFile ini;
  (void)ini.loadFromFile(pathOf(settingsFile));
  const std::string key = report.toStdString();
  ini.writeString(kSection, key, kStoredNames[static_cast<std::size_t>(setting.choice)]);
  const auto date = [&](const char* end, const QDate& day) {
    // Date keys are removed for any other choice, or for an open end, so old dates do not return
    // with a later from/to choice.
    if (setting.choice == PeriodChoice::Dates && day.isValid()) {
      ini.writeString(kSection, key + end, day.toString(Qt::ISODate).toStdString());
    } else {
      ini.deleteKey(kSection, key + end);
    }
  };
  date(" From", setting.from);
  date(" To", setting.to);
  // A period that cannot be kept only means the window opens on All next time.
  (void)ini.saveToFile(pathOf(settingsFile));
}

}  // namespace dw
