#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "reports/AwakeReport.h"
#include "reports/ReportData.h"
#include "reports/ReportEngine.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace dw {
class StoreConnection;
class TFirebirdComputerList;
class TFirebirdGroupList;
class TMPManager;
class TPowerSchemes;
}  // namespace dw

namespace dw::ui {

class TBarChartView;
class TReportPeriodBar;
class TReportPreview;

// What the report windows read: the store, the data folder (defaults.ini, Screens.ini and the
// periods in Settings.ini), the computer list, the schemes and the day the periods count from
// (today when not given).
struct ReportContext {
  const StoreConnection* store = nullptr;
  QString dataFolder;
  const TFirebirdComputerList* computers = nullptr;
  std::function<void(const std::function<void(const TPowerSchemes&)>&)> readSchemes;
  std::function<QDate()> today;
  // The groups a report may be narrowed to; none: every PC only.
  const TFirebirdGroupList* groups = nullptr;
};
[[nodiscard]] ReportContext ReportContextOf(TMPManager& manager);

// The columns of a report list that sort by the row's value instead of their text, and how
// values compare (negative, 0 or positive).
struct ReportValueSort {
  QList<int> columns;
  int (*compare)(double, double) = CompareSavedDays;
};

// A report window: a heading, the period it counts (where it has one), a sortable list, a footer;
// it keeps its place in Screens.ini under its own section, and the period last chosen per report.
// It loads when it is given the work manager (or a context), and again when the period changes.
class TReportForm : public QDialog {
  Q_OBJECT

 public:
  ~TReportForm() override;

  void SetManager(TMPManager& manager);
  void SetContext(ReportContext context);

  [[nodiscard]] QLabel& Heading() { return *heading_; }
  [[nodiscard]] QTreeWidget& List() { return *list_; }
  [[nodiscard]] QLabel& Footer() { return *footer_; }
  // The period's choices; none in the schemes window, which shows today's schemes.
  [[nodiscard]] TReportPeriodBar* PeriodBar() { return periodBar_; }
  // "Print": enabled while the list has rows; absent from the schemes window.
  [[nodiscard]] QPushButton* PrintButton() { return print_; }
  // The preview of the printed report of the list in its display order; none without a report.
  [[nodiscard]] virtual std::unique_ptr<TReportPreview> MakePreview() { return nullptr; }

  void done(int result) override;

 protected:
  TReportForm(const QString& section, bool printable, bool withPeriod, QWidget* parent);
  // Fills the list from the context.
  virtual void Load() = 0;
  // The name the chosen period is kept under.
  [[nodiscard]] virtual QString PeriodKey() const { return {}; }
  // Shows the period kept for the report now shown (call before Load when PeriodKey changes).
  void showKeptPeriod();
  // The days the list counts.
  [[nodiscard]] ReportPeriod period() const;
  // The rows' indices (as given to addRow) in display order.
  [[nodiscard]] std::vector<int> DisplayOrder() const;
  // A list row whose data row index is given.
  void addRow(int index, const QStringList& texts, double value = 0,
              const ReportValueSort& sort = {});
  void setColumns(const QStringList& titles);
  void finishLoad(const QString& footer, bool sortByName = true);
  [[nodiscard]] const ReportContext& context() const { return context_; }
  [[nodiscard]] QWidget& chartArea() { return *chartArea_; }

 private:
  void print();
  void restorePlacement();
  void periodChanged();
  [[nodiscard]] QString settingsFile() const;
  [[nodiscard]] QDate today() const;

  QString section_;
  ReportContext context_;
  QLabel* heading_ = nullptr;
  TReportPeriodBar* periodBar_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QWidget* chartArea_ = nullptr;
  QLabel* footer_ = nullptr;
  QPushButton* print_ = nullptr;
  bool placed_ = false;
};

// The hours, cost and carbon windows: the list, and the charts per PC and per week.
class TSavingsReportForm : public TReportForm {
  Q_OBJECT

 public:
  [[nodiscard]] ReportKind Kind() const { return kind_; }
  [[nodiscard]] const TimeReportData& Data() const { return data_; }
  [[nodiscard]] const SavingsChartData& ChartData() const { return chartData_; }
  [[nodiscard]] std::unique_ptr<TReportPreview> MakePreview() override;

 protected:
  TSavingsReportForm(const QString& section, ReportKind kind, QWidget* parent);
  void SetReportKind(ReportKind kind);
  void Load() override;
  [[nodiscard]] QString PeriodKey() const override;

 private:
  ReportKind kind_;
  TimeReportData data_;
  SavingsChartData chartData_;
  TBarChartView* perPC_ = nullptr;
  TBarChartView* weekly_ = nullptr;
};

// Hours saved: mode 0 all actions, 1 power tasks only. Screens.ini section "PC Time".
class THoursReportForm : public TSavingsReportForm {
  Q_OBJECT

 public:
  explicit THoursReportForm(QWidget* parent = nullptr);
  void SetMode(int mode);
};

// Cost saved (kinds 2, 3) or carbon reduced (kinds 4, 5); the odd kinds count power tasks only.
// Screens.ini section "PC Cost".
class TCostReportForm : public TSavingsReportForm {
  Q_OBJECT

 public:
  explicit TCostReportForm(QWidget* parent = nullptr);
  void SetKind(int kind);
};

// The PCs that power tasks put to sleep in the period. Screens.ini section "PC List".
class TPCReportForm : public TReportForm {
  Q_OBJECT

 public:
  explicit TPCReportForm(QWidget* parent = nullptr);
  [[nodiscard]] const PCReportData& Data() const { return data_; }
  [[nodiscard]] std::unique_ptr<TReportPreview> MakePreview() override;

 protected:
  void Load() override;
  [[nodiscard]] QString PeriodKey() const override;

 private:
  PCReportData data_;
};

// What keeps PCs awake in the period, on every PC or a group's: the causes ranked by hours with
// what they cost, each PC's causes, and the charts of the top causes and of the weeks. Screens.ini
// section "PCs Awake".
class TAwakeReportForm : public TReportForm {
  Q_OBJECT

 public:
  explicit TAwakeReportForm(QWidget* parent = nullptr);
  [[nodiscard]] const AwakeReport& Data() const { return data_; }
  // "PCs:": "All PCs", then each group; absent without groups.
  [[nodiscard]] QComboBox& PCChoice() { return *pcChoice_; }
  // Per PC: its awake hours and its causes, the largest first.
  [[nodiscard]] QTreeWidget& PCList() { return *pcList_; }
  [[nodiscard]] TBarChartView& CauseChart() { return *causes_; }
  [[nodiscard]] TBarChartView& WeekChart() { return *weekly_; }
  [[nodiscard]] std::unique_ptr<TReportPreview> MakePreview() override;

 protected:
  void Load() override;
  [[nodiscard]] QString PeriodKey() const override;

 private:
  void showGroups();
  // The PCs of the chosen group; none for every PC.
  [[nodiscard]] std::optional<ReportComputers> chosenPCs() const;

  AwakeReport data_;
  QWidget* pcRow_ = nullptr;
  QComboBox* pcChoice_ = nullptr;
  QTreeWidget* pcList_ = nullptr;
  TBarChartView* causes_ = nullptr;
  TBarChartView* weekly_ = nullptr;
};

// The scheme of each day for every computer. Screens.ini section "PC Schemes List".
class TPCSchemesReportForm : public TReportForm {
  Q_OBJECT

 public:
  explicit TPCSchemesReportForm(QWidget* parent = nullptr);

 protected:
  void Load() override;
};

}  // namespace dw::ui
