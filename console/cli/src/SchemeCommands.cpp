/*
 * Handles the dwctl scheme and assign commands, which list, show, export, add and delete power
 * schemes and set the scheme a computer runs on each day. Reads go through
 * SchemeCatalogue::ReadSchemes and changes go through ChangeSchemes or StoreNewScheme. Schemes are
 * found by name, with schemeCopy as the shared lookup that fails on an unknown name. schemeCommand
 * picks the action from the first word and the number of words. assignCommand writes day schemes
 * onto computers and saves each one through the ManagedConsole.
 */
#include "SchemeCommands.h"

#include <optional>

#include "Output.h"
#include "management/manager/WorkManager.h"
#include "management/schemes/SchemeChanges.h"
#include "shared/IniFile.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// Where a scheme read from a file takes the settings it leaves out: the defaults.
class NoActivePolicy : public ActivePolicySource {
 public:
  // With no active policy, LoadFromIniSection has nothing to fill the missing settings from.
  std::optional<PowerPolicy> readActivePolicy() override { return std::nullopt; }
};

int schemeList(const SchemeCatalogue& catalogue, std::ostream& out) {
  std::vector<std::vector<std::string>> rows{{"ID", "Scheme", "Tasks", "Description"}};
  // The rows are collected inside the callback, while the scheme list is being read.
  catalogue.ReadSchemes([&](const TPowerSchemes& schemes) {
    for (int i = 0; i < schemes.Count(); ++i) {
      const TPowerScheme& scheme = *schemes.Item(i);
      rows.push_back({std::to_string(scheme.ID()), scheme.Name(),
                      std::to_string(scheme.Tasks().Count()), scheme.Description()});
    }
  });
  printTable(out, rows);
  return 0;
}

// The scheme of that name, copied out of the console's list.
std::unique_ptr<TPowerScheme> schemeCopy(const SchemeCatalogue& catalogue,
                                         const std::string& name) {
  std::unique_ptr<TPowerScheme> copy;
  // The copy is made inside the callback, so the caller gets its own scheme instead of a pointer
  // into the console's list; copy stays null when no scheme has that name.
  catalogue.ReadSchemes([&](const TPowerSchemes& schemes) {
    if (const TPowerScheme* scheme = schemes.FindByName(name)) {
      copy = std::make_unique<TPowerScheme>();
      copy->CopyFrom(*scheme);
    }
  });
  if (!copy) {
    throw Failure("the console has no scheme " + name);
  }
  return copy;
}

int schemeShow(const SchemeCatalogue& catalogue, const std::string& name, std::ostream& out) {
  const auto scheme = schemeCopy(catalogue, name);
  std::vector<std::string> lines;
  scheme->Describe(lines);
  out << "ID: " << scheme->ID() << "\n";
  for (const std::string& line : lines) {
    out << line << "\n";
  }
  return 0;
}

// The scheme as a settings file that scheme add reads back: its section and its tasks.
int schemeExport(const SchemeCatalogue& catalogue, const std::string& name, const std::string& file,
                 std::ostream& out) {
  const auto scheme = schemeCopy(catalogue, name);
  IniFile ini;
  // The section takes the scheme's name, and schemeAdd later finds it as the first section not
  // ending in " Tasks".
  scheme->SaveToIniSection(ini, scheme->Name());
  if (!ini.saveToFile(file)) {
    throw Failure("cannot write " + file);
  }
  out << "Exported scheme " << scheme->Name() << " (" << scheme->Tasks().Count() << " tasks) to "
      << file << "\n";
  return 0;
}

int schemeAdd(SchemeCatalogue& catalogue, const std::string& file, std::ostream& out) {
  IniFile ini;
  if (!ini.loadFromFile(file)) {
    throw Failure("cannot read " + file);
  }
  std::string section;
  // The first section whose name does not end in " Tasks" is taken as the scheme. For example,
  // with sections Night and Night Tasks, it takes Night.
  for (const auto& name : ini.sectionNames()) {
    if (!name.ends_with(" Tasks")) {
      section = name;
      break;
    }
  }
  if (section.empty()) {
    throw Failure(file + " holds no scheme section");
  }
  auto scheme = catalogue.NewScheme();
  NoActivePolicy defaults;
  // Name and Desc are then read from the section again and set over whatever the load gave.
  scheme->LoadFromIniSection(ini, section, defaults);
  scheme->SetName(ini.readString(section, "Name", ""));
  scheme->SetDescription(ini.readString(section, "Desc", ""));
  // An exported scheme names the stored tasks it was read from; the new scheme's tasks are its
  // own, or the save would move those rows to it or, once they are gone, lose the tasks.
  for (int i = 0; i < scheme->Tasks().Count(); ++i) {
    scheme->Tasks().Item(i)->SetTaskID(-1);
  }
  // The name is checked only after the load, because it comes from the file's Name key.
  if (scheme->Name().empty()) {
    throw Failure("the scheme in " + file + " has no Name");
  }
  // Names must be unique in the console, since show, export, delete and assign all find schemes by
  // name.
  if (catalogue.Schemes().FindByName(scheme->Name())) {
    throw Failure("the console already has a scheme " + scheme->Name());
  }
  // The name and task count are read first because StoreNewScheme takes the scheme.
  const std::string added = scheme->Name();
  const int tasks = scheme->Tasks().Count();
  QString error;
  const qint32 id = catalogue.StoreNewScheme(std::move(scheme), error);
  // A result of -1 means the store refused the scheme, and the error text comes back through
  // error.
  if (id == -1) {
    throw Failure(text(error));
  }
  out << "Added scheme " << added << " (id " << id << ", " << tasks << " tasks)\n";
  return 0;
}

