#pragma once

#include <QString>

#include "shared/uSchemeTasks.h"
#include "store/StoreConnection.h"

namespace dw {

// A scheme's tasks as rows of SCHEMETASKS, read and written on the connection of the scheme list
// that owns it.
class TSchemeTasksDB : public TSchemeTasks {
 public:
  explicit TSchemeTasksDB(StoreConnection& connection);

  // The scheme's tasks in ascending offset order; false with LastError() on a database error.
  bool LoadTasks(std::int32_t schemeID) override;
  // Deletes the removed tasks, then inserts new and updates changed ones; a new task takes the
  // id it was given.
  bool SaveTasks() override;
  bool DeleteRemovedTasks() override;

  [[nodiscard]] const QString& LastError() const { return lastError_; }

 private:
  StoreConnection& connection_;
  QString lastError_;
};

}  // namespace dw
