#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"

namespace dw::test {

// A fresh simulated machine "PC01" (Windows XP) with users alice (may write power schemes) and
// bob (may not), nobody logged on.
class SimMachineTest : public ::testing::Test {
 protected:
  SimMachineTest() {
    sim::MachineConfig config;
    config.name = "PC01";
    config.ip = "127.0.1.2";
    config.users = {{"alice", "", true, ""}, {"bob", "", false, ""}};
    auto created = sim::Machine::create(dir_.path() / "PC01", config);
    EXPECT_TRUE(created.ok()) << (created.ok() ? "" : created.error().message);
    host_ = std::make_unique<sim::SimHost>(std::move(created).value());
    const auto users = machine().config().value().users;
    aliceSid_ = users.at(0).sid;
    bobSid_ = users.at(1).sid;
  }

  const sim::Machine& machine() const { return host_->machine(); }
  sim::SimHost& host() { return *host_; }
  // A second, independent view of the same machine, as another program would have.
  std::unique_ptr<sim::SimHost> otherProgram() const {
    return std::make_unique<sim::SimHost>(sim::Machine::open(machine().root()).value());
  }

  TempDir dir_;
  std::unique_ptr<sim::SimHost> host_;
  std::string aliceSid_;
  std::string bobSid_;
};

}  // namespace dw::test
