// dwctl's schemes: shown, written out as a settings file, read back in and deleted, with the
// computers that ran a deleted scheme brought in line.
#include <gtest/gtest.h>

#include <fstream>

#include "DwctlFixture.h"

namespace dw {
namespace {

using testing::fileText;
using SchemeCommandsTest = testing::DwctlTest;

TEST_F(SchemeCommandsTest, ASchemeIsShownExportedAddedBackAndDeleted) {
  const auto evening = office_.dataFolder() / "evening.ini";
  std::ofstream(evening) << "[Evening]\nName=Evening\nDesc=Suspend at 18:00\nVideoTimeoutAC=300\n"
                            "[Evening Tasks]\nTask 0 TaskID=-1\nTask 0 TaskType=2\n"
                            "Task 0 Offset=1080\nTask 0 Idle=15\nTask 0 Repeat=0\n";
  const auto exported = office_.dataFolder() / "exported.ini";
  const auto copy = office_.dataFolder() / "copy.ini";
  runSteps({
      {{"add", "DESK"}, 0, "Added DESK"},
      {{"scheme", "add", evening.string()}, 0, "Added scheme Evening (id 1, 1 tasks)"},
      {{"assign", "DESK", "Evening", "--day", "2"}, 0, "DESK: Evening on day 2"},
      {{"scheme", "show", "Evening"}, 0, "Video Timeout AC: 300"},
      {{"scheme", "show", "Evening"}, 0, "Task 0 Time Offset: 1080"},
      {{"scheme", "show", "Night"}, 1, "dwctl: the console has no scheme Night"},
      {{"scheme", "export", "Evening", exported.string()}, 0, "Exported scheme Evening (1 tasks)"},
  });
  // The export names its stored task; a copy added under another name takes none of it.
  std::string text = fileText(exported);
  ASSERT_TRUE(has(text, "Task 0 TaskID=1")) << text;
  const auto name = text.find("Name=Evening");
  ASSERT_NE(name, std::string::npos) << text;
  std::ofstream(copy) << text.replace(name, 12, "Name=Evening copy");
  runSteps({
      {{"scheme", "add", copy.string()}, 0, "Added scheme Evening copy (id 2, 1 tasks)"},
      {{"scheme", "show", "Evening"}, 0, "Task 0 Time Offset: 1080"},
      {{"scheme", "show", "Evening copy"}, 0, "Task 0 Time Offset: 1080"},
      {{"scheme", "delete", "Evening"},
       0,
       "Deleted scheme Evening; 1 computers have no scheme on the days they ran it"},
      {{"report", "schemes"}, 0, "DESK      None    None", "Evening"},
      {{"scheme", "delete", "Evening"}, 1, "dwctl: the console has no scheme Evening"},
      // Its stored tasks are gone; the file read back brings its own.
      {{"scheme", "add", exported.string()}, 0, "Added scheme Evening (id 3, 1 tasks)"},
      {{"scheme", "show", "Evening"}, 0, "Task 0 Time Offset: 1080", "No tasks stored"},
      {{"scheme", "export", "Evening", "/nonexistent/folder/x.ini"},
       1,
       "dwctl: cannot write /nonexistent/folder/x.ini"},
      {{"scheme", "rename", "Evening"},
       1,
       "dwctl: scheme list|show NAME|add FILE|export NAME FILE|delete NAME"},
  });
}

}  // namespace
}  // namespace dw
