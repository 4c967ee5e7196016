// The week a PC is sent around closed days: the closed-day scheme in the slot of each closed day
// of the next seven, the PC's own schemes everywhere else.
#include <gtest/gtest.h>

#include "management/computers/ComputerModel.h"
#include "shared/IniFile.h"

namespace dw {
namespace {

// The name of each day's scheme in a week's lines, "-" for a day with none.
std::string weekNames(const QStringList& lines) {
  std::string text;
  for (const QString& line : lines) {
    text += line.toStdString() + "\n";
  }
  const IniFile ini = IniFile::fromText(text);
  std::string names;
  for (int day = 1; day <= 7; ++day) {
    const std::string name = ini.readString(std::to_string(day), "Name", "-");
    names += (day > 1 ? " " : "") + name;
  }
  return names;
}

TEST(ClosedWeekTest, ClosedDaysTakeTheirSlotsForTheNextSevenDaysOnly) {
  TPowerSchemes schemes;
  for (auto [id, name] : {std::pair{1, "Work"}, {2, "Weekend"}, {3, "Shut"}}) {
    auto scheme = schemes.NewScheme();
    scheme->SetID(id);
    scheme->SetName(name);
    schemes.Add(std::move(scheme));
  }
  StoreConnection connection;
  TFireBirdComputer pc(connection);
  pc.SetGroupID(4);
  for (int day = 1; day <= 7; ++day) {
    pc.SetDayScheme(day, day <= 5 ? 1 : 2);
  }
  TFireBirdComputer noSunday(connection);
  noSunday.SetGroupID(4);
  noSunday.SetDayScheme(1, 1);
  noSunday.SetDayScheme(3, 1);

  // Seen from Monday 2026-12-21: Christmas Eve and Day (Thu, Fri) for everyone, the Monday of
  // the week after for group 4 (outside the seven days), and today for group 5 only.
  const std::vector<ClosedDays> calendar{
      {1, QDate(2026, 12, 24), QDate(2026, 12, 25), std::nullopt, QStringLiteral("Christmas")},
      {2, QDate(2026, 12, 28), QDate(2026, 12, 28), 4, {}},
      {3, QDate(2026, 12, 21), QDate(2026, 12, 21), 5, {}},
  };
  ClosedDaySchemes chosen;
  chosen.Set(5, 3);
  chosen.Set(6, 9);  // deleted since it was chosen
  struct Case {
    const char* name;
    const TFireBirdComputer* pc;
    qint64 group;
    QDate today;
    const char* week;
  };
  const Case cases[] = {
      {"Sunday's scheme by default", &pc, 4, QDate(2026, 12, 21),
       "Work Work Work Weekend Weekend Weekend Weekend"},
      // The Sunday after Christmas: the Monday closing is now within the seven days, and
      // Thursday and Friday have passed, so their slots are the working week's again.
      {"restored after the days", &pc, 4, QDate(2026, 12, 27),
       "Weekend Work Work Work Work Weekend Weekend"},
      {"the group's chosen scheme", &pc, 5, QDate(2026, 12, 21),
       "Shut Work Work Shut Shut Weekend Weekend"},
      {"a deleted scheme leaves Sunday's", &pc, 6, QDate(2026, 12, 21),
       "Work Work Work Weekend Weekend Weekend Weekend"},
      {"a PC without a Sunday scheme", &noSunday, 4, QDate(2026, 12, 21), "Work - Work - - - -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClosedSlots closed = ClosedWeek(calendar, chosen, c.group, c.today);
    EXPECT_EQ(weekNames(WeekSettingsLines(ComingWeek(*c.pc, schemes, closed), schemes)), c.week);
  }
  EXPECT_EQ(weekNames(WeekSettingsLines(ComingWeek(pc, schemes), schemes)),
            "Work Work Work Work Work Weekend Weekend");
}

}  // namespace
}  // namespace dw
