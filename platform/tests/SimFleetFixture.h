#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "sim/Fleet.h"
#include "sim/PowerManager.h"

namespace dw::sim {

// A fleet in a fresh temporary folder with one machine that has the test service program in its
// Windows directory. Whatever the test leaves running is powered off at the end.
class SimFleetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fleet = Fleet::create(folder_.path() / "fleet");
    ASSERT_TRUE(fleet);
    fleet_.emplace(fleet.value());
    MachineConfig config;
    config.name = "PC01";
    config.power.systemS3 = true;
    config.power.systemS4 = true;
    config.power.hiberFilePresent = true;
    auto machine = fleet_->addMachine(config);
    ASSERT_TRUE(machine) << machine.error().message;
    machine_.emplace(machine.value());
    const auto windows = machine_->windowsDirectory();
    ASSERT_TRUE(windows);
    std::filesystem::copy_file(DW_SIM_TEST_SERVICE, windows.value() / "TestSvc.exe");
  }

  void TearDown() override {
    if (machine_) {
      PowerManager(*machine_).shutdown();
    }
  }

  // The output of a service so far (its log under run/).
  std::string serviceLog(const std::string& name) const {
    std::ifstream in(machine_->runDir() / "log" / (name + ".log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::TempDir folder_;
  std::optional<Fleet> fleet_;
  std::optional<Machine> machine_;
};

}  // namespace dw::sim
