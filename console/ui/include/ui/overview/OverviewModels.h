#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace dw {
class TMPManager;
class TComputer;
class TGroupInfo;
class TFirebirdGroupList;
}  // namespace dw

namespace dw::ui {

// The MIME type of computers dragged out of the Computers list; only the Groups list takes it.
inline constexpr const char* kComputersMimeType = "application/x-dozewell-computers";

// The scheme a row shows for one day, copied: a scheme edited or deleted meanwhile cannot leave
// the row pointing at nothing (the list is filled again after every scheme change).
struct CachedScheme {
  qint32 id = -1;
  bool known = false;
  QString name;
  QString description;
};

// The Computers list of the overview: one top-level row per computer of the shown group and,
// when its seven day-schemes differ, seven day rows (Monday first) under it. Texts, icons and
// hints are read from the records when asked for, so a change notification only repaints.
class TComputersModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Column {
    kColumnBlank,
    kColumnComputer,
    kColumnIPAddress,
    kColumnTodaysScheme,
    kColumnNextCheck,
    kColumnStatus,
    kColumnCount
  };

  explicit TComputersModel(TMPManager& manager, QObject* parent = nullptr);
  ~TComputersModel() override;

  // Every computer of the group, sorted by the current sort column.
  void ShowGroup(qint64 groupID);
  void Clear();
  // One more row, sorted into place; its index.
  QModelIndex AddComputer(TComputer* computer);
  // Takes the computer's row out (before its record is freed).
  void RemoveComputer(const TComputer* computer);
  // Reads the day-schemes again, adding or removing the day rows, and repaints the row.
  void RefreshComputer(const TComputer* computer);
  // The records changed: repaint every row; rows whose day-schemes changed get their day rows
  // rebuilt.
  void ComputersChanged();
  // One record changed: as ComputersChanged for its row alone; a computer without a row is passed
  // over (its record may be gone already).
  void ComputerChanged(const TComputer* computer);

  [[nodiscard]] TComputer* ComputerAt(const QModelIndex& index) const;
  [[nodiscard]] bool IsDayRow(const QModelIndex& index) const;
  [[nodiscard]] QModelIndex IndexOf(const TComputer* computer, int column = 0) const;
  // The computers of the top-level rows, in list order.
  [[nodiscard]] std::vector<TComputer*> Computers() const;
  [[nodiscard]] int SortColumn() const { return sortColumn_; }
  [[nodiscard]] Qt::SortOrder SortOrder() const { return sortOrder_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

 private:
  struct Row {
    // Shared: a record deleted from the list stays whole until its row is gone from the view.
    std::shared_ptr<TComputer> computer;
    std::array<CachedScheme, 7> days;
    bool dayRows = false;
    int position = 0;
  };

  [[nodiscard]] std::unique_ptr<Row> makeRow(TComputer* computer) const;
  void cacheDays(Row& row) const;
  [[nodiscard]] bool daysOutdated(const Row& row) const;
  [[nodiscard]] int today() const;
  [[nodiscard]] const Row* rowOf(const QModelIndex& index) const;
  [[nodiscard]] int rowIndexOf(const TComputer* computer) const;
  [[nodiscard]] QString todaysSchemeText(const Row& row, int day) const;
  [[nodiscard]] QVariant topLevelData(const Row& row, int column, int role) const;
  [[nodiscard]] QVariant dayRowData(const Row& row, int day, int column, int role) const;
  [[nodiscard]] bool lessThan(const Row& a, const Row& b, int column) const;
  void sortRows();
  void renumber();

  TMPManager& manager_;
  std::vector<std::unique_ptr<Row>> rows_;
  // The rows by their records, made again whenever rows come, go or move.
  std::unordered_map<const TComputer*, const Row*> rowByComputer_;
  int sortColumn_ = kColumnComputer;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QIcon computerIcon_;
  QIcon busyIcon_;
  QIcon warningIcon_;
};

// The Groups list: "Ungrouped Computers" first, the others by name, ignoring case. Takes drops
// of computers and reports them; moving them is the page's work.
class TGroupsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TGroupsModel(TFirebirdGroupList& groups, QObject* parent = nullptr);

  // Every group of the group list, sorted.
  void Fill();
  void Clear();
  // A group just added to the group list, sorted into place; its index.
  QModelIndex AddGroup(TGroupInfo* group);
  // Whether the group had a row; call it while the record is still whole.
  bool RemoveGroup(const TGroupInfo* group);
  [[nodiscard]] TGroupInfo* GroupAt(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 signals:
  // Computers were dropped on a group, or elsewhere in the list (onGroup false).
  void ComputersDropped(bool onGroup, qint64 groupID);

 private:
  [[nodiscard]] static bool sortsBefore(const TGroupInfo* a, const TGroupInfo* b);

  TFirebirdGroupList& groups_;
  std::vector<TGroupInfo*> rows_;
  QIcon groupIcon_;
};

}  // namespace dw::ui
