#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariantList>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Dwctl.h"
#include "SimOffice.h"

namespace dw::testing {

struct Ran {
  int code;
  std::string out;
  std::string err;
};

// One dwctl command line and what it should give.
struct Step {
  std::vector<std::string> args;
  int code;
  const char* out;               // a part of standard output, or of standard error on failure
  const char* absent = nullptr;  // a part that must not be in standard output
};

// dwctl run in the test's process on a simulated office with its own data folder.
class DwctlTest : public ::testing::Test {
 protected:
  // dwctl with the console's programs in the folder given (where the build puts them).
  Ran dwctl(std::vector<std::string> args,
            const std::filesystem::path& programFolder =
                std::filesystem::path(DW_CONSOLE_AGENT).parent_path()) {
    args.insert(args.begin(), {"--data", office_.dataFolder().string()});
    std::ostringstream out;
    std::ostringstream err;
    dwctl::Options options;
    options.programFolder = QString::fromStdString(programFolder.string());
    const int code = dwctl::run(
        args, [this]() -> Host& { return office_.consoleHost(); }, out, err, options);
    return {code, out.str(), err.str()};
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // Runs the command lines in order, each checked as it says.
  void runSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      const Ran ran = dwctl(step.args);
      std::string line;
      for (const std::string& word : step.args) {
        line += word + " ";
      }
      SCOPED_TRACE(line);
      EXPECT_EQ(ran.code, step.code) << ran.out << ran.err;
      EXPECT_TRUE(has(step.code == 0 ? ran.out : ran.err, step.out)) << ran.out << ran.err;
      if (step.absent) {
        EXPECT_FALSE(has(ran.out, step.absent)) << ran.out;
      }
    }
  }

  SimOffice office_;
};

// The whole content of a file; empty when it cannot be read.
std::string fileText(const std::filesystem::path& file);

// A statement and its bound values.
struct Statement {
  QString sql;
  QVariantList values;
};
// Runs the statements on the console's database of the data folder, each committed, while no
// console has it open: rows a test needs, or a trigger that makes the database refuse.
void RunOnDatabase(const std::filesystem::path& dataFolder,
                   const std::vector<Statement>& statements);

}  // namespace dw::testing
