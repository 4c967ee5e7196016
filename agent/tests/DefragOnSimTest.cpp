// The defrag worker on a simulated PC: the real process launcher runs the Defrag.Exe stand-in
// on each fixed drive in turn while the worker holds the keep-awake execution state.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "PlatformPower.h"
#include "TestSupport.h"
#include "sim/PowerManager.h"
#include "sim/SimHost.h"
#include "uDefrag.h"

namespace dw {
namespace {

class DefragOnSimTest : public ::testing::Test {
 protected:
  DefragOnSimTest() {
    sim::MachineConfig config;
    config.name = "PC01";
    config.ip = "127.0.1.2";
    auto created = sim::Machine::create(folder_ / "PC01", config);
    EXPECT_TRUE(created.ok()) << (created.ok() ? "" : created.error().message);
    host_ = std::make_unique<sim::SimHost>(std::move(created).value());
    // A machine starts programs only while it runs.
    EXPECT_TRUE(sim::PowerManager(host_->machine()).powerOn().empty());
  }
  ~DefragOnSimTest() override {
    sim::PowerManager(host_->machine()).shutdown();
    host_.reset();
  }

  std::filesystem::path systemFolder() { return host_->files().systemDirectory(); }
  std::string defragLog() {
    std::ifstream in(systemFolder() / "Defrag.log");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  TempDir folder_{"defrag-sim"};
  std::unique_ptr<sim::SimHost> host_;
};

TEST_F(DefragOnSimTest, RunsTheStandInOnEveryFixedDriveAndRestoresTheState) {
  if (systemFolder().empty()) {
    GTEST_SKIP() << "the simulated PC has no file system area yet";
  }
  std::filesystem::create_directories(host_->machine().root() / "D");
  std::filesystem::copy_file(DW_DEFRAG_PROGRAM, systemFolder() / kDefragProgram);
  std::ofstream(systemFolder() / "Defrag.ini") << "[Defrag]\nMilliseconds=100\nExitCode=0\n";

  PlatformDefragMachine machine(host_->powerControl(), host_->files());
  PlatformProgramRunner runner(host_->processes(), [](std::string_view) {});
  TDefragThread worker(
      machine, runner, [](std::string_view) {}, false);
  ASSERT_TRUE(host_->powerControl().setThreadExecutionState(execution::Continuous));
  const auto result = worker.Wake();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->success) << result->error;
  worker.WaitIdle();
  EXPECT_EQ(defragLog(), "start C:\nend C: 0\nstart D:\nend D: 0\n");
  // The keep-awake state was given up again: what was in force before is back.
  EXPECT_EQ(host_->powerControl().setThreadExecutionState(0).valueOr(0), execution::Continuous);
}

TEST_F(DefragOnSimTest, MissingProgramFailsTheStart) {
  if (systemFolder().empty()) {
    GTEST_SKIP() << "the simulated PC has no file system area yet";
  }
  PlatformDefragMachine machine(host_->powerControl(), host_->files());
  PlatformProgramRunner runner(host_->processes(), [](std::string_view) {});
  TDefragThread worker(
      machine, runner, [](std::string_view) {}, false);
  const auto result = worker.Wake();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->success);
  EXPECT_EQ(result->error, "Defrag.exe not found");
}

}  // namespace
}  // namespace dw
