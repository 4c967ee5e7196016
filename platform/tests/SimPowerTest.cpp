#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <future>
#include <thread>

#include "SimFleetFixture.h"
#include "platform/Power.h"
#include "sim/ExecutionState.h"
#include "sim/MachineRuntime.h"
#include "sim/MagicPacket.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"
#include "sim/WakeReceiver.h"

namespace dw::sim {
namespace {

class SimPower : public SimFleetTest {
 protected:
  void SetUp() override {
    SimFleetTest::SetUp();
    ServiceConfig service;
    service.name = "Watcher";
    service.commandLine = "C:\\WINDOWS\\TestSvc.exe";
    ASSERT_TRUE(MachineRuntime(machine_->root()).services().create(service));
  }
};

TEST_F(SimPower, WakePacketOverLoopbackWakesASuspendedMachine) {
  PowerManager power(*machine_);
  ASSERT_TRUE(power.powerOn().empty());
  const MachineRuntime runtime(machine_->root());
  const pid_t pid = runtime.services().find("Watcher")->pid;
  auto network = makeSimNetwork(*machine_);
  const std::string ip = machine_->config().value().ip;
  ASSERT_TRUE(network->icmpEcho(ip, std::chrono::milliseconds(0)));

  ASSERT_TRUE(power.suspend(false));
  EXPECT_EQ(power.state(), PowerState::Suspended);
  EXPECT_EQ(processState(pid), 'T');
  EXPECT_EQ(network->icmpEcho(ip, std::chrono::milliseconds(0)).error().code, errc::TimedOut);
  EXPECT_FALSE(network->resolveMac(ip));
  EXPECT_NE(serviceLog("watcher").find("power 4\n"), std::string::npos);

  asio::io_context io;
  std::promise<std::string> woken;
  WakeReceiver receiver(io, *fleet_, 0, [&](const std::string& line) { woken.set_value(line); });
  std::thread loop([&] { io.run_one(); });
  asio::ip::udp::socket sender(io, asio::ip::udp::v4());
  sender.send_to(asio::buffer(makeMagicPacket(machine_->config().value().mac)),
                 {asio::ip::address_v4::loopback(), receiver.port()});
  EXPECT_EQ(woken.get_future().get(), "PC01 woken");
  loop.join();

  EXPECT_EQ(power.state(), PowerState::On);
  EXPECT_NE(processState(pid), 'T');
  EXPECT_NE(serviceLog("watcher").find("power 4\npower 18\npower 7\n"), std::string::npos);
  EXPECT_TRUE(network->icmpEcho(ip, std::chrono::milliseconds(0)));
}

TEST_F(SimPower, BroadcastFromTheMachineReachesTheFleetReceiver) {
  asio::io_context io;
  std::promise<std::string> heard;
  WakeReceiver receiver(io, *fleet_, 0, [&](const std::string& line) { heard.set_value(line); });
  ASSERT_EQ(fleetReceiver(*fleet_)->port, receiver.port());
  std::thread loop([&] { io.run_one(); });
  auto network = makeSimNetwork(*machine_);
  const MacAddress unknown{2, 0, 0, 0, 0, 9};
  // Off the loopback network nothing is sent; broadcasts go to the receiver instead.
  EXPECT_EQ(network->sendUdp("10.0.0.7", 7, {1}, false).error().code, errc::HostUnreachable);
  EXPECT_EQ(network->sendUdp("255.255.255.255", 32767, {1}, false).error().code,
            errc::AccessDenied);
  ASSERT_TRUE(network->sendUdp("255.255.255.255", 32767, makeMagicPacket(unknown), true));
  EXPECT_EQ(heard.get_future().get(), "wake packet for 02-00-00-00-00-09: no machine of the fleet");
  loop.join();
}

TEST_F(SimPower, WakePacketPowersOnAMachineThatIsOff) {
  asio::io_context io;
  std::promise<std::string> heard;
  WakeReceiver receiver(io, *fleet_, 0, [&](const std::string& line) { heard.set_value(line); });
  std::thread loop([&] { io.run_one(); });
  auto network = makeSimNetwork(*machine_);
  ASSERT_TRUE(
      network->sendUdp("192.168.4.255", 7, makeMagicPacket(machine_->config().value().mac), false));
  EXPECT_EQ(heard.get_future().get(), "PC01 powered on");
  loop.join();
  EXPECT_EQ(MachineRuntime(machine_->root()).services().find("Watcher")->state,
            ServiceState::Running);
}

TEST_F(SimPower, SuspendFromAProcessOfTheMachineReturnsAfterTheWake) {
  PowerManager power(*machine_);
  ASSERT_TRUE(power.powerOn().empty());
  const MachineRuntime runtime(machine_->root());
  // The test itself joins the machine, as its programs do, and asks for the suspend.
  runtime.processes().add(
      {::getpid(), processStartTime(::getpid()).value(), "C:\\test.exe", "", ""});
  auto control = makeSimPowerControl(*machine_);

  const pid_t self = ::getpid();
  // The waker is another process: this one is frozen whole. It wakes the machine as soon as it
  // is asleep; the power lock orders the wake after the freeze.
  const pid_t waker = ::fork();
  if (waker == 0) {
    while (PowerManager(*machine_).state() == PowerState::On)
      ::usleep(1000);
    PowerManager(*machine_).wake();
    ::_exit(0);
  }
  ASSERT_GT(waker, 0);
  ASSERT_TRUE(control->setSuspendState(false, true, false));
  int status = 0;
  ASSERT_EQ(::waitpid(waker, &status, 0), waker);
  EXPECT_EQ(power.state(), PowerState::On);
  EXPECT_NE(processState(self), 'T');
  runtime.processes().remove(self);
}

TEST_F(SimPower, SleepNeedsTheHardwareForIt) {
  ASSERT_TRUE(machine_->updateConfig([](MachineConfig& c) {
    c.power.systemS1 = c.power.systemS2 = c.power.systemS3 = false;
    c.power.hiberFilePresent = false;
  }));
  PowerManager(*machine_).powerOn();
  auto control = makeSimPowerControl(*machine_);
  EXPECT_EQ(control->setSuspendState(false, true, false).error().code, errc::NotSupported);
  EXPECT_EQ(control->setSuspendState(true, true, false).error().code, errc::NotSupported);
  EXPECT_EQ(PowerManager(*machine_).state(), PowerState::On);
}

TEST_F(SimPower, ExecutionStateLastsAsLongAsItsThread) {
  auto control = makeSimPowerControl(*machine_);
  const ExecutionRequests requests{MachineRuntime(machine_->root())};
  constexpr std::uint32_t awake =
      execution::Continuous | execution::SystemRequired | execution::DisplayRequired;
  std::thread worker([&] {
    EXPECT_EQ(control->setThreadExecutionState(awake).value(), execution::Continuous);
    EXPECT_EQ(requests.combined(), execution::SystemRequired | execution::DisplayRequired);
    EXPECT_EQ(control->setThreadExecutionState(execution::Continuous).value(), awake);
    EXPECT_EQ(requests.combined(), 0u);
    EXPECT_TRUE(control->setThreadExecutionState(awake));
  });
  worker.join();
  EXPECT_EQ(requests.combined(), 0u);
  EXPECT_EQ(control->setThreadExecutionState(0x100).error().code, errc::InvalidParameter);
}

}  // namespace
}  // namespace dw::sim
