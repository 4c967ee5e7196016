/*
 * Item models for the overview page. TComputersModel lists one group's computers as a tree; each
 * computer row may have seven child rows that name its power scheme for each weekday. TGroupsModel
 * lists the groups with the ungrouped entry first and accepts dropped computers. A computer row
 * holds a shared reference to its TComputer and caches each day's scheme id, name and description
 * from the manager's scheme catalogue. ComputersChanged and ComputerChanged compare the cached ids
 * with the computer to decide when to read them again. rowByComputer_ and each Row's position must
 * mirror rows_, so renumber has to run after every change to rows_.
 */
#include "ui/overview/OverviewModels.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QMimeData>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <variant>

#include "management/checks/OverviewStatus.h"
#include "management/manager/WorkManager.h"
#include "shared/DateTime.h"
#include "shared/uPowerSchemes.h"
#include "store/GroupRecords.h"
#include "ui/main/Resources.h"

namespace dw::ui {

namespace {

// day runs from 1 to 7, the same numbering the day rows use.
QString dayName(int day) {
  return QLocale().dayName(day, QLocale::LongFormat);
}

// Returns an empty string when decodeDateTime rejects the value.
QString dateTimeText(DateTime value) {
  const auto calendar = decodeDateTime(value);
  if (!calendar) {
    return {};
  }
  const QDateTime when(QDate(calendar->year, calendar->month, calendar->day),
                       QTime(calendar->hour, calendar->minute, calendar->second));
  return QLocale::system().toString(when, QLocale::ShortFormat);
}

}  // namespace

TComputersModel::TComputersModel(TMPManager& manager, QObject* parent)
    : QAbstractItemModel(parent), manager_(manager) {
  InitResources();
  computerIcon_ = QIcon(QStringLiteral(":/overview/computer.svg"));
  busyIcon_ = QIcon(QStringLiteral(":/overview/busy.svg"));
  warningIcon_ = QIcon(QStringLiteral(":/overview/warning.svg"));
}

TComputersModel::~TComputersModel() = default;

int TComputersModel::today() const {
  // The clamp keeps the result in 1..7, so it always indexes days, whatever dayOfWeek returns.
  return std::clamp(dayOfWeek(manager_.Now()), 1, 7);
}

void TComputersModel::cacheDays(Row& row) const {
  // All seven days are read under one ReadSchemes call. An id the catalogue does not know leaves
  // known false, so that day shows None.
  manager_.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
    for (int day = 1; day <= 7; ++day) {
      CachedScheme& cached = row.days[static_cast<std::size_t>(day - 1)];
      cached = CachedScheme{};
      cached.id = row.computer->DayScheme(day);
      if (const TPowerScheme* scheme = schemes.FindByID(cached.id)) {
        cached.known = true;
        cached.name = QString::fromStdString(scheme->Name());
        cached.description = QString::fromStdString(scheme->Description());
      }
    }
  });
  // Day rows exist only when some day's id differs from day 1's. A computer with one scheme for
  // the whole week stays a single row.
  row.dayRows = std::any_of(row.days.begin() + 1, row.days.end(),
                            [&](const CachedScheme& day) { return day.id != row.days[0].id; });
}

// Only ids are compared, so a renamed or redescribed scheme with the same id does not count as
// outdated.
bool TComputersModel::daysOutdated(const Row& row) const {
  for (int day = 1; day <= 7; ++day) {
    if (row.days[static_cast<std::size_t>(day - 1)].id != row.computer->DayScheme(day)) {
      return true;
    }
  }
  return false;
}

std::unique_ptr<TComputersModel::Row> TComputersModel::makeRow(TComputer* computer) const {
  auto row = std::make_unique<Row>();
  // shared_from_this needs the computer to be owned by a shared_ptr already; the row then keeps it
  // alive while it is listed.
  row->computer = computer->shared_from_this();
  cacheDays(*row);
  return row;
}

// The map is rebuilt from scratch on each change, which lets rowIndexOf be a single lookup.
void TComputersModel::renumber() {
  rowByComputer_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->position = static_cast<int>(i);
    rowByComputer_.emplace(rows_[i]->computer.get(), rows_[i].get());
  }
}

