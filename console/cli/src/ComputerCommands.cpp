/*
 * Builds the console's computer commands: add, delete, list, job and history, each handler bound
 * to the session by on(). Each handler takes the ManagedConsole, the parsed Args and the output
 * stream, and reaches the registry through console.manager(). A problem ends the command by
 * throwing cli::Failure. A handler that changes a computer writes it back with console.save before
 * it prints the result.
 */
#include "ComputerCommands.h"

#include <algorithm>
#include <iomanip>
#include <map>

#include "Output.h"
#include "management/checks/OverviewStatus.h"
#include "management/computers/ComputerDeletion.h"
#include "management/manager/WorkManager.h"
#include "shared/PowerActions.h"
#include "shared/uPCJobs.h"
#include "store/SqlSupport.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// Refuses a name the registry already finds. Otherwise FoundComputer makes the computer with the
// --ip value, or an empty address when the option is absent. The table entry asks for exactly one
// word, so words[0] is there.
int addCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  const QString name = QString::fromStdString(a.words[0]);
  if (console.manager().Registry().FindComputer(name)) {
    throw Failure("the console already has a computer " + a.words[0]);
  }
  auto [computer, added] = console.manager().Registry().FoundComputer(
      name, QString::fromStdString(a.option("--ip").value_or("")));
  // Written through the console before the success line is printed.
  console.save(*computer);
  out << "Added " << a.words[0] << "\n";
  return 0;
}

// console.computer turns the word into a computer. DeleteComputer then reports one of three
// outcomes, and only Deleted reaches the success line.
int deleteCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TComputer& computer = console.computer(a.words[0]);
  const ComputerDeletion deletion = DeleteComputer(console.manager().Registry(), computer);
  switch (deletion.outcome) {
    case ComputerDeletion::Outcome::Busy:
      throw Failure(a.words[0] + " is being checked; delete it once the check has ended");
    case ComputerDeletion::Outcome::Failed:
      throw Failure("cannot delete " + a.words[0] + ": " + text(deletion.error));
    case ComputerDeletion::Outcome::Deleted:
      break;
  }
  out << "Deleted " << a.words[0] << "\n";
  return 0;
}

// One row per registry computer, under a header row. A computer whose group ID finds no group gets
// an empty Group cell.
int listCommand(ManagedConsole& console, const Args&, std::ostream& out) {
  TMPManager& manager = console.manager();
  std::vector<std::vector<std::string>> rows{{"Computer", "IP Address", "Group", "Today's Scheme",
                                              "Next Automatic Check", "Status", "Last Wake"}};
  for (int i = 0; i < manager.Registry().ComputerCount(); ++i) {
    TComputer& computer = *manager.Registry().Computer(i);
    const TGroupInfo* group = manager.Registry().Groups().FindGroupById(computer.GroupID());
    QString scheme;
    // The scheme name can only be read inside the catalogue's callback, so it is copied out to a
    // local before the row is built; this happens once per computer.
    manager.Catalogue().ReadSchemes(
        [&](const TPowerSchemes& schemes) { scheme = TodaysSchemeName(computer, schemes); });
    rows.push_back({text(computer.ComputerName()), text(computer.IPAddress()),
                    group ? text(group->GroupName()) : std::string(), text(scheme),
                    text(shortDateTimeText(computer.NextCheckTime())),
                    text(OverviewStatusText(computer, manager.Now())),
                    text(manager.Wakes().LastWake(computer.ComputerName()))});
  }
  printTable(out, rows);
  return 0;
}

// Reads the computer's recorded actions into an action log, then prints them in left-aligned
// columns 24 and 22 characters wide.
int historyCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TComputer& computer = console.computer(a.words[0]);
  TActionLogReader log;
  if (!computer.ReadHistory(log)) {
    // The explicit TFireBirdComputer qualification picks that base class's LastError for the
    // message.
    throw Failure(text(computer.TFireBirdComputer::LastError()));
  }
  out << std::left << std::setw(24) << "Action" << std::setw(22) << "Start"
      << "Wake\n";
  for (std::size_t i = 0; i < log.Count(); ++i) {
    const TDWAction& action = *log.Item(i);
    // An action whose wakeTime is zero or less shows "-" in the Wake column.
    out << std::setw(24) << ActionName(action.code) << std::setw(22)
        << text(shortDateTimeText(action.actionTime))
        << (action.wakeTime > 0 ? text(shortDateTimeText(action.wakeTime)) : std::string("-"))
        << "\n";
  }
  out << log.Count() << " recorded actions\n";
  return 0;
}

// The agents' maintenance jobs run on a day, week or month since their last run, at no set time:
// a job has only its frequency.
int jobCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  static const std::map<std::string, std::uint8_t> kFrequencies = {
      {"never", kJobNever}, {"daily", kJobDaily}, {"weekly", kJobWeekly}, {"monthly", kJobMonthly}};
  // The table allows 3 to 1000 words: the job type, at least one PC, and the frequency last. Only
  // defrag is accepted, so "job defrag pc1 pc2 weekly" sets weekly on pc1 and pc2.
  if (a.words[0] != "defrag" || a.words.size() < 3) {
    throw Failure("job defrag PC... never|daily|weekly|monthly");
  }
  const auto frequency = kFrequencies.find(a.words.back());
  if (frequency == kFrequencies.end()) {
    throw Failure("a job runs never, daily, weekly or monthly, not " + a.words.back());
  }
  // SetJobFrequency takes a position in kJobTypes, so defrag's index in that list is found and
  // passed, not kJobDefrag itself.
  const auto defrag = static_cast<std::size_t>(
      std::find(kJobTypes.begin(), kJobTypes.end(), kJobDefrag) - kJobTypes.begin());
  // Every word between the job type and the frequency names a target, and all are resolved before
  // any computer changes.
  const auto targets =
      console.computers(std::vector<std::string>(a.words.begin() + 1, a.words.end() - 1));
  for (TComputer* computer : targets) {
    computer->SetJobFrequency(defrag, frequency->second);
    console.save(*computer);
    out << text(computer->ComputerName()) << ": defrag " << frequency->first
        << ", sent with the next check\n";
  }
  return 0;
}

}  // namespace

// Each entry gives the name, the least and most word counts, the help text, the options it accepts
// (only add takes --ip), an empty list, and the handler bound to the session.
std::vector<cli::Command> computerCommands(Session& session) {
  return {
      {"add",
       1,
       1,
       "add PC [--ip ADDR]        add a computer to the console",
       {"--ip"},
       {},
       on(session, addCommand)},
      {"delete",
       1,
       1,
       "delete PC                 delete a computer from the console, with its history",
       {},
       {},
       on(session, deleteCommand)},
      {"list",
       0,
       0,
       "list                      the computers, today's scheme, next check, status",
       {},
       {},
       on(session, listCommand)},
      {"job",
       3,
       1000,
       "job defrag PC... never|daily|weekly|monthly\n"
       "                                  how often the PCs' agents defragment their drives",
       {},
       {},
       on(session, jobCommand)},
      {"history",
       1,
       1,
       "history PC                the power actions recorded for the computer",
       {},
       {},
       on(session, historyCommand)},
  };
}

}  // namespace dw::dwctl
