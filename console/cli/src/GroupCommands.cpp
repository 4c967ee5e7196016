/*
 * Implements the single group command. Its first word picks list, add, delete or move, and each
 * form is checked for its word count before dispatch. The helpers work on the manager's registry
 * of groups and computers, and groupNamed turns a name into a group or throws. Deleting a group
 * deletes its computers through DeleteGroup, and the group survives when any of them cannot go.
 */
#include "GroupCommands.h"

#include "Output.h"
#include "management/computers/ComputerDeletion.h"
#include "management/manager/WorkManager.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// The reference points into the registry's group list.
TGroupInfo& groupNamed(TMPManager& manager, const std::string& name) {
  TGroupInfo* group = manager.Registry().Groups().FindGroupByName(QString::fromStdString(name));
  if (!group) {
    throw Failure("the console has no group " + name);
  }
  return *group;
}

// Membership is counted by comparing each computer's group ID, scanning every computer once per
// group.
int groupList(TMPManager& manager, std::ostream& out) {
  std::vector<std::vector<std::string>> rows{{"Group", "Computers"}};
  for (int i = 0; i < manager.Registry().Groups().Count(); ++i) {
    const TGroupInfo& group = *manager.Registry().Groups().Item(i);
    int members = 0;
    for (int c = 0; c < manager.Registry().ComputerCount(); ++c) {
      // The comparison adds 1 per match and 0 otherwise.
      members += manager.Registry().Computer(c)->GroupID() == group.GroupID();
    }
    rows.push_back({text(group.GroupName()), std::to_string(members)});
  }
  printTable(out, rows);
  return 0;
}

// The name is trimmed first, so " Sales " is checked for duplicates and stored as "Sales"; a name
// of only spaces is refused.
int groupAdd(TMPManager& manager, const std::string& name, std::ostream& out) {
  const QString trimmed = QString::fromStdString(name).trimmed();
  if (trimmed.isEmpty()) {
    throw Failure("a group needs a name");
  }
  if (manager.Registry().Groups().FindGroupByName(trimmed)) {
    throw Failure("the console already has a group " + text(trimmed));
  }
  if (!manager.Registry().Groups().AddGroup(trimmed)) {
    throw Failure("cannot store the group " + text(trimmed) + ": " +
                  text(manager.Registry().Groups().LastError()));
  }
  out << "Added group " << text(trimmed) << "\n";
  return 0;
}

// As the window's delete: the group's computers go with it, and the group stays while one of
// them stays.
int groupDelete(TMPManager& manager, const std::string& name, std::ostream& out) {
  const TGroupInfo& group = groupNamed(manager, name);
  // The kUngroupedID group is refused before anything is deleted.
  if (group.GroupID() == TFirebirdGroupList::kUngroupedID) {
    throw Failure(text(group.GroupName()) + " is built in and cannot be deleted");
  }
  // The name is copied before DeleteGroup runs, so the messages after it do not read the group.
  const QString groupName = group.GroupName();
  QString current;
  // The first callback records a computer's name before it goes and the second prints it, because
  // the second is given only a pointer, which it ignores.
  const GroupDeletion deletion =
      DeleteGroup(manager.Registry(), group.GroupID(),
                  {[&](const TComputer& computer) { current = computer.ComputerName(); },
                   [&](const TComputer*) { out << "Deleted " << text(current) << "\n"; },
                   {}});
  std::vector<std::string> kept;
  for (const QString& pc : deletion.busy) {
    kept.push_back(text(pc) + " is being checked");
  }
  for (const auto& [pc, error] : deletion.failed) {
    kept.push_back(text(pc) + ": " + text(error));
  }
  // Busy and failed computers are joined with "; " into one failure, e.g. "kept the group Sales
  // and pc1 is being checked; pc2: ERR".
  if (!kept.empty()) {
    std::string line = "kept the group " + text(groupName) + " and ";
    for (std::size_t i = 0; i < kept.size(); ++i) {
      line += (i > 0 ? "; " : "") + kept[i];
    }
    throw Failure(line);
  }
  if (!deletion.groupDeleted) {
    throw Failure("cannot delete the group " + text(groupName) + ": " + text(deletion.groupError));
  }
  out << "Deleted group " << text(groupName) << "\n";
  return 0;
}

// Needs the group and at least one PC. All named computers are resolved first, then each is moved
// and saved in turn.
int groupMove(ManagedConsole& console, const Args& a, std::ostream& out) {
  if (a.words.size() < 3) {
    throw Failure("group move GROUP PC...");
  }
  const TGroupInfo& group = groupNamed(console.manager(), a.words[1]);
  const auto computers =
      console.computers(std::vector<std::string>(a.words.begin() + 2, a.words.end()));
  for (TComputer* computer : computers) {
    computer->SetGroupID(group.GroupID());
    console.save(*computer);
    out << text(computer->ComputerName()) << ": in " << text(group.GroupName()) << "\n";
  }
  return 0;
}

int groupCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  const std::string& what = a.words[0];
  TMPManager& manager = console.manager();
  if (what == "list" && a.words.size() == 1) {
    return groupList(manager, out);
  }
  if (what == "add" && a.words.size() == 2) {
    return groupAdd(manager, a.words[1], out);
  }
  if (what == "delete" && a.words.size() == 2) {
    return groupDelete(manager, a.words[1], out);
  }
  if (what == "move") {
    return groupMove(console, a, out);
  }
  // Any other word, or a wrong word count, gets the usage text.
  throw Failure("group list|add NAME|delete NAME|move GROUP PC...");
}

}  // namespace

// One to 1000 words: the subcommand and its arguments.
std::vector<cli::Command> groupCommands(Session& session) {
  return {
      {"group",
       1,
       1000,
       "group list|add NAME|delete NAME|move GROUP PC...\n"
       "                                  the groups; deleting one deletes its computers too",
       {},
       {},
       on(session, groupCommand)},
  };
}

}  // namespace dw::dwctl
