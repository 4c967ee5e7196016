/*
 * Deletes one computer, or a whole group of computers, from the registry. DeleteComputer refuses a
 * busy computer, clears all seven day schemes and saves them before it removes the record.
 * DeleteGroup deletes each member in turn and reports busy and failed ones by name. It deletes the
 * group itself only when every member went and the group is not the ungrouped one; optional step
 * callbacks run before and after each member and just before the group goes.
 */
#include "management/computers/ComputerDeletion.h"

#include "management/computers/ComputerRegistry.h"

namespace dw {

ComputerDeletion DeleteComputer(ComputerRegistry& registry, TComputer& computer) {
  if (computer.isBusy()) {
    return {ComputerDeletion::Outcome::Busy, {}};
  }
  // Days are numbered 1 to 7, as DayScheme and SetDayScheme take them.
  for (int day = 1; day <= 7; ++day) {
    computer.SetDayScheme(day, TFireBirdComputer::kNoScheme);
  }
  // A record that could not be written stays modified; the delete below decides what is said.
  (void)registry.Computers().Save(computer);
  if (!registry.RemoveComputer(&computer)) {
    // A job may have taken the record between the check above and the delete.
    if (computer.isBusy()) {
      return {ComputerDeletion::Outcome::Busy, {}};
    }
    return {ComputerDeletion::Outcome::Failed, computer.TFireBirdComputer::LastError()};
  }
  return {};
}

GroupDeletion DeleteGroup(ComputerRegistry& registry, qint64 groupID,
                          const GroupDeletionSteps& steps) {
  // Members are gathered first, so that the deletions below do not run while the registry's own
  // list, walked by index, is shrinking.
  std::vector<TComputer*> members;
  for (int i = 0; i < registry.ComputerCount(); ++i) {
    if (registry.Computer(i)->GroupID() == groupID) {
      members.push_back(registry.Computer(i));
    }
  }
  GroupDeletion result;
  for (TComputer* computer : members) {
    if (steps.deleting) {
      steps.deleting(*computer);
    }
    // The name is taken before the delete, so that busy and failed reports can still name the
    // computer.
    const QString name = computer->ComputerName();
    const ComputerDeletion deletion = DeleteComputer(registry, *computer);
    switch (deletion.outcome) {
      case ComputerDeletion::Outcome::Deleted:
        if (steps.deleted) {
          steps.deleted(computer);
        }
        break;
      case ComputerDeletion::Outcome::Busy:
        result.busy.push_back(name);
        break;
      case ComputerDeletion::Outcome::Failed:
        result.failed.emplace_back(name, deletion.error);
        break;
    }
  }
  // A group is kept when any member remains, and the ungrouped group is never deleted.
  if (groupID == TFirebirdGroupList::kUngroupedID || !result.busy.empty() ||
      !result.failed.empty()) {
    return result;
  }
  if (steps.groupGoing) {
    steps.groupGoing();
  }
  result.groupDeleted = registry.Groups().DeleteGroup(groupID);
  if (!result.groupDeleted) {
    result.groupError = registry.Groups().LastError();
  }
  return result;
}

}  // namespace dw
