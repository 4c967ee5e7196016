#pragma once

#include <QtGlobal>
#include <functional>
#include <set>

namespace dw {

class TMPManager;

// The scheme IDs that were deleted and changed in the database (by the scheme editor, the wizard
// or dwctl); the computers using them are reconciled afterwards.
struct SchemeChanges {
  std::set<qint32> deleted;
  std::set<qint32> changed;
};

// Gives every day on a deleted scheme no scheme, saving those computers, and has each computer
// with a day on a changed scheme send its week again. afterEach runs after each computer. Gives
// how many computers lost a day's scheme.
int ReconcileComputers(TMPManager& manager, const SchemeChanges& changes,
                       const std::function<void()>& afterEach = {});

}  // namespace dw