// A full reset: rows are made for each registry computer whose GroupID matches, then sortRows
// orders them by the current sort column and renumbers.
void TComputersModel::ShowGroup(qint64 groupID) {
  beginResetModel();
  rows_.clear();
  for (int i = 0; i < manager_.Registry().ComputerCount(); ++i) {
    TComputer* computer = manager_.Registry().Computer(i);
    if (computer->GroupID() == groupID) {
      rows_.push_back(makeRow(computer));
    }
  }
  sortRows();
  endResetModel();
}

void TComputersModel::Clear() {
  beginResetModel();
  rows_.clear();
  // Clearing rows_ alone would leave rowByComputer_ pointing at freed rows; renumber empties it.
  renumber();
  endResetModel();
}

QModelIndex TComputersModel::AddComputer(TComputer* computer) {
  // The row is first appended at the end so the insert signal is correct; sort then moves it into
  // place and updates the persistent indexes.
  const int at = static_cast<int>(rows_.size());
  beginInsertRows({}, at, at);
  rows_.push_back(makeRow(computer));
  renumber();
  endInsertRows();
  sort(sortColumn_, sortOrder_);
  return IndexOf(computer);
}

void TComputersModel::RemoveComputer(const TComputer* computer) {
  const int at = rowIndexOf(computer);
  if (at < 0) {
    return;
  }
  beginRemoveRows({}, at, at);
  // Erasing frees the Row; renumber then moves every later row's position down by one.
  rows_.erase(rows_.begin() + at);
  renumber();
  endRemoveRows();
}

void TComputersModel::RefreshComputer(const TComputer* computer) {
  const int at = rowIndexOf(computer);
  if (at < 0) {
    return;
  }
  Row& row = *rows_[static_cast<std::size_t>(at)];
  const bool hadDayRows = row.dayRows;
  const QModelIndex parent = index(at, 0);
  // The day rows are removed before the re-read and inserted again after it, since both the cached
  // schemes and whether day rows exist may change.
  if (hadDayRows) {
    beginRemoveRows(parent, 0, 6);
    row.dayRows = false;
    endRemoveRows();
  }
  cacheDays(row);
  if (row.dayRows) {
    // dayRows is false during beginInsertRows so that rowCount reports no children until the
    // insert begins, and then it is set.
    row.dayRows = false;
    beginInsertRows(parent, 0, 6);
    row.dayRows = true;
    endInsertRows();
  }
  emit dataChanged(index(at, 0), index(at, kColumnCount - 1));
}

void TComputersModel::ComputersChanged() {
  // RefreshComputer leaves the contents and order of rows_ unchanged, so this loop can call it.
  for (const auto& row : rows_) {
    if (daysOutdated(*row)) {
      RefreshComputer(row->computer.get());
    }
  }
  // Every row is reported changed, since status and check times can change without any scheme
  // change.
  if (!rows_.empty()) {
    emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, kColumnCount - 1));
  }
}

void TComputersModel::ComputerChanged(const TComputer* computer) {
  const int at = rowIndexOf(computer);
  if (at < 0) {
    return;
  }
  if (daysOutdated(*rows_[static_cast<std::size_t>(at)])) {
    RefreshComputer(computer);
  } else {
    emit dataChanged(index(at, 0), index(at, kColumnCount - 1));
  }
}

int TComputersModel::rowIndexOf(const TComputer* computer) const {
  const auto found = rowByComputer_.find(computer);
  // Returns -1 for a computer that is not in this list.
  return found == rowByComputer_.end() ? -1 : found->second->position;
}

QModelIndex TComputersModel::IndexOf(const TComputer* computer, int column) const {
  const int at = rowIndexOf(computer);
  return at < 0 ? QModelIndex() : index(at, column);
}

std::vector<TComputer*> TComputersModel::Computers() const {
  std::vector<TComputer*> computers;
  computers.reserve(rows_.size());
  for (const auto& row : rows_) {
    computers.push_back(row->computer.get());
  }
  return computers;
}

