#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "RawClient.h"
#include "Swarm.h"
#include "TestSupport.h"

namespace dw::testing {

// Polls until the condition holds, at most 600 times 100 ms apart and for no longer than 90 s (a
// loaded machine makes each poll slow); false when it never did.
template <class Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (int i = 0; i < 600 && std::chrono::steady_clock::now() < deadline; ++i) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// How the PC's agent runs: in a process of its own, as the PC's service manager starts it at
// power-on, or in a swarm in the test's process (the same service over the swarm's host).
enum class AgentRun { OwnProcess, Swarm };
inline constexpr AgentRun kAgentRuns[] = {AgentRun::OwnProcess, AgentRun::Swarm};

inline void PrintTo(AgentRun run, std::ostream* out) {
  *out << (run == AgentRun::OwnProcess ? "OwnProcess" : "Swarm");
}

// One simulated PC, "PC", of a fleet of its own in a temporary folder, for the tests that run the
// real agent: made by dwsim, with the agent installed on the port below; powered off at the end.
template <class Base = ::testing::Test>
class AgentPcFixture : public Base {
 protected:
  static constexpr std::uint16_t kPort = 5960;

  AgentPcFixture() {
    const auto pid = static_cast<unsigned>(::getpid());
    address_ =
        "127.201." + std::to_string(pid / 250 % 250 + 1) + "." + std::to_string(pid % 250 + 2);
  }
  void TearDown() override {
    swarm_.reset();
    runProgram({DW_DWSIM_PROGRAM, "power", fleet(), "PC", "off"});
  }

  // Creates the PC with these options of `dwsim create` and installs the agent.
  void createPc(const std::vector<std::string>& options) {
    std::vector<std::string> create{"create", fleet(), "PC", "--ip", address_};
    create.insert(create.end(), options.begin(), options.end());
    dwsim(create);
    dwsim({"install", fleet(), "PC", DW_AGENT_PROGRAM, "--port", std::to_string(kPort)});
  }
  // Powers the PC on with its agent running as run says.
  void powerOn(AgentRun run) {
    if (run == AgentRun::OwnProcess) {
      dwsim({"power", fleet(), "PC", "on"});
    } else {
      swarm_ = std::make_unique<swarm::Swarm>(1, 1, swarm::FleetPcs::of(fleet()).maker());
    }
  }
  // Runs dwsim with these arguments; its output, and a failure when it fails.
  std::string dwsim(std::vector<std::string> args) {
    args.insert(args.begin(), DW_DWSIM_PROGRAM);
    const auto ran = runProgram(args);
    EXPECT_EQ(ran.code, 0) << args[1] << ": " << ran.output;
    return ran.output;
  }
  [[nodiscard]] std::string fleet() const { return folder_.path().string(); }
  [[nodiscard]] std::filesystem::path root() const { return folder_.path() / "PC"; }

  // A client that has had the agent's greeting. The service counts as running before its agent
  // listens, so connecting is tried again until it works (bounded).
  std::unique_ptr<RawClient> greeted() {
    std::unique_ptr<RawClient> client;
    EXPECT_TRUE(eventually([&] {
      client = std::make_unique<RawClient>();
      return client->connectWithin(address_, kPort, std::chrono::seconds(5));
    })) << "the agent never took the connection";
    EXPECT_EQ(client->lines(3),
              (std::vector<std::string>{"Tollerwick Dozewell Service",
                                        "Version: " + std::string(kVersion), ""}));
    return client;
  }

  // The version the build gives the agent.
  static constexpr std::string_view kVersion = "5.3.2.0";

  TempDir folder_{"fleet"};
  std::string address_;
  std::unique_ptr<swarm::Swarm> swarm_;
};

}  // namespace dw::testing
