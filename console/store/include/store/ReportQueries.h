#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>

#include "store/StoreConnection.h"

namespace dw {

// Which stored actions a saved time counts: every completed one, or only those the agent took by
// itself or on the console's command.
enum class SavingsScope { AllActions, PowerTasks };

// The days whose actions a report counts, by the day each action began; an invalid date leaves
// that end open (all days).
struct ReportPeriod {
  QDate from;
  QDate to;
};

// The action codes of power tasks: shutdown, suspend, remote shutdown, hibernate, remote
// hibernate.
inline constexpr std::array<int, 5> kPowerTaskActions{0, 1, 2, 8, 9};

// A read-only query of the savings reports, on a connection of its own whose settings are copied
// from the connection given. The SQL is kept as lines; values reach the database as bound
// parameters.
class TQueryBrowser {
 public:
  explicit TQueryBrowser(const StoreConnection& source);
  virtual ~TQueryBrowser();
  TQueryBrowser(const TQueryBrowser&) = delete;
  TQueryBrowser& operator=(const TQueryBrowser&) = delete;

  [[nodiscard]] const QStringList& SQL() const { return sql_; }
  // Runs the query and stands on its first row; false with LastError().
  [[nodiscard]] bool Open();
  [[nodiscard]] bool Eof() const { return eof_; }
  // Rows stood on so far.
  [[nodiscard]] int RecordCount() const { return rows_; }
  void Next();
  [[nodiscard]] QVariant Value(int column) const { return query_.value(column); }
  [[nodiscard]] const QString& LastError() const { return lastError_; }

 protected:
  void SetSQL(QStringList lines, QVariantList values);

 private:
  StoreConnection connection_;
  QSqlQuery query_;
  QStringList sql_;
  QVariantList values_;
  bool eof_ = true;
  int rows_ = 0;
  QString lastError_;
};

// Saved time per computer. Columns: Computer, IPAddress, ID, Dur (days), and LeftOut: completed
// actions whose wake time lies before their sleep time (a PC clock set back), which count
// nowhere in Dur.
class TTimeQueryBrowser : public TQueryBrowser {
 public:
  enum Column { kComputer, kIPAddress, kID, kDur, kLeftOut };
  TTimeQueryBrowser(const StoreConnection& source, SavingsScope scope,
                    const ReportPeriod& period = {});
};

// Every computer with at least one power-task action, completed or not. Columns: Computer,
// IPAddress, ID.
class TPCQueryBrowser : public TQueryBrowser {
 public:
  enum Column { kComputer, kIPAddress, kID };
  explicit TPCQueryBrowser(const StoreConnection& source, const ReportPeriod& period = {});
};

// Saved time of one computer per day of the sleep: Day (a DATE), Dur (days). Actions whose wake
// time lies before their sleep time are left out as in TTimeQueryBrowser.
class TDailySavingsQuery : public TQueryBrowser {
 public:
  enum Column { kDay, kDur };
  TDailySavingsQuery(const StoreConnection& source, SavingsScope scope,
                     const ReportPeriod& period = {});
};

// The saved time of one computer, in days: of all its actions and of its power tasks; 0 when it
// has none.
struct SinglePCSavings {
  double total = 0;
  double powerTasks = 0;
};
class TSinglePCQuery {
 public:
  explicit TSinglePCQuery(const StoreConnection& source) : source_(source) {}
  // False with LastError() when a query failed.
  [[nodiscard]] bool Run(qint64 computerID, SinglePCSavings& savings);
  [[nodiscard]] const QString& LastError() const { return lastError_; }

 private:
  const StoreConnection& source_;
  QString lastError_;
};

}  // namespace dw
