#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Dwsim.h"
#include "TempDir.h"
#include "management/ConsoleEnvironment.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"

namespace dw::testing {

// A simulated office in a temporary folder: the console's own PC "ADMIN" and the PCs a test adds,
// each on a loopback address of this test process alone. Everything is powered off at the end.
class SimOffice {
 public:
  SimOffice() {
    dwsim({"create", fleet(), "ADMIN", "--ip", nextAddress(), "--windows", "5.1"});
    dwsim({"power", fleet(), "ADMIN", "on"});
    auto machine = sim::Machine::open(folder_.path() / "fleet" / "ADMIN");
    host_ = std::make_unique<sim::SimHost>(machine.value());
    std::filesystem::create_directories(dataFolder());
  }
  ~SimOffice() {
    for (const auto& name : names_) {
      dwsim({"power", fleet(), name, "off"});
    }
  }
  SimOffice(const SimOffice&) = delete;
  SimOffice& operator=(const SimOffice&) = delete;

  // A PC made with the dwsim options given; with the agent installed and powered on as asked.
  std::string addPC(const std::string& name, std::vector<std::string> options, bool agent,
                    bool on = true) {
    const std::string address = nextAddress();
    std::vector<std::string> args{"create", fleet(), name, "--ip", address};
    args.insert(args.end(), options.begin(), options.end());
    dwsim(args);
    if (agent) {
      dwsim({"install", fleet(), name, DW_AGENT_PROGRAM});
    }
    if (on) {
      dwsim({"power", fleet(), name, "on"});
    }
    return address;
  }

  void dwsim(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    if (args.front() == "power" && args.back() != "off") {
      names_.push_back(args[2]);
    }
    EXPECT_EQ(dwsim::run(args, out, err), 0) << err.str();
  }

  std::string fleet() const { return (folder_.path() / "fleet").string(); }
  std::filesystem::path root(const std::string& name) const {
    return folder_.path() / "fleet" / name;
  }
  Host& consoleHost() { return *host_; }
  std::filesystem::path dataFolder() const { return folder_.path() / "data"; }

  // The console's environment: its programs where the build put them, its data folder here.
  ConsoleEnvironment environment(const std::filesystem::path& programFolder =
                                     std::filesystem::path(DW_CONSOLE_AGENT).parent_path()) {
    return MakeConsoleEnvironment(*host_, QString::fromStdString(dataFolder().string()),
                                  QString::fromStdString(programFolder.string()));
  }

 private:
  std::string nextAddress() {
    const auto pid = static_cast<unsigned>(::getpid());
    return "127." + std::to_string(203 + count_++) + "." + std::to_string(pid / 250 % 250 + 1) +
           "." + std::to_string(pid % 250 + 2);
  }

  test::TempDir folder_;
  std::unique_ptr<sim::SimHost> host_;
  std::vector<std::string> names_;
  int count_ = 0;
};

}  // namespace dw::testing
