/*
 * Adds up how long a PC slept, both over all its completed power events and over the power-task
 * actions only, then turns a number of days into hours, kWh, cost and CO2 figures and formats them
 * for the current locale.
 */
#include "management/Savings.h"

#include <QLocale>
#include <QSqlQuery>

#include "store/SqlSupport.h"

namespace dw {

namespace {

// SUM over the PC's completed actions; a PC without any gives NULL, which counts as 0.
bool sumDays(QSqlQuery& query, const QString& sql, qint32 computerID, double& days) {
  QString error;
  if (!runSql(query, sql, {computerID}, error)) {
    return false;
  }
  days = query.next() && !query.value(0).isNull() ? query.value(0).toDouble() : 0;
  return true;
}

}  // namespace

std::optional<SavedTime> SinglePCSavedTime(const StoreConnection& source, qint32 computerID) {
  // Opens a separate connection built from the source's settings; if it cannot open, the result is
  // nullopt.
  StoreConnection connection(source.settings());
  if (!connection.open()) {
    return std::nullopt;
  }
  const QString all = QStringLiteral(
      "SELECT SUM(WAKEDATETIME - SLEEPDATETIME) FROM PWREVENTS WHERE COMPLETED = 1 AND "
      "COMPUTERID = ?");
  // Appends the action list; for example, actions 3 and 5 would give " AND ACTIONTYPE IN (3, 5)".
  QString byTasks = all + QStringLiteral(" AND ACTIONTYPE IN (");
  for (std::size_t i = 0; i < kPowerTaskActions.size(); ++i) {
    byTasks += (i == 0 ? QString() : QStringLiteral(", ")) + QString::number(kPowerTaskActions[i]);
  }
  byTasks += QLatin1Char(')');
  SavedTime saved;
  bool ok = false;
  {
    // Scoped so the query is destroyed before the connection closes.
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // Both sums must succeed; if either query fails, the whole result is nullopt.
    ok = sumDays(query, all, computerID, saved.total) &&
         sumDays(query, byTasks, computerID, saved.byPowerTasks);
  }
  connection.close();
  return ok ? std::optional(saved) : std::nullopt;
}

SavingsFigures SavingsOfDays(double days, const ConversionRates& rates) {
  SavingsFigures figures;
  // days * 1440 / 60 equals days * 24, so 1.5 days gives 36 hours.
  figures.hours = days * 1440 / 60;
  figures.kwh = rates.Kwh(figures.hours);
  figures.cost = rates.Cost(figures.hours);
  figures.co2Kg = rates.Co2Kg(figures.hours);
  return figures;
}

QString CostText(double cost) {
  return QLocale().toCurrencyString(cost);
}

QString CarbonText(double co2Kg) {
  // Always two decimals; for example, 12.3 gives "12.30 kgCO2", with the locale's decimal sign.
  return QLocale().toString(co2Kg, 'f', 2) + QStringLiteral(" kgCO2");
}

}  // namespace dw
