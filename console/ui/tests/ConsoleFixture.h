#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "RecordingPrompts.h"
#include "SettleJobs.h"
#include "SimOffice.h"
#include "management/manager/WorkManager.h"

namespace dw::testing {

// A console (its work manager) installed on the own PC "ADMIN" of a simulated office.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(office_.dataFolder() / "Config.ini") << "[Settings]\nAgent Read Timeout=5\n";
    // The console installed on its own PC, so that the PC's service manager can start the agent
    // it ships.
    const auto programs = office_.root("ADMIN") / "C" / "Program Files" / "Dozewell";
    std::filesystem::create_directories(programs);
    const auto built = std::filesystem::path(DW_CONSOLE_AGENT).parent_path();
    for (const char* file : {"dwAgent.exe", "Dozewell.fdb"}) {
      std::filesystem::copy_file(built / file, programs / file);
    }
    ManagerOptions options;
    options.dataFolder = QString::fromStdString(office_.dataFolder().string());
    options.programFolder = QString::fromStdString(programs.string());
    manager_ = std::make_unique<TMPManager>(office_.consoleHost(), options);
    ASSERT_TRUE(manager_->Start()) << manager_->StartError().toStdString();
  }

  void settle() { SettleJobs(*manager_); }

  SimOffice office_;
  std::unique_ptr<TMPManager> manager_;
  RecordingPrompts prompts_;
};

}  // namespace dw::testing
