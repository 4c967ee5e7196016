#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Dwsim.h"
#include "TempDir.h"
#include "management/manager/ConsoleEnvironment.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"

namespace dw::testing {

// A simulated office in a temporary folder: the console's own PC "ADMIN" and the PCs a test adds,
// each on a loopback address of this test process alone. Everything is powered off at the end.
class SimOffice {
 public:
  SimOffice() {
    dwsim({"create", fleet(), "ADMIN", "--ip", nextAddress(), "--windows", "5.1"});
    names_.push_back("ADMIN");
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

  // A copy of the agent whose embedded file version reads as the one given ("3.0.0.9").
  std::filesystem::path agentOfVersion(const std::array<std::uint16_t, 4>& version) {
    std::ifstream in(DW_AGENT_PROGRAM, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The embedded section, not the reader's own copy of the marker: it carries 5.3.2.0.
    const auto marker = bytes.find(std::string("DWV1\x05\0\x03\0\x02\0\0\0", 12));
    EXPECT_NE(marker, std::string::npos);
    for (std::size_t i = 0; i < 4; ++i) {
      bytes[marker + 4 + 2 * i] = static_cast<char>(version[i] & 0xFF);
      bytes[marker + 5 + 2 * i] = static_cast<char>(version[i] >> 8);
    }
    const auto path = folder_.path() / "olderAgent.exe";
    std::ofstream(path, std::ios::binary) << bytes;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  // A PC made with the dwsim options given; with the agent installed and powered on as asked.
  std::string addPC(const std::string& name, std::vector<std::string> options, bool agent,
                    bool on = true, const std::filesystem::path& program = DW_AGENT_PROGRAM) {
    return addPCAt(nextAddress(), name, std::move(options), agent, on, program);
  }
  // The same at the address given.
  std::string addPCAt(const std::string& address, const std::string& name,
                      std::vector<std::string> options, bool agent, bool on = true,
                      const std::filesystem::path& program = DW_AGENT_PROGRAM) {
    std::vector<std::string> args{"create", fleet(), name, "--ip", address};
    args.insert(args.end(), options.begin(), options.end());
    dwsim(args);
    // Powered off at the end even when it was off: a wake may have powered it on.
    names_.push_back(name);
    if (agent) {
      dwsim({"install", fleet(), name, program.string()});
    }
    if (on) {
      dwsim({"power", fleet(), name, "on"});
    }
    return address;
  }

  void dwsim(const std::vector<std::string>& args) {
    EXPECT_EQ(dwsim::failureOf(args), std::nullopt);
  }

  std::string fleet() const { return (folder_.path() / "fleet").string(); }
  std::filesystem::path root(const std::string& name) const {
    return folder_.path() / "fleet" / name;
  }
  Host& consoleHost() { return *host_; }
  // The first three numbers of a /24 ("127.250.7.") for PCs at chosen addresses.
  // The next free address of a floor of the office: the console and the PCs added without an
  // address are on floor 0; each floor is a /24 of its own (of this process), so that broadcasts
  // of one floor reach no other.
  std::string floorAddress(unsigned floor) {
    const auto pid = static_cast<unsigned>(::getpid());
    return "127." + std::to_string(3 + pid / 250 % 100 * 2 + floor) + "." +
           std::to_string(pid % 250 + 1) + "." + std::to_string(10 + count_++);
  }
  std::string segment() const {
    return "127.250." + std::to_string(static_cast<unsigned>(::getpid()) % 250 + 1) + ".";
  }
  std::filesystem::path dataFolder() const { return folder_.path() / "data"; }

  // The console's environment: its programs where the build put them, its data folder here.
  ConsoleEnvironment environment(const std::filesystem::path& programFolder =
                                     std::filesystem::path(DW_CONSOLE_AGENT).parent_path()) {
    return MakeConsoleEnvironment(*host_, QString::fromStdString(dataFolder().string()),
                                  QString::fromStdString(programFolder.string()));
  }

 private:
  std::string nextAddress() { return floorAddress(0); }

  test::TempDir folder_;
  std::unique_ptr<sim::SimHost> host_;
  std::vector<std::string> names_;
  int count_ = 0;
};

}  // namespace dw::testing
