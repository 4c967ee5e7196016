/*
 * Builds a throwaway simulated office of one PC with dwsim, installs the agent there on request,
 * powers the PC on, and starts a TMPManager on a SimHost over it, with its data folder in the same
 * temporary directory. A renderer constructs one and works through manager() and dataFolder().
 * Destruction stops the manager before the PC is powered off. Every failing setup step ends the
 * process.
 */
#pragma once

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dwsim.h"
#include "TempDir.h"
#include "management/manager/WorkManager.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"

namespace dw::shots {

// A console on a simulated office of one PC, its own ("ADMIN"), in a temporary folder; with the
// agent running there when asked. The PC is powered off at the end.
class ShotConsole {
 public:
  explicit ShotConsole(bool agentOnOwnPC) {
    const auto pid = static_cast<unsigned>(::getpid());
    const std::string address = "127.0.9" + std::string(".") + std::to_string(pid % 250 + 2);
    dwsim::runOrExit({"create", fleet(), "ADMIN", "--ip", address, "--windows", "5.1"});
    if (agentOnOwnPC) {
      dwsim::runOrExit({"install", fleet(), "ADMIN", DW_AGENT_PROGRAM});
    }
    dwsim::runOrExit({"power", fleet(), "ADMIN", "on"});
    // The machine folder is the one the "create" command above made inside the fleet folder.
    auto machine = sim::Machine::open(folder_.path() / "fleet" / "ADMIN");
    host_ = std::make_unique<sim::SimHost>(machine.value());
    std::filesystem::create_directories(folder_.path() / "data");
    ManagerOptions options;
    options.dataFolder = QString::fromStdString((folder_.path() / "data").string());
    options.programFolder =
        QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path().string());
    manager_ = std::make_unique<TMPManager>(*host_, options);
    if (!manager_->Start()) {
      std::fprintf(stderr, "console: %s\n", qPrintable(manager_->StartError()));
      std::exit(1);
    }
  }
  // The manager is reset explicitly so that it stops while the simulated PC is still powered on.
  ~ShotConsole() {
    manager_.reset();
    dwsim::runOrExit({"power", fleet(), "ADMIN", "off"});
  }
  ShotConsole(const ShotConsole&) = delete;
  ShotConsole& operator=(const ShotConsole&) = delete;

  TMPManager& manager() { return *manager_; }
  std::filesystem::path dataFolder() const { return folder_.path() / "data"; }

 private:
  // The fleet folder is the path every dwsim command above is given.
  std::string fleet() const { return (folder_.path() / "fleet").string(); }

  // Declared first, so it is built before the constructor body uses its path and destroyed after
  // host_ and manager_, which both work inside it.
  test::TempDir folder_;
  std::unique_ptr<sim::SimHost> host_;
  std::unique_ptr<TMPManager> manager_;
};

}  // namespace dw::shots
