// dwctl's calendar of closed days: entries for the office and for groups, their closed-day
// schemes, and what is refused.
#include <gtest/gtest.h>

#include <fstream>

#include "DwctlFixture.h"

namespace dw {
namespace {

using testing::DwctlTest;

using HolidayCommandsTest = DwctlTest;

// Adds closed days for three scopes: the whole office when no --group is given, a group named in
// other case ("lab" finds Lab), and Ungrouped Computers. Each list step looks for one padded line
// of date, scope and note, and the last one shows that a group with no chosen scheme falls back to
// each PC's Sunday scheme.
TEST_F(HolidayCommandsTest, ClosedDaysAreAddedListedAndRemoved) {
  // An entry goes only when both its scope and its days match. 2026-12-31 belongs to Lab, so the
  // office-wide removal fails. One day inside 2026-12-24..2026-12-26 removes that whole range, and
  // 2026-12-01..2026-12-31 takes Lab's 2026-12-31 while the 2027-01-01 entry stays.
  runSteps({
      {{"group", "add", "Lab"}, 0, "Added group Lab"},
      {{"holiday", "add", "2026-12-24..2026-12-26", "--note", "Christmas"},
       0,
       "Closed 2026-12-24..2026-12-26 for the whole office"},
      {{"holiday", "add", "2026-12-31", "--group", "lab", "--note", "Stocktaking; 'no' wakes"},
       0,
       "Closed 2026-12-31 for Lab"},
      {{"holiday", "add", "2027-01-01", "--group", "Ungrouped Computers"},
       0,
       "Closed 2027-01-01 for Ungrouped Computers"},
      {{"holiday", "list"}, 0, "2026-12-24..2026-12-26  the whole office     Christmas"},
      {{"holiday", "list"},
       0,
       "2026-12-31              Lab                  Stocktaking; 'no' wakes"},
      {{"holiday", "list"}, 0, "Lab                  each PC's Sunday scheme"},
      // Removing takes only the entries of the scope named that touch the days given.
      {{"holiday", "remove", "2026-12-31"}, 1, "dwctl: no closed days of the whole office on"},
      {{"holiday", "remove", "2026-12-25", "--group", "Lab"}, 1, "no closed days of Lab on"},
      {{"holiday", "remove", "2026-12-25"},
       0,
       "Removed 2026-12-24..2026-12-26 for the whole office"},
      {{"holiday", "list"}, 0, "2026-12-31", "Christmas"},
      {{"holiday", "remove", "2026-12-01..2026-12-31", "--group", "Lab"}, 0, "Removed 2026-12-31"},
      {{"holiday", "list"}, 0, "2027-01-01", "Stocktaking"},
  });
}

TEST_F(HolidayCommandsTest, WrongDaysGroupsAndNotesAreRefused) {
  // Refused are month 13, another date format, a range with no end (reported as an empty date), a
  // range that ends before it starts, an unknown group, a 256-character note, and an unknown
  // subcommand, which prints the usage. The closing list has no 2026-12-24, so no refused add was
  // stored.
  runSteps({
      {{"holiday", "add", "2026-13-01"}, 1, "dwctl: not a date (YYYY-MM-DD): 2026-13-01"},
      {{"holiday", "add", "24.12.2026"}, 1, "not a date (YYYY-MM-DD): 24.12.2026"},
      {{"holiday", "add", "2026-12-24.."}, 1, "not a date (YYYY-MM-DD): "},
      {{"holiday", "add", "2026-12-26..2026-12-24"}, 1, "the last day 2026-12-24 is before"},
      {{"holiday", "add", "2026-12-24", "--group", "Attic"}, 1, "the console has no group Attic"},
      {{"holiday", "add", "2026-12-24", "--note", std::string(256, 'n')}, 1, "at most 255"},
      {{"holiday", "move", "2026-12-24"}, 1, "dwctl: holiday list|add DATE"},
      {{"holiday", "list"}, 0, "Days", "2026-12-24"},
  });
}

// Covers Lab's closed-day scheme. A name that is no scheme is refused. --group with a name sets
// the scheme, and --group with no name returns Lab to each PC's Sunday scheme. Ungrouped Computers
// keeps its default throughout.
TEST_F(HolidayCommandsTest, EachGroupKeepsItsClosedDayScheme) {
  const auto scheme = office_.dataFolder() / "on.ini";
  // The temporary stream is flushed and closed at the end of this statement, before scheme add
  // reads the file.
  std::ofstream(scheme) << "[Always On]\nName=Always On\nDesc=Never sleeps\n";
  runSteps({
      {{"scheme", "add", scheme.string()}, 0, "Added scheme Always On"},
      {{"group", "add", "Lab"}, 0, "Added group Lab"},
      {{"holiday", "scheme", "Nothing Such"}, 1, "dwctl: the console has no scheme Nothing Such"},
      {{"holiday", "scheme", "--group", "Lab", "Always On"},
       0,
       "Lab keeps Always On on closed days"},
      {{"holiday", "list"}, 0, "Lab                  Always On"},
      {{"holiday", "list"}, 0, "Ungrouped Computers  each PC's Sunday scheme"},
      {{"holiday", "scheme", "--group", "Lab"}, 0, "Lab keeps each PC's Sunday scheme"},
      {{"holiday", "list"}, 0, "Lab                  each PC's Sunday scheme", "Always On"},
      // A scheme deleted after it was chosen leaves the group Sunday's, and says so.
      {{"holiday", "scheme", "--group", "Lab", "Always On"}, 0, "Lab keeps Always On"},
      {{"scheme", "delete", "Always On"}, 0, "Deleted scheme Always On"},
      {{"holiday", "list"}, 0, "Lab                  each PC's Sunday scheme"},
  });
}

}  // namespace
}  // namespace dw