const TComputersModel::Row* TComputersModel::rowOf(const QModelIndex& index) const {
  if (!index.isValid()) {
    return nullptr;
  }
  // A day-row index carries its parent Row in internalPointer; a top-level index carries null and
  // is looked up by row number.
  if (const auto* parentRow = static_cast<const Row*>(index.internalPointer())) {
    return parentRow;
  }
  return rows_[static_cast<std::size_t>(index.row())].get();
}

TComputer* TComputersModel::ComputerAt(const QModelIndex& index) const {
  const Row* row = rowOf(index);
  return row ? row->computer.get() : nullptr;
}

bool TComputersModel::IsDayRow(const QModelIndex& index) const {
  return index.isValid() && index.internalPointer() != nullptr;
}

// For example, index(2, c, index(0, 0)) is day 3 of the first computer, carrying that computer's
// Row, provided the row has day rows.
QModelIndex TComputersModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kColumnCount) {
    return {};
  }
  if (!parent.isValid()) {
    return row < static_cast<int>(rows_.size()) ? createIndex(row, column, nullptr) : QModelIndex();
  }
  // The tree has only one level below the top: day rows have no children, and there are at most 7
  // of them.
  if (IsDayRow(parent) || row >= 7) {
    return {};
  }
  const Row& top = *rows_[static_cast<std::size_t>(parent.row())];
  // createIndex takes a non-const pointer; rowOf reads it back as const.
  return top.dayRows ? createIndex(row, column, const_cast<Row*>(&top)) : QModelIndex();
}

QModelIndex TComputersModel::parent(const QModelIndex& child) const {
  if (!IsDayRow(child)) {
    return {};
  }
  // The parent's row number comes from the Row's position, which is why renumber must keep it
  // current.
  return createIndex(static_cast<const Row*>(child.internalPointer())->position, 0, nullptr);
}

int TComputersModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) {
    return static_cast<int>(rows_.size());
  }
  // Only column 0 of a computer row has children.
  if (IsDayRow(parent) || parent.column() != 0) {
    return 0;
  }
  return rows_[static_cast<std::size_t>(parent.row())]->dayRows ? 7 : 0;
}

int TComputersModel::columnCount(const QModelIndex&) const {
  return kColumnCount;
}

QString TComputersModel::todaysSchemeText(const Row& row, int day) const {
  const CachedScheme& scheme = row.days[static_cast<std::size_t>(day - 1)];
  // Shows None for an id the catalogue did not know when the days were cached.
  return scheme.known ? scheme.name : tr("None");
}

QVariant TComputersModel::data(const QModelIndex& index, int role) const {
  const Row* row = rowOf(index);
  if (!row) {
    return {};
  }
  // A day row takes its weekday from its row number; row 0 is day 1.
  if (IsDayRow(index)) {
    return dayRowData(*row, index.row() + 1, index.column(), role);
  }
  return topLevelData(*row, index.column(), role);
}

QVariant TComputersModel::topLevelData(const Row& row, int column, int role) const {
  TComputer& computer = *row.computer;
  // When a computer is busy, its status shows the busy icon rather than the warning icon.
  const bool busy = computer.State() == kQueued || computer.State() == kWorking;
  switch (column) {
    case kColumnComputer:
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return computer.ComputerName();
      }
      if (role == Qt::DecorationRole) {
        return computerIcon_;
      }
      break;
    case kColumnIPAddress:
      if (role == Qt::DisplayRole) {
        return computer.IPAddress();
      }
      break;
    case kColumnTodaysScheme:
      // Display asks for role -1, so the top-level cell shows today's scheme name without the
      // weekday prefix; other roles, such as the tooltip, pass through unchanged.
      return dayRowData(row, today(), column, role == Qt::DisplayRole ? -1 : role);
    case kColumnNextCheck:
      if (role == Qt::DisplayRole) {
        return dateTimeText(computer.NextCheckTime());
      }
      break;
    case kColumnStatus:
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return OverviewStatusText(computer, manager_.Now());
      }
      if (role == Qt::DecorationRole) {
        if (busy) {
          return busyIcon_;
        }
        if (StatusNeedsAttention(computer)) {
          return warningIcon_;
        }
      }
      break;
    default:
      break;
  }
  return {};
}

