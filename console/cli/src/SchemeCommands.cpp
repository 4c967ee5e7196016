#include "SchemeCommands.h"

#include "Output.h"
#include "management/MPManager.h"
#include "shared/IniFile.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// Where a scheme read from a file takes the settings it leaves out: the defaults.
class NoActivePolicy : public ActivePolicySource {
 public:
  std::optional<PowerPolicy> readActivePolicy() override { return std::nullopt; }
};

int schemeListCommand(ManagedConsole& console, std::ostream& out) {
  std::vector<std::vector<std::string>> rows{{"ID", "Scheme", "Tasks", "Description"}};
  console.manager().ReadSchemes([&](const TPowerSchemes& schemes) {
    for (int i = 0; i < schemes.Count(); ++i) {
      const TPowerScheme& scheme = *schemes.Item(i);
      rows.push_back({std::to_string(scheme.ID()), scheme.Name(),
                      std::to_string(scheme.Tasks().Count()), scheme.Description()});
    }
  });
  printTable(out, rows);
  return 0;
}

int schemeCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  if (a.words == std::vector<std::string>{"list"}) {
    return schemeListCommand(console, out);
  }
  if (a.words.size() != 2 || a.words[0] != "add") {
    throw Failure("dwctl scheme list, or dwctl scheme add FILE");
  }
  IniFile ini;
  if (!ini.loadFromFile(a.words[1])) {
    throw Failure("cannot read " + a.words[1]);
  }
  std::string section;
  for (const auto& name : ini.sectionNames()) {
    if (!name.ends_with(" Tasks")) {
      section = name;
      break;
    }
  }
  if (section.empty()) {
    throw Failure(a.words[1] + " holds no scheme section");
  }
  TMPManager& manager = console.manager();
  std::lock_guard lock(manager.SchemesLock());
  auto scheme = manager.Schemes().NewScheme();
  NoActivePolicy defaults;
  scheme->LoadFromIniSection(ini, section, defaults);
  scheme->SetName(ini.readString(section, "Name", ""));
  scheme->SetDescription(ini.readString(section, "Desc", ""));
  if (scheme->Name().empty()) {
    throw Failure("the scheme in " + a.words[1] + " has no Name");
  }
  if (manager.Schemes().FindByName(scheme->Name())) {
    throw Failure("the console already has a scheme " + scheme->Name());
  }
  TPowerScheme& added = manager.Schemes().Add(std::move(scheme));
  if (!manager.Schemes().SaveSchemes()) {
    throw Failure(text(manager.Schemes().LastError()));
  }
  out << "Added scheme " << added.Name() << " (id " << added.ID() << ", " << added.Tasks().Count()
      << " tasks)\n";
  return 0;
}

int assignCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  const std::string& schemeName = a.words.back();
  qint32 id = TFireBirdComputer::kNoScheme;
  if (schemeName != "none") {
    manager.ReadSchemes([&](const TPowerSchemes& schemes) {
      if (const TPowerScheme* scheme = schemes.FindByName(schemeName)) {
        id = scheme->ID();
      }
    });
    if (id == TFireBirdComputer::kNoScheme) {
      throw Failure("the console has no scheme " + schemeName);
    }
  }
  int first = 1;
  int last = 7;
  if (auto day = a.option("--day")) {
    const int value = QString::fromStdString(*day).toInt();
    if (value < 1 || value > 7) {
      throw Failure("--day takes 1 (Monday) to 7 (Sunday), not " + *day);
    }
    first = last = value;
  }
  std::vector<TComputer*> targets;
  if (auto groupName = a.option("--group")) {
    const TGroupInfo* group = manager.Groups().FindGroupByName(QString::fromStdString(*groupName));
    if (!group) {
      throw Failure("the console has no group " + *groupName);
    }
    for (int i = 0; i < manager.ComputerCount(); ++i) {
      if (manager.Computer(i)->GroupID() == group->GroupID()) {
        targets.push_back(manager.Computer(i));
      }
    }
  } else if (a.words.size() == 2) {
    targets.push_back(&console.computer(a.words[0]));
  } else {
    throw Failure("name a computer or --group NAME");
  }
  for (TComputer* computer : targets) {
    for (int day = first; day <= last; ++day) {
      computer->SetDayScheme(day, id);
    }
    console.save(*computer);
    out << text(computer->ComputerName()) << ": " << schemeName
        << (first == last ? " on day " + std::to_string(first) : std::string(" every day")) << "\n";
  }
  return 0;
}

}  // namespace

std::vector<cli::Command> schemeCommands(Session& session) {
  return {
      {"scheme",
       1,
       2,
       "scheme list|add FILE      the schemes; add the scheme of a settings file",
       {},
       {},
       on(session, schemeCommand)},
      {"assign",
       1,
       2,
       "assign PC|--group NAME SCHEME|none [--day 1..7]\n"
       "                                  give computers a scheme, every day or on one",
       {"--group", "--day"},
       {},
       on(session, assignCommand)},
  };
}

}  // namespace dw::dwctl