// Deletes the stored scheme, then gives the days of the computers that ran it no scheme, as the
// window does after its scheme editor.
int schemeDelete(TMPManager& manager, const std::string& name, std::ostream& out) {
  // The id is taken from a copy, so an unknown name fails before anything changes.
  const std::int32_t id = schemeCopy(manager.Catalogue(), name)->ID();
  std::optional<QString> error;
  manager.Catalogue().ChangeSchemes([&](TPowerSchemesDB& schemes) {
    // The scheme leaves the in-memory list only after the store deleted it, so a failed delete
    // leaves both as they were. The error is thrown after the callback returns.
    if (schemes.DeleteScheme(id)) {
      schemes.RemoveByID(id);
    } else {
      error = schemes.LastError();
    }
  });
  if (error) {
    throw Failure("cannot delete the scheme " + name + ": " + text(*error));
  }
  // The deleted id goes in as the only entry of the first list, and the result counts the
  // computers whose days were reset.
  const int reset = ReconcileComputers(manager.Registry(), {{id}, {}});
  out << "Deleted scheme " << name;
  if (reset > 0) {
    out << "; " << reset << " computers have no scheme on the days they ran it";
  }
  out << "\n";
  return 0;
}

int schemeCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  const std::string& what = a.words[0];
  // The action and the number of words must both match; for example, scheme show with no name
  // falls through to the usage failure.
  if (what == "list" && a.words.size() == 1) {
    return schemeList(manager.Catalogue(), out);
  }
  if (what == "add" && a.words.size() == 2) {
    // File arguments are resolved against the working folder, while scheme names are used as
    // typed.
    return schemeAdd(manager.Catalogue(), filePathOf(console.options(), a.words[1]), out);
  }
  if (what == "show" && a.words.size() == 2) {
    return schemeShow(manager.Catalogue(), a.words[1], out);
  }
  if (what == "delete" && a.words.size() == 2) {
    return schemeDelete(manager, a.words[1], out);
  }
  if (what == "export" && a.words.size() == 3) {
    return schemeExport(manager.Catalogue(), a.words[1], filePathOf(console.options(), a.words[2]),
                        out);
  }
  throw Failure("scheme list|show NAME|add FILE|export NAME FILE|delete NAME");
}

int assignCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  // The scheme is always the last word, with none keeping kNoScheme.
  const std::string& schemeName = a.words.back();
  qint32 id = TFireBirdComputer::kNoScheme;
  if (schemeName != "none") {
    manager.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
      if (const TPowerScheme* scheme = schemes.FindByName(schemeName)) {
        id = scheme->ID();
      }
    });
    // If the id is still kNoScheme after the lookup, no scheme had that name.
    if (id == TFireBirdComputer::kNoScheme) {
      throw Failure("the console has no scheme " + schemeName);
    }
  }
  int first = 1;
  int last = 7;
  if (auto day = a.option("--day")) {
    // Text that is not a number converts to 0, so --day x is refused like --day 9.
    const int value = QString::fromStdString(*day).toInt();
    if (value < 1 || value > 7) {
      throw Failure("--day takes 1 (Monday) to 7 (Sunday), not " + *day);
    }
    first = last = value;
  }
  std::vector<TComputer*> targets;
  if (auto groupName = a.option("--group")) {
    const TGroupInfo* group =
        manager.Registry().Groups().FindGroupByName(QString::fromStdString(*groupName));
    if (!group) {
      throw Failure("the console has no group " + *groupName);
    }
    // The group's computers are matched by GroupID across the whole registry, and an empty group
    // gives no targets and no output.
    for (int i = 0; i < manager.Registry().ComputerCount(); ++i) {
      if (manager.Registry().Computer(i)->GroupID() == group->GroupID()) {
        targets.push_back(manager.Registry().Computer(i));
      }
    }
  } else if (a.words.size() == 2) {
    targets.push_back(&console.computer(a.words[0]));
  } else {
    throw Failure("name a computer or --group NAME");
  }
  // Each computer is saved once after all its days are set. A failed save throws and leaves the
  // computers before it saved.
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

// scheme takes 1 to 3 words and assign takes 1 to 2, so assign needs --group when only the scheme
// is given.
std::vector<cli::Command> schemeCommands(Session& session) {
  return {
      {"scheme",
       1,
       3,
       "scheme list|show NAME|add FILE|export NAME FILE|delete NAME\n"
       "                                  the schemes: list, show one, add or write one as a\n"
       "                                  settings file, delete one (its computers' days get\n"
       "                                  no scheme)",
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