// role -1: the top-level row's text of today's scheme (the scheme's name alone).
QVariant TComputersModel::dayRowData(const Row& row, int day, int column, int role) const {
  // On day rows, only the scheme column has content.
  if (column != kColumnTodaysScheme) {
    return {};
  }
  const CachedScheme& scheme = row.days[static_cast<std::size_t>(day - 1)];
  switch (role) {
    case -1:
      return todaysSchemeText(row, day);
    case Qt::DisplayRole:
      return tr("%1: %2").arg(dayName(day), todaysSchemeText(row, day));
    case Qt::ToolTipRole:
      // An id of -1 gets a fixed note that the PC's power settings stay unchanged; any other id
      // shows the cached description, which is empty for an unknown scheme.
      return scheme.id == -1 ? tr("The power settings on this PC will not be changed")
                             : scheme.description;
    default:
      return {};
  }
}

QVariant TComputersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return {};
  }
  switch (section) {
    case kColumnComputer:
      return tr("Computer");
    case kColumnIPAddress:
      return tr("IP Address");
    case kColumnTodaysScheme:
      return tr("Today's Scheme");
    case kColumnNextCheck:
      return tr("Next Automatic Check");
    case kColumnStatus:
      return tr("Status");
    default:
      return QString();
  }
}

Qt::ItemFlags TComputersModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  // Every valid cell, day rows included, can be dragged; mimeData then keeps only top-level
  // column-0 cells.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TComputersModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  // Persistent indexes are remembered by Row pointer, day and column, then rebuilt from each Row's
  // new position after sorting.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Where each kept index stood: its top-level row, its day (or -1) and its column.
  struct Place {
    const Row* row;
    int day;
    int column;
  };
  const QModelIndexList before = persistentIndexList();
  std::vector<Place> places;
  places.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) {
    places.push_back({rowOf(index), IsDayRow(index) ? index.row() : -1, index.column()});
  }
  sortRows();
  QModelIndexList after;
  after.reserve(before.size());
  for (const Place& place : places) {
    // A day index is rebuilt under its computer's new top-level index, because its own row number
    // does not change.
    after.append(place.day < 0 ? index(place.row->position, place.column)
                               : index(place.day, place.column, index(place.row->position, 0)));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TComputersModel::sortRows() {
  // Keys are read once per row: status texts and check times come from the records.
  using Key = std::variant<QString, long>;
  std::vector<std::pair<Key, std::unique_ptr<Row>>> keyed;
  keyed.reserve(rows_.size());
  for (auto& row : rows_) {
    TComputer& computer = *row->computer;
    // The sort column is fixed for the whole pass, so every key holds the same variant alternative
    // and < compares like values.
    Key key;
    switch (sortColumn_) {
      case kColumnIPAddress:
        key = computer.IPAddress().toCaseFolded();
        break;
      case kColumnTodaysScheme:
        key = todaysSchemeText(*row, today()).toCaseFolded();
        break;
      case kColumnNextCheck:
        // Whole days: checks due on the same day sort as equal.
        key = std::lround(computer.NextCheckTime());
        break;
      case kColumnStatus:
        key = computer.StatusText().toCaseFolded();
        break;
      default:
        key = computer.ComputerName().toCaseFolded();
        break;
    }
    keyed.emplace_back(std::move(key), std::move(row));
  }
  const bool ascending = sortOrder_ == Qt::AscendingOrder;
  // The sort is stable and descending order swaps the operands rather than negating, so equal keys
  // keep their previous relative order in both directions.
  std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : b.first < a.first;
  });
  // keyed is as long as rows_, so each slot gets a row back.
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    rows_[i] = std::move(keyed[i].second);
  }
  renumber();
}

QStringList TComputersModel::mimeTypes() const {
  return {QString::fromLatin1(kComputersMimeType)};
}

QMimeData* TComputersModel::mimeData(const QModelIndexList& indexes) const {
  QStringList names;
  for (const QModelIndex& index : indexes) {
    // Only top-level column-0 indexes count, so a computer selected across all its columns adds
    // its name once.
    if (index.column() == kColumnComputer && !IsDayRow(index)) {
      names << ComputerAt(index)->ComputerName();
    }
  }
  // The caller takes ownership of the returned object, as QAbstractItemModel::mimeData requires.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kComputersMimeType), names.join(QLatin1Char('\n')).toUtf8());
  return data;
}

