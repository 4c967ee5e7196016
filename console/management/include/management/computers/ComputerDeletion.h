#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace dw {

class TComputer;
class ComputerRegistry;

// What became of a computer the administrator deleted: gone, kept because a job works on it, or
// kept because the database refused (error says why).
struct ComputerDeletion {
  enum class Outcome { Deleted, Busy, Failed };
  Outcome outcome = Outcome::Deleted;
  QString error;
};

// Deletes a computer as the administrator's delete does: its week cleared and saved first, so a
// record that stays behind sends no scheme that was meant to go; then its row and record.
[[nodiscard]] ComputerDeletion DeleteComputer(ComputerRegistry& registry, TComputer& computer);

// A group deleted with its computers. The group stays while any of its computers stays.
struct GroupDeletion {
  std::vector<QString> busy;                        // computers kept: a job works on them
  std::vector<std::pair<QString, QString>> failed;  // computers kept, and the database's error
  bool groupDeleted = false;
  QString groupError;  // why the group's own row stayed
};

// Called before each of the group's computers is deleted, after one was (the record may be freed
// then; only its address is left to compare), and before the group's own record goes, so that
// views can let go of it first.
struct GroupDeletionSteps {
  std::function<void(const TComputer&)> deleting;
  std::function<void(const TComputer*)> deleted;
  std::function<void()> groupGoing;
};

// Deletes the group's computers, then the group unless it is the built-in "Ungrouped Computers"
// (whose computers alone are deleted).
[[nodiscard]] GroupDeletion DeleteGroup(ComputerRegistry& registry, qint64 groupID,
                                        const GroupDeletionSteps& steps = {});

}  // namespace dw
