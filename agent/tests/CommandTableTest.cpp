/*
 * Tests MatchCommand, which matches a line only when it is a table word alone or followed by one
 * blank, in any case. Also tests CleanCommandLine, which upper-cases an unmatched line and drops
 * tabs, blanks at both ends and some other characters.
 */
#include <gtest/gtest.h>

#include "CommandTable.h"

namespace dw {
namespace {

TEST(CommandTable, MatchesWordOrWordAndBlankInTableOrder) {
  struct Case {
    std::string line;
    std::optional<Command> command;
  };
  // A tab, a leading blank or a second blank after the word all prevent a match. VER gives none,
  // since it is not in the table.
  const Case cases[] = {
      {"VER", std::nullopt},
      {"bye", Command::Bye},
      {"Bye now", Command::Bye},
      {"BYE\t", std::nullopt},
      {"BYEBYE", std::nullopt},
      {"getactivescheme", Command::GetActiveScheme},
      {"GETACTIVESCHEME ", Command::GetActiveScheme},
      {" GETACTIVESCHEME", std::nullopt},
      {"CONFIGSCHEME All", Command::ConfigScheme},
      {"supports", Command::Supports},
      {"Supportsx", std::nullopt},
      {"GetSchemeNames", Command::GetSchemeNames},
      {"GETLOGGEDONSCHEMENAMES", Command::GetLoggedOnSchemeNames},
      {"clear events", Command::ClearEvents},
      {"CLEAR", std::nullopt},
      {"CLEAR  EVENTS", std::nullopt},
      {"EVENTS 45000.5", Command::Events},
      {"hibernate", Command::Hibernate},
      {"WAKE 00-16-3e-0a-bc-ff", Command::Wake},
      {"awake 46000.5", Command::Awake},
      {"AWAKEN", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, command] : cases) {
    SCOPED_TRACE("'" + line + "'");
    EXPECT_EQ(MatchCommand(line), command);
  }
}

TEST(CommandTable, CleansUnmatchedLines) {
  struct Case {
    std::string line;
    std::string cleaned;
  };
  // Only '[' among the punctuation shown survives cleaning, so "a[b]c^d_e{f}" keeps A[BCDEF, and
  // control and high bytes are removed.
  const Case cases[] = {
      {"  test\t ", "TEST"}, {"te\tst", "TEST"}, {"log.on", "LOG.ON"},
      {"Ver\r", "VER"},      {"BYE\t", "BYE"},   {"a[b]c^d_e{f}~\x7f\x80\xff", "A[BCDEF"},
      {"\x01\x02", ""},      {"   ", ""},        {"un install", "UN INSTALL"},
  };
  for (const auto& [line, cleaned] : cases) {
    SCOPED_TRACE("'" + line + "'");
    EXPECT_EQ(CleanCommandLine(line), cleaned);
  }
}

}  // namespace
}  // namespace dw
