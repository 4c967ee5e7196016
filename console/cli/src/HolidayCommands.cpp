/*
 * Implements the holiday command, which keeps the manager's holiday calendar. The calendar holds
 * closed-day entries for the whole office or one group, and for each group the scheme its PCs keep
 * on closed days. holidayCommand reloads the calendar, then dispatches on the first word and word
 * count to list, add, remove or scheme. Days are given as YYYY-MM-DD, alone or as FIRST..LAST, and
 * --group narrows an entry to one group; without it the entry covers the whole office.
 */
#include "HolidayCommands.h"

#include "Output.h"
#include "management/manager/WorkManager.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

constexpr const char* kUsage =
    "holiday list|add DATE[..DATE]|remove DATE[..DATE]|scheme [SCHEME] [--group NAME] [--note "
    "TEXT]";

// QDate::fromString gives an invalid date for text that does not match the format or names no real
// day, and either case throws.
QDate dateOf(const std::string& word) {
  const QDate date = QDate::fromString(QString::fromStdString(word), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) {
    throw Failure("not a date (YYYY-MM-DD): " + word);
  }
  return date;
}

// "DATE" or "FIRST..LAST".
std::pair<QDate, QDate> daysOf(const std::string& word) {
  // A word with no ".." is one day used as both ends. Otherwise both halves must parse, and the
  // last may equal the first but not precede it.
  const auto dots = word.find("..");
  if (dots == std::string::npos) {
    const QDate day = dateOf(word);
    return {day, day};
  }
  const QDate first = dateOf(word.substr(0, dots));
  const QDate last = dateOf(word.substr(dots + 2));
  if (last < first) {
    throw Failure("the last day " + word.substr(dots + 2) + " is before the first");
  }
  return {first, last};
}

// A one-day span prints as one ISO date and a longer one as FIRST..LAST, the same form the command
// accepts.
std::string daysText(const ClosedDays& days) {
  const std::string first = text(days.first.toString(Qt::ISODate));
  return days.first == days.last ? first : first + ".." + text(days.last.toString(Qt::ISODate));
}

// The group --group names; none for the whole office.
std::optional<qint64> scopeOf(TMPManager& manager, const Args& a) {
  // An unknown group name throws rather than falling back to the whole office.
  const auto name = a.option("--group");
  if (!name) {
    return std::nullopt;
  }
  const TGroupInfo* group =
      manager.Registry().Groups().FindGroupByName(QString::fromStdString(*name));
  if (!group) {
    throw Failure("the console has no group " + *name);
  }
  return group->GroupID();
}

// A group ID that no longer finds a group shows as "group" and its number.
std::string scopeText(TMPManager& manager, std::optional<qint64> groupID) {
  if (!groupID) {
    return "the whole office";
  }
  const TGroupInfo* group = manager.Registry().Groups().FindGroupById(*groupID);
  return group ? text(group->GroupName()) : "group " + std::to_string(*groupID);
}

// What the group's PCs keep on closed days; a scheme deleted since it was chosen leaves them
// Sunday's.
std::string closedSchemeText(TMPManager& manager, qint64 schemeID) {
  // The name stays at the default unless a catalogue scheme has the ID. It is copied out of the
  // ReadSchemes callback.
  std::string name = "each PC's Sunday scheme";
  manager.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
    for (int i = 0; i < schemes.Count(); ++i) {
      if (schemes.Item(i)->ID() == schemeID) {
        name = schemes.Item(i)->Name();
      }
    }
  });
  return name;
}

// Prints two tables: every calendar entry with its scope and note, then each group's closed-day
// scheme taken from calendar.Schemes().For.
int holidayList(TMPManager& manager, std::ostream& out) {
  THolidayCalendar& calendar = manager.Holidays();
  std::vector<std::vector<std::string>> rows{{"Days", "Closed for", "Note"}};
  for (const ClosedDays& days : calendar.Items()) {
    rows.push_back({daysText(days), scopeText(manager, days.groupID), text(days.note)});
  }
  printTable(out, rows);
  out << "\n";
  std::vector<std::vector<std::string>> schemes{{"Group", "Closed-day scheme"}};
  for (int i = 0; i < manager.Registry().Groups().Count(); ++i) {
    const TGroupInfo& group = *manager.Registry().Groups().Item(i);
    schemes.push_back({text(group.GroupName()),
                       closedSchemeText(manager, calendar.Schemes().For(group.GroupID()))});
  }
  printTable(out, schemes);
  return 0;
}

