#include "ComputerCommands.h"

#include <iomanip>

#include "Output.h"
#include "management/MPManager.h"
#include "management/OverviewStatus.h"
#include "shared/PowerActions.h"
#include "store/SqlSupport.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

int addCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  const QString name = QString::fromStdString(a.words[0]);
  if (console.manager().FindComputer(name)) {
    throw Failure("the console already has a computer " + a.words[0]);
  }
  auto [computer, added] =
      console.manager().FoundComputer(name, QString::fromStdString(a.option("--ip").value_or("")));
  console.save(*computer);
  out << "Added " << a.words[0] << "\n";
  return 0;
}

int listCommand(ManagedConsole& console, const Args&, std::ostream& out) {
  TMPManager& manager = console.manager();
  std::vector<std::vector<std::string>> rows{{"Computer", "IP Address", "Group", "Today's Scheme",
                                              "Next Automatic Check", "Status", "Last Wake"}};
  for (int i = 0; i < manager.ComputerCount(); ++i) {
    TComputer& computer = *manager.Computer(i);
    const TGroupInfo* group = manager.Groups().FindGroupById(computer.GroupID());
    QString scheme;
    manager.ReadSchemes(
        [&](const TPowerSchemes& schemes) { scheme = TodaysSchemeName(computer, schemes); });
    rows.push_back({text(computer.ComputerName()), text(computer.IPAddress()),
                    group ? text(group->GroupName()) : std::string(), text(scheme),
                    text(shortDateTimeText(computer.NextCheckTime())),
                    text(OverviewStatusText(computer)),
                    text(manager.LastWake(computer.ComputerName()))});
  }
  printTable(out, rows);
  return 0;
}

int historyCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TComputer& computer = console.computer(a.words[0]);
  TActionLogReader log;
  if (!computer.ReadHistory(log)) {
    throw Failure(text(computer.TFireBirdComputer::LastError()));
  }
  out << std::left << std::setw(24) << "Action" << std::setw(22) << "Start"
      << "Wake\n";
  for (std::size_t i = 0; i < log.Count(); ++i) {
    const TDWAction& action = *log.Item(i);
    out << std::setw(24) << ActionName(action.code) << std::setw(22)
        << text(shortDateTimeText(action.actionTime))
        << (action.wakeTime > 0 ? text(shortDateTimeText(action.wakeTime)) : std::string("-"))
        << "\n";
  }
  out << log.Count() << " recorded actions\n";
  return 0;
}

}  // namespace

std::vector<cli::Command> computerCommands(Session& session) {
  return {
      {"add",
       1,
       1,
       "add PC [--ip ADDR]        add a computer to the console",
       {"--ip"},
       {},
       on(session, addCommand)},
      {"list",
       0,
       0,
       "list                      the computers, today's scheme, next check, status",
       {},
       {},
       on(session, listCommand)},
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
