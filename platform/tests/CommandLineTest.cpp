/*
 * Checks splitCommandLine against a table of lines and the argument lists that the C runtime's
 * splitting rules give, covering quotes, blanks, tabs and backslashes.
 */
#include <gtest/gtest.h>

#include "sim/CommandLine.h"

namespace dw::sim {
namespace {

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // Backslashes count only before a quote. An even run is halved and the quote then opens or
  // closes, while an odd run is halved and escapes the quote, so a\\\"b gives a\"b. Elsewhere
  // backslashes stay literal, as in c\.
  const Case cases[] = {
      {R"(C:\Windows\dwAgent.exe /nostartedbyscm)",
       {R"(C:\Windows\dwAgent.exe)", "/nostartedbyscm"}},
      {R"("C:\Program Files\Doze\dwAgent.exe" /x)", {R"(C:\Program Files\Doze\dwAgent.exe)", "/x"}},
      {R"(a.exe "two words" three)", {"a.exe", "two words", "three"}},
      {"a.exe\t  b\t", {"a.exe", "b"}},
      {"  a.exe b", {"a.exe", "b"}},
      {R"(a.exe a\\\"b)", {"a.exe", R"(a\"b)"}},
      {R"(a.exe "a\\" b)", {"a.exe", R"(a\)", "b"}},
      {R"(a.exe a\\b c\)", {"a.exe", R"(a\\b)", R"(c\)"}},
      {R"(a.exe "" x)", {"a.exe", "", "x"}},
      {R"(a.exe "He said ""hi""")", {"a.exe", R"(He said "hi")"}},
      {R"(a.exe a"b c"d)", {"a.exe", "ab cd"}},
      {R"(a.exe "unclosed quote)", {"a.exe", "unclosed quote"}},
      {R"(C:\dir\ x)", {R"(C:\dir\)", "x"}},
      {R"("C:\a b\p.exe)", {R"(C:\a b\p.exe)"}},
      // Nothing a shell would interpret has a meaning here.
      {"a.exe ; rm -rf / $(id) `id` |x >y",
       {"a.exe", ";", "rm", "-rf", "/", "$(id)", "`id`", "|x", ">y"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& [line, args] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(splitCommandLine(line), args);
  }
}

}  // namespace
}  // namespace dw::sim