Qt::DropActions TComputersModel::supportedDragActions() const {
  return Qt::CopyAction;
}

TGroupsModel::TGroupsModel(TFirebirdGroupList& groups, QObject* parent)
    : QAbstractListModel(parent), groups_(groups) {
  InitResources();
  groupIcon_ = QIcon(QStringLiteral(":/overview/group.svg"));
}

// The ungrouped entry sorts before every named group, and two ungrouped entries compare equal.
// Named groups compare by name, ignoring case.
bool TGroupsModel::sortsBefore(const TGroupInfo* a, const TGroupInfo* b) {
  if (a->GroupID() == TFirebirdGroupList::kUngroupedID ||
      b->GroupID() == TFirebirdGroupList::kUngroupedID) {
    return a->GroupID() == TFirebirdGroupList::kUngroupedID &&
           b->GroupID() != TFirebirdGroupList::kUngroupedID;
  }
  return a->GroupName().compare(b->GroupName(), Qt::CaseInsensitive) < 0;
}

void TGroupsModel::Fill() {
  beginResetModel();
  rows_.clear();
  for (int i = 0; i < groups_.Count(); ++i) {
    rows_.push_back(groups_.Item(i));
  }
  std::stable_sort(rows_.begin(), rows_.end(), sortsBefore);
  endResetModel();
}

void TGroupsModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

QModelIndex TGroupsModel::AddGroup(TGroupInfo* group) {
  // This relies on rows_ being sorted by sortsBefore, as Fill leaves it. upper_bound places a new
  // group after any equal names.
  const auto at = std::upper_bound(rows_.begin(), rows_.end(), group, sortsBefore);
  const int row = static_cast<int>(at - rows_.begin());
  beginInsertRows({}, row, row);
  rows_.insert(at, group);
  endInsertRows();
  return index(row);
}

bool TGroupsModel::RemoveGroup(const TGroupInfo* group) {
  // Matches by pointer, not by id or name.
  const auto found = std::find(rows_.begin(), rows_.end(), group);
  if (found == rows_.end()) {
    return false;
  }
  const int row = static_cast<int>(found - rows_.begin());
  beginRemoveRows({}, row, row);
  rows_.erase(found);
  endRemoveRows();
  return true;
}

TGroupInfo* TGroupsModel::GroupAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
    return nullptr;
  }
  return rows_[static_cast<std::size_t>(index.row())];
}

int TGroupsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TGroupsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) {
    return {};
  }
  const TGroupInfo* group = GroupAt(index);
  if (role == Qt::DisplayRole) {
    // A row past the end of rows_ shows Calculating.
    return group ? group->GroupName() : tr("Calculating");
  }
  if (role == Qt::DecorationRole) {
    return groupIcon_;
  }
  return {};
}

QVariant TGroupsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    return tr("Groups");
  }
  return {};
}

Qt::ItemFlags TGroupsModel::flags(const QModelIndex& index) const {
  // The list itself takes drops too, to explain that they belong on a group's name.
  if (!index.isValid()) {
    return Qt::ItemIsDropEnabled;
  }
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QStringList TGroupsModel::mimeTypes() const {
  return {QString::fromLatin1(kComputersMimeType)};
}

Qt::DropActions TGroupsModel::supportedDropActions() const {
  return Qt::CopyAction;
}

bool TGroupsModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                   const QModelIndex&) const {
  // Only data in the computers format is accepted; the action, position and target are not
  // checked.
  return data && data->hasFormat(QString::fromLatin1(kComputersMimeType));
}

bool TGroupsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) {
    return false;
  }
  const TGroupInfo* group = GroupAt(parent);
  // A drop onto a group passes true and the group's id; a drop that lands on no group passes false
  // and 0.
  emit ComputersDropped(group != nullptr, group ? group->GroupID() : 0);
  // Nothing of the data is kept here: the page moves the computers.
  return false;
}

}  // namespace dw::ui