int holidayAdd(TMPManager& manager, const Args& a, std::ostream& out) {
  const auto [first, last] = daysOf(a.words[1]);
  // The entry starts with id -1 before the calendar stores it. The note is trimmed before its
  // length is checked against kNoteLength.
  ClosedDays days{-1, first, last, scopeOf(manager, a),
                  QString::fromStdString(a.option("--note").value_or("")).trimmed()};
  if (days.note.size() > THolidayCalendar::kNoteLength) {
    throw Failure("a note has at most " + std::to_string(THolidayCalendar::kNoteLength) +
                  " characters");
  }
  if (!manager.Holidays().Add(days)) {
    throw Failure("cannot store the closed days: " + text(manager.Holidays().LastError()));
  }
  out << "Closed " << daysText(days) << " for " << scopeText(manager, days.groupID) << "\n";
  return 0;
}

// Every entry of the scope that touches the days given.
int holidayRemove(TMPManager& manager, const Args& a, std::ostream& out) {
  const auto [first, last] = daysOf(a.words[1]);
  const std::optional<qint64> scope = scopeOf(manager, a);
  std::vector<ClosedDays> gone;
  // Matches are collected first and removed afterwards, so Remove does not run while the
  // calendar's items are being walked.
  for (const ClosedDays& days : manager.Holidays().Items()) {
    // The optionals are compared whole, so a remove without --group (nullopt) matches only
    // whole-office entries, never a group's. An entry matches when it starts on or before the last
    // day and ends on or after the first. Removing one day inside a five-day entry therefore
    // removes all five days.
    if (days.groupID == scope && days.first <= last && days.last >= first) {
      gone.push_back(days);
    }
  }
  if (gone.empty()) {
    throw Failure("no closed days of " + scopeText(manager, scope) + " on " + a.words[1]);
  }
  // A failed removal throws at once; entries removed before it stay removed.
  for (const ClosedDays& days : gone) {
    if (!manager.Holidays().Remove(days.id)) {
      throw Failure("cannot remove the closed days " + daysText(days) + ": " +
                    text(manager.Holidays().LastError()));
    }
    out << "Removed " << daysText(days) << " for " << scopeText(manager, scope) << "\n";
  }
  return 0;
}

int holidayScheme(TMPManager& manager, const Args& a, std::ostream& out) {
  // Without --group the choice is stored for kUngroupedID. kSundayScheme doubles as the not-found
  // mark: a name FindByName misses leaves it in place, and the command throws.
  const qint64 group = scopeOf(manager, a).value_or(TFirebirdGroupList::kUngroupedID);
  qint64 scheme = ClosedDaySchemes::kSundayScheme;
  if (a.words.size() == 2) {
    manager.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
      if (const TPowerScheme* found = schemes.FindByName(a.words[1])) {
        scheme = found->ID();
      }
    });
    if (scheme == ClosedDaySchemes::kSundayScheme) {
      throw Failure("the console has no scheme " + a.words[1]);
    }
  }
  // With no scheme word, kSundayScheme itself is stored, giving each PC its Sunday scheme.
  if (!manager.Holidays().SetClosedScheme(group, scheme)) {
    throw Failure("cannot store the closed-day scheme: " + text(manager.Holidays().LastError()));
  }
  out << scopeText(manager, group) << " keeps "
      << (a.words.size() == 2 ? a.words[1] : "each PC's Sunday scheme") << " on closed days\n";
  return 0;
}

int holidayCommand(ManagedConsole& console, const Args& a, std::ostream& out) {
  TMPManager& manager = console.manager();
  // Another console may have changed the calendar since this one loaded it.
  if (!manager.Holidays().Load()) {
    throw Failure(text(manager.Holidays().LastError()));
  }
  const std::string& what = a.words[0];
  // Each subcommand needs its exact word count, and scheme takes an optional name.
  if (what == "list" && a.words.size() == 1) {
    return holidayList(manager, out);
  }
  if (what == "add" && a.words.size() == 2) {
    return holidayAdd(manager, a, out);
  }
  if (what == "remove" && a.words.size() == 2) {
    return holidayRemove(manager, a, out);
  }
  if (what == "scheme" && a.words.size() <= 2) {
    return holidayScheme(manager, a, out);
  }
  throw Failure(kUsage);
}

}  // namespace

// One or two words, with --group and --note as options.
std::vector<cli::Command> holidayCommands(Session& session) {
  return {
      {"holiday",
       1,
       2,
       "holiday list|add DATE[..DATE]|remove DATE[..DATE]|scheme [SCHEME] [--group NAME]\n"
       "        [--note TEXT]             the days the office (or a group) is closed: no wakes,\n"
       "                                  and the PCs keep the closed-day scheme (by default\n"
       "                                  each PC's Sunday scheme) on them",
       {"--group", "--note"},
       {},
       on(session, holidayCommand)},
  };
}

}  // namespace dw::dwctl
