/*
 * Builds the SQL for the savings reports and runs it through a forward-only cursor. Each derived
 * constructor hands TQueryBrowser its SQL lines and bound values; Open joins the lines with
 * spaces, runs them and moves to the first row, and Next advances, keeping an end flag and a count
 * of rows reached. The queries share a filter on power-task action codes and a period condition,
 * and their ? marks must meet the values in the same order as the text. TSinglePCQuery opens its
 * own connection and sums one computer's total and power-task savings.
 */
#include "store/ReportQueries.h"

#include "store/SqlSupport.h"

namespace dw {

namespace {

// A wake before its sleep means the PC's clock was set back in between: such a span is not a
// saving, and a negative one would eat the others.
const QString kForwardDur = QStringLiteral(
    "SUM(CASE WHEN PwrEvents.WakeDateTime >= PwrEvents.SleepDateTime "
    "THEN PwrEvents.WakeDateTime - PwrEvents.SleepDateTime ELSE 0 END)");

// The five marks are matched by the codes that powerTaskValues appends, at the same position in
// the values.
QString powerTaskList() {
  return QStringLiteral("PWREvents.ActionType in (?, ?, ?, ?, ?)");
}

QVariantList powerTaskValues() {
  QVariantList values;
  for (int code : kPowerTaskActions) {
    values << code;
  }
  return values;
}

// " AND ..." for the period's ends (calendar fields alone reach the column, as for every
// timestamp), their values added to values; empty for all days.
QString periodCondition(const ReportPeriod& period, QVariantList& values) {
  QString condition;
  // Periods are whole days in UTC: from is inclusive at midnight, and to is made exclusive at the
  // next midnight. A one-day period with from = to = D gives D 00:00 <= SleepDateTime < D+1 00:00.
  if (period.from.isValid()) {
    condition += QStringLiteral(" AND (PWREvents.SleepDateTime >= ?)");
    values << QDateTime(period.from, QTime(0, 0), Qt::UTC);
  }
  if (period.to.isValid()) {
    condition += QStringLiteral(" AND (PWREvents.SleepDateTime < ?)");
    values << QDateTime(period.to.addDays(1), QTime(0, 0), Qt::UTC);
  }
  return condition;
}

}  // namespace

TQueryBrowser::TQueryBrowser(const StoreConnection& source) {
  AssignConnection(connection_, source);
}

TQueryBrowser::~TQueryBrowser() {
  // The cursor is released before the connection is closed.
  query_ = QSqlQuery();
  connection_.close();
}

void TQueryBrowser::SetSQL(QStringList lines, QVariantList values) {
  sql_ = std::move(lines);
  values_ = std::move(values);
}

bool TQueryBrowser::Open() {
  // Reset first, so a failed Open reads as an empty result.
  eof_ = true;
  rows_ = 0;
  if (!connection_.open()) {
    lastError_ = connection_.lastError();
    return false;
  }
  query_ = QSqlQuery(connection_.database());
  query_.setForwardOnly(true);
  if (!runSql(query_, sql_.join(QLatin1Char(' ')), values_, lastError_)) {
    return false;
  }
  // Open already stands on the first row, so the end flag and values are valid right away. rows_
  // counts rows reached so far, not the total.
  Next();
  return true;
}

void TQueryBrowser::Next() {
  eof_ = !query_.next();
  if (!eof_) {
    ++rows_;
  }
}

TTimeQueryBrowser::TTimeQueryBrowser(const StoreConnection& source, SavingsScope scope,
                                     const ReportPeriod& period)
    : TQueryBrowser(source) {
  // Summed per computer ID first and joined with the computers after: grouping the joined rows by
  // name and address would sort every event with those wide texts.
  QStringList lines{
      QStringLiteral("SELECT Computers.Computer, Computers.IPAddress, Computers.ID, Sums.Dur, "
                     "Sums.LeftOut FROM Computers"),
      QStringLiteral("INNER JOIN (SELECT PWREvents.ComputerID, ") + kForwardDur +
          QStringLiteral(" as Dur, "),
      QStringLiteral("SUM(CASE WHEN PwrEvents.WakeDateTime < PwrEvents.SleepDateTime THEN 1 "
                     "ELSE 0 END) as LeftOut FROM PWREvents"),
  };
  // This closes the inner select, which sums per ComputerID before the join on Computers.ID.
  // LeftOut counts completed events whose wake comes before their sleep, the ones Dur leaves out.
  const QString group =
      QStringLiteral("GROUP BY PWREvents.ComputerID) Sums on (Sums.ComputerID = Computers.ID)");
  QVariantList values;
  // The action codes go in before the period values because the action list comes first in the
  // WHERE.
  if (scope == SavingsScope::PowerTasks) {
    values = powerTaskValues();
    const QString when = periodCondition(period, values);
    lines << QStringLiteral("WHERE (%1) and (PWREvents.completed=1)%2 %3")
                 .arg(powerTaskList(), when, group);
  } else {
    const QString when = periodCondition(period, values);
    lines << QStringLiteral("WHERE PWREvents.completed=1%1 %2").arg(when, group);
  }
  SetSQL(lines, values);
}

// DISTINCT lists each computer with at least one power-task event in the period once. Unlike the
// other queries, this one does not filter on Completed.
TPCQueryBrowser::TPCQueryBrowser(const StoreConnection& source, const ReportPeriod& period)
    : TQueryBrowser(source) {
  QVariantList values = powerTaskValues();
  const QString when = periodCondition(period, values);
  SetSQL({QStringLiteral("SELECT DISTINCT Computers.Computer, Computers.IPAddress, Computers.ID"),
          QStringLiteral("FROM Computers"),
          QStringLiteral("INNER JOIN PWREvents on (PWREvents.ComputerID = Computers.ID)"),
          QStringLiteral("WHERE (%1)%2").arg(powerTaskList(), when)},
         values);
}

TDailySavingsQuery::TDailySavingsQuery(const StoreConnection& source, SavingsScope scope,
                                       const ReportPeriod& period)
    : TQueryBrowser(source) {
  // Rows are summed per calendar day of the sleep time (GROUP BY 1 is the first column) and
  // ordered by that day.
  QStringList lines{QStringLiteral("SELECT CAST(PwrEvents.SleepDateTime AS DATE) as SleepDay, ") +
                        kForwardDur + QStringLiteral(" as Dur"),
                    QStringLiteral("FROM PWREvents WHERE (PWREvents.Completed = 1)")};
  QVariantList values;
  if (scope == SavingsScope::PowerTasks) {
    // The action list follows the completed test, so its values are placed before periodCondition
    // appends the period's.
    lines << QStringLiteral("AND ") + powerTaskList();
    values = powerTaskValues();
  }
  lines << periodCondition(period, values) << QStringLiteral("GROUP BY 1 ORDER BY 1");
  SetSQL(lines, values);
}

bool TSinglePCQuery::Run(qint64 computerID, SinglePCSavings& savings) {
  // Zeroed first, so a failure leaves no partial sums.
  savings = {};
  StoreConnection connection;
  // Uses a connection of its own, opened and closed within each Run.
  AssignConnection(connection, source_);
  if (!connection.open()) {
    lastError_ = connection.lastError();
    return false;
  }
  const QString from = QStringLiteral(
      " FROM PWREvents WHERE (PWREvents.Completed = 1) AND (PWREvents.ComputerID = ?)");
  QSqlQuery query(connection.database());
  query.setForwardOnly(true);
  const auto sum = [&](const QString& sql, const QVariantList& values, double& into) {
    if (!runSql(query, sql, values, lastError_)) {
      return false;
    }
    // SUM over no rows is NULL: no saving.
    into = query.next() ? query.value(0).toDouble() : 0;
    return true;
  };
  // The ComputerID mark in from comes before the action codes, so the ID leads the values.
  QVariantList forcedValues{computerID};
  forcedValues << powerTaskValues();
  // The power-task sum runs only when the total succeeded, and reuses the same query object.
  const bool ok = sum(QStringLiteral("SELECT ") + kForwardDur + QStringLiteral(" as Dur") + from,
                      {computerID}, savings.total) &&
                  sum(QStringLiteral("SELECT ") + kForwardDur + QStringLiteral(" as ForcedDur") +
                          from + QStringLiteral(" AND ") + powerTaskList(),
                      forcedValues, savings.powerTasks);
  // The query is released before its connection closes.
  query = QSqlQuery();
  connection.close();
  return ok;
}

}  // namespace dw
