#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "store/StoreConnection.h"

namespace dw {

// A group of computers. Changing the id or the name sets the changed flag.
class TGroupInfo {
 public:
  TGroupInfo() = default;
  TGroupInfo(qint64 id, const QString& name);

  [[nodiscard]] qint64 GroupID() const { return id_; }
  void SetGroupID(qint64 id);
  [[nodiscard]] const QString& GroupName() const { return name_; }
  void SetGroupName(const QString& name);
  [[nodiscard]] bool Changed() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }

 private:
  qint64 id_ = -1;
  QString name_;
  bool changed_ = false;
};

// The groups of the GROUPS table, after the built-in "Ungrouped Computers" (id -1), which is
// never stored.
class TFirebirdGroupList {
 public:
  static constexpr qint64 kUngroupedID = -1;

  // Takes the connection settings of source.
  explicit TFirebirdGroupList(const StoreConnection& source);

  [[nodiscard]] bool Load();
  // The new group after storing its row; nullptr (list unchanged) when that fails.
  TGroupInfo* AddGroup(const QString& name);
  // Deletes the row, then the item; false with LastError() when the row could not be deleted.
  [[nodiscard]] bool DeleteGroup(qint64 id);
  [[nodiscard]] TGroupInfo* FindGroupByName(const QString& name) const;
  [[nodiscard]] TGroupInfo* FindGroupById(qint64 id) const;
  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] TGroupInfo* Item(int index) const;
  // Writes the names of changed groups; a group whose write failed stays changed.
  [[nodiscard]] bool SaveChanges();
  [[nodiscard]] const QString& LastError() const { return lastError_; }

 private:
  void resetToBuiltIn();

  StoreConnection connection_;
  std::vector<std::unique_ptr<TGroupInfo>> items_;
  QString lastError_;
};

}  // namespace dw
