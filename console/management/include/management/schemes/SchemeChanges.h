#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <set>
#include <vector>

namespace dw {

class ComputerRegistry;
class UserPrompts;

// The scheme IDs that were deleted and changed in the database (by the scheme editor, the wizard
// or dwctl); the computers using them are reconciled afterwards.
struct SchemeChanges {
  std::set<qint32> deleted;
  std::set<qint32> changed;
};

// Gives every day on a deleted scheme no scheme, saving those computers, and has each computer
// with a day on a deleted or changed scheme send its week again (the agent still runs a deleted
// scheme until told); the status and history of a computer that lost a day say so. Gives how many
// computers lost a day's scheme.
int ReconcileComputers(ComputerRegistry& registry, const SchemeChanges& changes);

// A scheme the administrator chose to delete: its ID (-1 while not stored) and name.
struct SchemeToDelete {
  qint32 id = -1;
  QString name;
};
// Asks before deleting schemes that computers run, naming how many computers on which days;
// true when none runs them or the answer is yes.
[[nodiscard]] bool ConfirmDeleteSchemes(const ComputerRegistry& registry, UserPrompts& prompts,
                                        const std::vector<SchemeToDelete>& schemes);
// Days 1 (Monday) to 7 as "Monday to Friday", "Saturday and Sunday", "Monday, Wednesday and
// Friday".
[[nodiscard]] QString DaysText(const std::set<int>& days);

}  // namespace dw
