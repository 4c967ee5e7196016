/*
 * Tests IniFile: reading text by its line rules, typed reads with defaults, writing in creation
 * order, erasing sections and keys, text round trips, resistance to malformed input, and saving to
 * and loading from disk. Section and key lookups ignore case, and the first spelling seen is the
 * one kept and written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "shared/IniFile.h"

namespace dw {
namespace {

// The sample mixes CR LF, LF and lone CR line ends. It has a key before any section, a padded
// section name, duplicate keys differing only in case, and a later [MAIN] that continues Main.
constexpr const char* kSample =
    "; leading comment\r\n"
    "Orphan=before any section\r\n"
    "  [ Main ]  \r\n"
    "  Name   =  Office  Day  \r\n"
    "Equation = a = b\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "=no key\r\n"
    "  ; indented comment = x\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "\r\n"
    "[other]\n"
    "Key=in other\r"
    "[MAIN]\n"
    "Late=continues main\n";

TEST(IniFile, ReadsTextByTheLineRules) {
  const auto ini = IniFile::fromText(kSample);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  };
  // Values are trimmed at the ends but keep inner blanks, and only the first '=' splits a line.
  // Lines with no '=', with an empty key, or starting with ';' after blanks are skipped. Dup and
  // dup are one key, and the first value wins.
  const Case cases[] = {
      {"Main", "Name", "Office  Day"},  {"main", "NAME", "Office  Day"},
      {"Main", "Equation", "a = b"},    {"Main", "Empty", ""},
      {"Main", "Orphan", std::nullopt}, {"Main", "NoEquals", std::nullopt},
      {"Main", "", std::nullopt},       {"Main", "; indented comment", std::nullopt},
      {"Main", "Dup", "first"},         {"Main", "Late", "continues main"},
      {"Other", "Key", "in other"},     {"Missing", "Name", std::nullopt},
  };
  for (const auto& [section, key, expected] : cases) {
    SCOPED_TRACE(std::string(section) + "/" + key);
    EXPECT_EQ(ini.valueExists(section, key), expected.has_value());
    EXPECT_EQ(ini.readString(section, key, "<default>"), expected.value_or("<default>"));
  }
  // "other" keeps its first, lowercase spelling. Late is listed under Main because [MAIN] adds to
  // it.
  EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Main", "other"}));
  EXPECT_EQ(ini.keyNames("MAIN"),
            (std::vector<std::string>{"Name", "Equation", "Empty", "Dup", "Late"}));
}

TEST(IniFile, ReadsIntegersBooleansAndFloatsWithDefaults) {
  struct Case {
    const char* value;  // nullptr: key missing
    std::int32_t integer;
    bool boolean;
  };
  // Default 7 for integers, true for booleans.
  const Case cases[] = {
      {"12", 12, true},         {"-2147483644", -2147483644, true},
      {"+5", 5, true},          {"0", 0, false},
      {"-0", 0, false},         {"2147483647", 2147483647, true},
      {"2147483648", 7, true},  {"-2147483649", 7, true},
      {"12abc", 7, true},       {"abc", 7, true},
      {"1.5", 7, true},         {"", 7, true},
      {"- 3", 7, true},         {"+-3", 7, true},
      {"true", 7, true},        {"false", 7, true},
      {"0x10", 16, true},       {"$FFFFFFFF", -1, true},
      {"0x100000000", 7, true}, {"0x", 7, true},
      {nullptr, 7, true},
  };
  // Integers must fit 32 bits with nothing after them. Hex with 0x or $ is read as an unsigned
  // 32-bit pattern, so $FFFFFFFF is -1 while 0x100000000 is refused. A boolean is read as an
  // integer, nonzero meaning true, and any unreadable text gives the default. That is why "true"
  // and "false" both yield true here.
  for (const auto& [value, integer, boolean] : cases) {
    SCOPED_TRACE(value != nullptr ? value : "<missing>");
    IniFile ini;
    ini.writeString("S", "Other", "1");
    if (value != nullptr) {
      ini.writeString("S", "K", value);
    }
    EXPECT_EQ(ini.readInteger("S", "K", 7), integer);
    EXPECT_EQ(ini.readBool("S", "K", true), boolean);
    EXPECT_FALSE(ini.readBool("S", "Missing", false));
  }

  IniFile ini;
  struct FloatCase {
    const char* value;
    double expected;
  };
  const FloatCase floats[] = {
      {"46000.5", 46000.5}, {"46000,25", 46000.25}, {"-1.5e2", -150}, {"nan", 9.5},
      {"inf", 9.5},         {"1e999", 9.5},         {"1.5x", 9.5},    {"", 9.5}};
  // A comma works as the decimal mark. Non-finite, overflowing or trailing-text values give the
  // default 9.5.
  for (const auto& [value, expected] : floats) {
    SCOPED_TRACE(value);
    ini.writeString("F", "K", value);
    EXPECT_EQ(ini.readFloat("F", "K", 9.5), expected);
  }
}

TEST(IniFile, WritesTheTextFormInCreationOrder) {
  IniFile ini;
  ini.writeString("1", "Name", "Day");
  ini.writeInteger("1", "ID", -1);
  ini.writeString("1 Tasks", "Task 0 TaskID", "4");
  ini.writeBool("2", "SetWPS", true);
  ini.writeBool("2", "Other", false);
  ini.writeString("1", "NAME", "Night");  // replaced in place, first spelling kept
  ini.writeFloat("2", "Time", 46369.5);
  // Every section ends with a blank line, lines end in CR LF, and booleans are written as 1 and 0.
  EXPECT_EQ(ini.text(),
            "[1]\r\nName=Night\r\nID=-1\r\n\r\n"
            "[1 Tasks]\r\nTask 0 TaskID=4\r\n\r\n"
            "[2]\r\nSetWPS=1\r\nOther=0\r\nTime=46369.5\r\n\r\n");

  // Erasing is case-insensitive, and erasing an absent section is a no-op. A new section is
  // appended after the existing ones.
  ini.eraseSection("1 TASKS");
  ini.deleteKey("2", "setwps");
  ini.eraseSection("absent");
  ini.writeString("3", "New", "x");
  EXPECT_FALSE(ini.sectionExists("1 Tasks"));
  // lines() gives the same lines as text() without their line ends.
  EXPECT_EQ(ini.lines(),
            (std::vector<std::string>{"[1]", "Name=Night", "ID=-1", "", "[2]", "Other=0",
                                      "Time=46369.5", "", "[3]", "New=x", ""}));
  // The lookup still finds what moved after the erasures.
  EXPECT_EQ(ini.readString("3", "new", ""), "x");
  EXPECT_EQ(ini.readString("2", "TIME", ""), "46369.5");

  ini.clear();
  EXPECT_TRUE(ini.empty());
  EXPECT_EQ(ini.text(), "");
}

TEST(IniFile, TextRoundTripKeepsEverything) {
  IniFile ini;
  ini.writeString("Weekly", "Desc", "inner  blanks = and ; kept");
  ini.writeInteger("Weekly", "Flags", std::numeric_limits<std::int32_t>::min());
  ini.writeFloat("Weekly", "Now", 46369.123456789);
  ini.writeString("Weekly", "Broken", "two\r\nlines");
  ini.writeString("Second", "K", "v");

  const auto again = IniFile::fromText(ini.text());
  EXPECT_EQ(again.text(), ini.text());
  EXPECT_EQ(IniFile::fromLines(ini.lines()).text(), ini.text());
  EXPECT_EQ(again.readString("weekly", "desc", ""), "inner  blanks = and ; kept");
  EXPECT_EQ(again.readInteger("Weekly", "Flags", 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(again.readFloat("Weekly", "Now", 0), 46369.123456789);
  // The CR and LF inside the written value each became a blank, so the value stays on one line.
  EXPECT_EQ(again.readString("Weekly", "Broken", ""), "two  lines");
  EXPECT_EQ(again.sectionNames(), (std::vector<std::string>{"Weekly", "Second"}));
}

TEST(IniFile, MalformedTextNeverBreaksTheReader) {
  const std::string cases[] = {
      "",
      "\n\n\r\r",
      "[",
      "]",
      "[]\n=\n==\nk==\n",
      "[[x]]\nk=v",
      "[a\nk=v",
      std::string("[s]\nk=v\0w\n", 11),
      std::string(100000, '['),
      "[s]\n" + std::string(100000, '='),
      "[s]\n" + std::string(50000, 'k') + "=" + std::string(50000, 'v'),
      "\xff\xfe[\x80]\n\xc3=\xa9",
      "k=v\n;[s]\n[s] trailing\nx=1",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    const auto ini = IniFile::fromText(text);
    // A second parse of the written text reproduces it, so one pass is enough to normalise any
    // input.
    EXPECT_EQ(IniFile::fromText(ini.text()).text(), ini.text());
    EXPECT_EQ(ini.readInteger("s", "k", 3), 3);
  }
  // Brackets inside the name stay part of it; an empty name is a section too.
  EXPECT_TRUE(IniFile::fromText("[[x]]\nk=v").valueExists("[x]", "k"));
  EXPECT_EQ(IniFile::fromText("[]\nk=v").readString("", "k", ""), "v");
  // An unclosed bracket makes no section header.
  EXPECT_FALSE(IniFile::fromText("[a\nk=v").sectionExists("a"));
  // The NUL is kept inside the value, which is the three bytes v, NUL, w.
  EXPECT_EQ(IniFile::fromText(std::string("[s]\nk=v\0w\n", 11)).readString("s", "k", "").size(),
            3U);
}

class IniFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder, named from the random seed and the test name. The folder is
    // removed before and after, so earlier runs leave nothing behind.
    folder_ = std::filesystem::temp_directory_path() /
              ("dw-ini-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(IniFileOnDisk, SavesAtomicallyAndLoadsBack) {
  const auto path = folder_ / "Session.ini";
  IniFile ini;
  ini.writeString("Session", "Start", "46369.5");
  // The second save replaces an existing file.
  ASSERT_TRUE(ini.saveToFile(path));
  ini.writeString("Session", "Stop", "46370");
  ASSERT_TRUE(ini.saveToFile(path));

  IniFile loaded;
  ASSERT_TRUE(loaded.loadFromFile(path));
  EXPECT_EQ(loaded.text(), ini.text());
  // Only the file itself remains: the temporary copies were renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(IniFileOnDisk, ReportsFilesItCannotUse) {
  IniFile ini = IniFile::fromText("[old]\nk=v\n");
  // A failed load still empties the object, dropping what it held before.
  EXPECT_FALSE(ini.loadFromFile(folder_ / "missing.ini"));
  EXPECT_TRUE(ini.empty());

  EXPECT_FALSE(ini.loadFromFile(folder_));  // a folder, not a file

  const auto big = folder_ / "big.ini";
  std::ofstream{big}.close();
  // One byte over kMaxFileSize is enough to be refused.
  std::filesystem::resize_file(big, IniFile::kMaxFileSize + 1);
  EXPECT_FALSE(ini.loadFromFile(big));

  ini.writeString("s", "k", "v");
  // Saving into a folder that does not exist fails.
  EXPECT_FALSE(ini.saveToFile(folder_ / "no-such-folder" / "x.ini"));
}

}  // namespace
}  // namespace dw
