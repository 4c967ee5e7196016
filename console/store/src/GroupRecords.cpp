/*
 * Keeps the computer groups as an in-memory list that mirrors the GROUPS table, with a built-in
 * ungrouped entry placed first by construction and by every Load. AddGroup and DeleteGroup change
 * the table first and touch the list only when the SQL succeeds. Renames happen in memory through
 * TGroupInfo's setters, which raise a changed flag. SaveChanges later writes only the flagged
 * groups and then closes the connection.
 */
#include "store/GroupRecords.h"

#include <QSqlQuery>

#include "store/SqlSupport.h"

namespace dw {

TGroupInfo::TGroupInfo(qint64 id, const QString& name) : id_(id), name_(name) {}

// The changed flag is raised only when the value really differs, so setting the same ID or name
// leaves SaveChanges nothing to write.
void TGroupInfo::SetGroupID(qint64 id) {
  if (id != id_) {
    id_ = id;
    changed_ = true;
  }
}

void TGroupInfo::SetGroupName(const QString& name) {
  if (name != name_) {
    name_ = name;
    changed_ = true;
  }
}

TFirebirdGroupList::TFirebirdGroupList(const StoreConnection& source) {
  AssignConnection(connection_, source);
  resetToBuiltIn();
}

// The built-in entry has no row in GROUPS and sits at index 0, which is why SaveChanges starts
// from index 1.
void TFirebirdGroupList::resetToBuiltIn() {
  items_.clear();
  items_.push_back(std::make_unique<TGroupInfo>(kUngroupedID, storeText("Ungrouped Computers")));
}

bool TFirebirdGroupList::Load() {
  // The list is reset before the query, so a failed load leaves only the built-in entry and never
  // rows from an earlier load.
  resetToBuiltIn();
  QSqlQuery query(connection_.database());
  query.setForwardOnly(true);
  QString error;
  if (!runSql(query, QStringLiteral("SELECT GROUPID, GROUPNAME FROM GROUPS"), {}, error)) {
    lastError_ = storeText("Cannot access groups table (%1)").arg(error);
    return false;
  }
  while (query.next()) {
    items_.push_back(std::make_unique<TGroupInfo>(query.value(0).toLongLong(),
                                                  trimBlanks(query.value(1).toString())));
  }
  return true;
}

TGroupInfo* TFirebirdGroupList::AddGroup(const QString& name) {
  QSqlQuery query(connection_.database());
  QString error;
  // RETURNING yields the generated GROUPID as a one-row result. A failed insert or an empty result
  // returns nullptr and leaves the list unchanged.
  if (!runSql(query, QStringLiteral("INSERT INTO GROUPS (GROUPNAME) VALUES (?) RETURNING GROUPID"),
              {name}, error) ||
      !query.next()) {
    lastError_ = error;
    return nullptr;
  }
  // The pointer is owned by the list and stays valid until that group is erased or the list is
  // reloaded.
  items_.push_back(std::make_unique<TGroupInfo>(query.value(0).toLongLong(), name));
  return items_.back().get();
}

bool TFirebirdGroupList::DeleteGroup(qint64 id) {
  QSqlQuery query(connection_.database());
  QString error;
  // A DELETE that matches no row still succeeds, so an unknown ID returns true with nothing
  // erased.
  if (!runSql(query, QStringLiteral("DELETE FROM GROUPS WHERE GROUPID = ?"), {id}, error)) {
    lastError_ = error;
    return false;
  }
  std::erase_if(items_, [id](const auto& item) { return item->GroupID() == id; });
  return true;
}

TGroupInfo* TFirebirdGroupList::FindGroupByName(const QString& name) const {
  for (const auto& item : items_) {
    // The first case-insensitive match wins, so "ungrouped computers" finds the built-in entry
    // before any stored group with that name.
    if (item->GroupName().compare(name, Qt::CaseInsensitive) == 0) {
      return item.get();
    }
  }
  return nullptr;
}

TGroupInfo* TFirebirdGroupList::FindGroupById(qint64 id) const {
  for (const auto& item : items_) {
    if (item->GroupID() == id) {
      return item.get();
    }
  }
  return nullptr;
}

TGroupInfo* TFirebirdGroupList::Item(int index) const {
  // An out-of-range index returns nullptr instead of reading past the vector.
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

bool TFirebirdGroupList::SaveChanges() {
  bool ok = true;
  {
    QSqlQuery query(connection_.database());
    for (std::size_t i = 1; i < items_.size(); ++i) {
      TGroupInfo& group = *items_[i];
      if (!group.Changed()) {
        continue;
      }
      QString error;
      // A failed update keeps that group flagged and the loop goes on, so lastError_ ends up
      // holding the last failure's text.
      if (runSql(query, QStringLiteral("UPDATE GROUPS SET GROUPNAME = ? WHERE GROUPID = ?"),
                 {group.GroupName(), group.GroupID()}, error)) {
        group.SetChanged(false);
      } else {
        lastError_ = error;
        ok = false;
      }
    }
  }
  // Closed whether or not every update succeeded.
  connection_.close();
  return ok;
}

}  // namespace dw
