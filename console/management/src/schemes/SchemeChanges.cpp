/*
 * Keeps computers' weekly schedules in line with scheme deletions and edits, and words the related
 * prompts. Days are numbered 1 (Monday) to 7 (Sunday). ReconcileComputers clears days whose scheme
 * was deleted and marks computers for resending. DaysText turns day sets into readable text, and
 * ConfirmDeleteSchemes counts the affected PCs before asking the user.
 */
#include "management/schemes/SchemeChanges.h"

#include <QCoreApplication>
#include <array>

#include "management/computers/ComputerRegistry.h"
#include "management/manager/UserPrompts.h"

namespace dw {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("dw::SchemeChanges", text);
}

QString dayName(int day) {
  static const std::array<const char*, 7> kDays{QT_TRANSLATE_NOOP("dw::SchemeChanges", "Monday"),
                                                QT_TRANSLATE_NOOP("dw::SchemeChanges", "Tuesday"),
                                                QT_TRANSLATE_NOOP("dw::SchemeChanges", "Wednesday"),
                                                QT_TRANSLATE_NOOP("dw::SchemeChanges", "Thursday"),
                                                QT_TRANSLATE_NOOP("dw::SchemeChanges", "Friday"),
                                                QT_TRANSLATE_NOOP("dw::SchemeChanges", "Saturday"),
                                                QT_TRANSLATE_NOOP("dw::SchemeChanges", "Sunday")};
  // day must be 1 to 7; at() throws otherwise.
  return tr(kDays.at(static_cast<std::size_t>(day - 1)));
}

// How many computers run any of the schemes, and on which days.
struct SchemeUse {
  int computers = 0;
  std::set<int> days;
};

SchemeUse useOfSchemes(const ComputerRegistry& registry, const std::set<qint32>& schemeIDs) {
  SchemeUse use;
  for (int i = 0; i < registry.ComputerCount(); ++i) {
    const TComputer& computer = *registry.Computer(i);
    bool uses = false;
    for (int day = 1; day <= 7; ++day) {
      if (schemeIDs.contains(computer.DayScheme(day))) {
        use.days.insert(day);
        uses = true;
      }
    }
    // A computer counts once, however many of its days use the schemes.
    use.computers += uses ? 1 : 0;
  }
  return use;
}

}  // namespace

// Returns how many computers had at least one day cleared. The deleted check comes before the
// changed check, so a scheme that is in both sets is treated as deleted. A changed scheme only
// marks the computer for resending and does not save it.
int ReconcileComputers(ComputerRegistry& registry, const SchemeChanges& changes) {
  int reset = 0;
  for (int i = 0; i < registry.ComputerCount(); ++i) {
    TComputer& computer = *registry.Computer(i);
    std::set<int> lostDays;
    for (int day = 1; day <= 7; ++day) {
      if (changes.deleted.contains(computer.DayScheme(day))) {
        computer.SetDayScheme(day, TFireBirdComputer::kNoScheme);
        lostDays.insert(day);
      } else if (changes.changed.contains(computer.DayScheme(day))) {
        computer.SetSchemesToSend(true);
      }
    }
    if (!lostDays.empty()) {
      ++reset;
      computer.SetSchemesToSend(true);
      const QString notice =
          tr("No scheme on %1 (its scheme was deleted), waiting to apply").arg(DaysText(lostDays));
      computer.SetNotice(notice);
      computer.AddStatus(notice);
      // A record that could not be written stays modified; the next save or the close writes it.
      (void)registry.Computers().Save(computer);
    }
  }
  return reset;
}

// Example: {1,2,3,4,5,7} gives "Monday to Friday and Sunday", while {1,2,4} gives "Monday, Tuesday
// and Thursday". An empty set gives an empty string.
QString DaysText(const std::set<int>& days) {
  // Runs of three days or more read as "Monday to Friday".
  QStringList parts;
  for (auto day = days.begin(); day != days.end();) {
    int last = *day;
    auto next = std::next(day);
    while (next != days.end() && *next == last + 1) {
      last = *next++;
    }
    // A difference of 2 or more means a run of three or more days; shorter runs are listed day by
    // day.
    if (last - *day >= 2) {
      parts << tr("%1 to %2").arg(dayName(*day), dayName(last));
    } else {
      for (int one = *day; one <= last; ++one) {
        parts << dayName(one);
      }
    }
    day = next;
  }
  if (parts.size() < 2) {
    return parts.join(QString());
  }
  const QString last = parts.takeLast();
  return tr("%1 and %2").arg(parts.join(QStringLiteral(", ")), last);
}

// Schemes with ID -1 are neither counted nor named. If no stored scheme is in use, the function
// returns true without prompting. The wording is singular only when exactly one stored scheme is
// named.
bool ConfirmDeleteSchemes(const ComputerRegistry& registry, UserPrompts& prompts,
                          const std::vector<SchemeToDelete>& schemes) {
  std::set<qint32> stored;
  QStringList quoted;
  for (const SchemeToDelete& scheme : schemes) {
    if (scheme.id != -1) {
      stored.insert(scheme.id);
      quoted << QStringLiteral("\"%1\"").arg(scheme.name);
    }
  }
  const SchemeUse use = useOfSchemes(registry, stored);
  if (use.computers == 0) {
    return true;
  }
  const QString pcs = use.computers == 1 ? tr("1 PC") : tr("%1 PCs").arg(use.computers);
  const QString days = DaysText(use.days);
  if (quoted.size() == 1) {
    return prompts.Confirm(
        tr("The scheme %1 is used by %2 on %3.\nThose days will have no scheme on these PCs. "
           "Delete it?")
            .arg(quoted.front(), pcs, days));
  }
  return prompts.Confirm(
      tr("The schemes %1 are used by %2 on %3.\nThose days will have no scheme on these PCs. "
         "Delete them?")
          .arg(quoted.join(QStringLiteral(", ")), pcs, days));
}

}  // namespace dw
