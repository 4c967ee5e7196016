/*
 * Drives the power life of a simulated machine in a fleet. It covers suspend and wake by magic
 * packet over loopback, broadcasts handed to the fleet's WakeReceiver and kept to the sender's
 * /24, and power-on of a machine that is off. It also covers a suspend asked from inside the
 * machine, the hardware and privilege checks on sleep and shutdown, and thread execution states.
 * Each receiving test runs an asio io_context with a WakeReceiver on port 0 and a side thread that
 * handles exactly one event; the receiver's report line comes back through a promise the test
 * waits on. A test service named Watcher, created in SetUp, logs its port and the power events it
 * sees.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <cerrno>
#include <functional>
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

// Whether a TCP connection to the address is made within the time; a connection attempt that
// nobody answers is given up then.
bool connects(const std::string& address, std::uint16_t port, std::chrono::milliseconds within) {
  // Non-blocking, so connect returns EINPROGRESS at once and poll bounds the wait by the given
  // time rather than the system's own connect timeout.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
  // On loopback a connect may complete at once. Otherwise only EINPROGRESS leads to a wait; any
  // other error is final.
  bool made = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  if (!made && errno == EINPROGRESS) {
    pollfd wait{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // poll returning 1 only says the socket became writable, and SO_ERROR then tells a completed
    // connect (0) from a refused one. A timeout makes poll return 0, so the result is false.
    made = ::poll(&wait, 1, static_cast<int>(within.count())) == 1 &&
           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  ::close(fd);
  return made;
}

class SimPower : public SimFleetTest {
 protected:
  // Watcher is created before any test powers the machine on. Tests then find it by name for its
  // pid and state, and power-on leaves it Running.
  void SetUp() override {
    SimFleetTest::SetUp();
    ServiceConfig service;
    service.name = "Watcher";
    service.commandLine = "C:\\WINDOWS\\TestSvc.exe";
    ASSERT_TRUE(MachineRuntime(machine_->root()).services().create(service));
  }

  // The port the test service listens on (it says so first).
  std::uint16_t watcherPort() const {
    // The service logs "port N". The number is parsed from just after the five characters of "port
    // ", and 0 means no such line yet, which callers assert against.
    const std::string log = serviceLog("watcher");
    const auto at = log.find("port ");
    return at == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(log.substr(at + 5)));
  }

  // This process may ask for sleep and shutdown, as the machine's programs do once they have
  // enabled the privilege.
  void enableShutdownPrivilege() {
    // Enables the privilege for this process's identity on the machine. setSuspendState and
    // shutdown are refused without it, as a later test checks.
    ASSERT_TRUE(makeSimIdentity(*machine_)->enablePrivilege("SeShutdownPrivilege"));
  }
};

TEST_F(SimPower, WakePacketOverLoopbackWakesASuspendedMachine) {
  PowerManager power(*machine_);
  ASSERT_TRUE(power.powerOn().empty());
  const MachineRuntime runtime(machine_->root());
  const pid_t pid = runtime.services().find("Watcher")->pid;
  auto network = makeSimNetwork(*machine_);
  const std::string ip = machine_->config().value().ip;
  // A zero wait still gets an answer while the machine is on; the same call times out once it
  // sleeps.
  ASSERT_TRUE(network->icmpEcho(ip, std::chrono::milliseconds(0)));
  const std::uint16_t port = watcherPort();
  ASSERT_NE(port, 0);

  ASSERT_TRUE(power.suspend(false));
  EXPECT_EQ(power.state(), PowerState::Suspended);
  // 'T' is the stopped process state: the suspend froze the service's process.
  EXPECT_EQ(processState(pid), 'T');
  EXPECT_EQ(network->icmpEcho(ip, std::chrono::milliseconds(0)).error().code, errc::TimedOut);
  EXPECT_FALSE(network->resolveMac(ip));
  EXPECT_NE(serviceLog("watcher").find("power 4\n"), std::string::npos);
  // The frozen program's socket is still there, but the sleeping machine answers nobody.
  EXPECT_FALSE(connects(ip, port, std::chrono::milliseconds(1500)));

  asio::io_context io;
  std::promise<std::string> woken;
  // Port 0 lets the system choose a free port. receiver.port() reports the one bound, and the
  // packet is sent there.
  WakeReceiver receiver(io, *fleet_, 0, [&](const std::string& line) { woken.set_value(line); });
  // run_one handles exactly one event, the received packet, so the thread ends and join returns.
  std::thread loop([&] { io.run_one(); });
  asio::ip::udp::socket sender(io, asio::ip::udp::v4());
  sender.send_to(asio::buffer(makeMagicPacket(machine_->config().value().mac)),
                 {asio::ip::address_v4::loopback(), receiver.port()});
  // get blocks until the receiver's callback has fulfilled the promise with its report line.
  EXPECT_EQ(woken.get_future().get(), "PC01 woken");
  loop.join();

  EXPECT_EQ(power.state(), PowerState::On);
  EXPECT_NE(processState(pid), 'T');
  // The three power reports must appear consecutively and in this order after the wake.
  EXPECT_NE(serviceLog("watcher").find("power 4\npower 18\npower 7\n"), std::string::npos);
  EXPECT_TRUE(network->icmpEcho(ip, std::chrono::milliseconds(0)));
  // The same socket accepts again after the wake. connects returns as soon as the connection is
  // made, so 30 s is only an upper bound.
  EXPECT_TRUE(connects(ip, port, std::chrono::seconds(30)));
}

TEST_F(SimPower, BroadcastFromTheMachineReachesTheFleetReceiver) {
  asio::io_context io;
  std::promise<std::string> heard;
  WakeReceiver receiver(io, *fleet_, 0, [&](const std::string& line) { heard.set_value(line); });
  // Constructing a WakeReceiver registers its port with the fleet.
  ASSERT_EQ(fleetReceiver(*fleet_)->port, receiver.port());
  std::thread loop([&] { io.run_one(); });
  auto network = makeSimNetwork(*machine_);
  const MacAddress unknown{2, 0, 0, 0, 0, 9};
  // Off the loopback network nothing is sent; broadcasts go to the receiver instead.
  EXPECT_EQ(network->sendUdp("10.0.0.7", 7, {1}, false).error().code, errc::HostUnreachable);
  EXPECT_EQ(network->sendUdp("255.255.255.255", 32767, {1}, false).error().code,
            errc::AccessDenied);
  ASSERT_TRUE(network->sendUdp("255.255.255.255", 32767, makeMagicPacket(unknown), true));
  // The MAC matches no fleet machine, so the receiver reports that instead of waking anything; the
  // address prints with dashes.
  EXPECT_EQ(heard.get_future().get(), "wake packet for 02-00-00-00-00-09: no machine of the fleet");
  loop.join();
}

// A broadcast reaches the machines of the sender's /24 only: a machine on another segment hears
// nothing of it, one on the same segment is woken.
TEST_F(SimPower, BroadcastsStayOnTheSendersSegment) {
  const std::string ip = machine_->config().value().ip;
  const std::string segment = ip.substr(0, ip.rfind('.') + 1);
  // Chooses 127.0.2. unless the machine is already on it, then 127.0.3., so FAR is surely on
  // another segment.
  const auto other = segment == "127.0.2." ? "127.0.3.10" : "127.0.2.10";
  const struct {
    std::string name;
    std::string address;
    // Only a prefix of the report is compared, since the FAR line continues with details this test
    // does not fix.
    const char* heard;
  } senders[] = {
      {"FAR", other, "wake packet for PC01 from "},
      {"NEAR", segment + "200", "PC01 powered on"},
  };
  for (const auto& [name, address, heard] : senders) {
    SCOPED_TRACE(name);
    MachineConfig config;
    config.name = name;
    config.ip = address;
    // Each sender joins the fleet as a machine of its own, so the network made from it sends from
    // its address.
    auto sender = fleet_->addMachine(config);
    ASSERT_TRUE(sender) << sender.error().message;
    asio::io_context io;
    std::promise<std::string> line;
    WakeReceiver receiver(io, *fleet_, 0, [&](const std::string& text) { line.set_value(text); });
    std::thread loop([&] { io.run_one(); });
    auto network = makeSimNetwork(sender.value());
    ASSERT_TRUE(network->sendUdp("255.255.255.255", 32767,
                                 makeMagicPacket(machine_->config().value().mac), true));
    // FAR: the receiver reports the packet for PC01 but nothing wakes it. NEAR: PC01 is powered
    // on.
    EXPECT_EQ(line.get_future().get().substr(0, std::string(heard).size()), heard);
    loop.join();
  }
}

TEST_F(SimPower, WakePacketPowersOnAMachineThatIsOff) {
  asio::io_context io;
  std::promise<std::string> heard;
  WakeReceiver receiver(io, *fleet_, 0, [&](const std::string& line) { heard.set_value(line); });
  std::thread loop([&] { io.run_one(); });
  auto network = makeSimNetwork(*machine_);
  ASSERT_TRUE(
      network->sendUdp("192.168.4.255", 7, makeMagicPacket(machine_->config().value().mac), false));
  // There is no powerOn in this test: the machine starts off, and the packet alone brings it up.
  EXPECT_EQ(heard.get_future().get(), "PC01 powered on");
  loop.join();
  // Power-on also started the Watcher service created in SetUp.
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
  enableShutdownPrivilege();

  const pid_t self = ::getpid();
  // The waker is another process: this one is frozen whole. It wakes the machine as soon as it
  // is asleep; the power lock orders the wake after the freeze.
  const pid_t waker = ::fork();
  if (waker == 0) {
    // Bounded: a machine that never sleeps ends the waker instead of leaving it behind.
    for (int polls = 0; polls < 30000 && PowerManager(*machine_).state() == PowerState::On;
         ++polls) {
      ::usleep(1000);
    }
    ::_exit(PowerManager(*machine_).wake() ? 0 : 1);
  }
  ASSERT_GT(waker, 0);
  // Blocks while the machine sleeps and returns once the waker has woken it.
  const auto slept = control->setSuspendState(false, true, false);
  // On failure the waker would keep polling for up to 30 s. Killing it lets waitpid return at
  // once.
  if (!slept) {
    ::kill(waker, SIGKILL);
  }
  int status = 0;
  // The child is reaped before the assertions that may end the test, so it is never left behind.
  ASSERT_EQ(::waitpid(waker, &status, 0), waker);
  ASSERT_TRUE(slept) << errorText(slept.error());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(power.state(), PowerState::On);
  // This process was frozen with the machine and runs again after the wake.
  EXPECT_NE(processState(self), 'T');
  // Undoes the add above, taking the test process off the machine's process list.
  runtime.processes().remove(self);
}

TEST_F(SimPower, SleepNeedsTheHardwareForIt) {
  // With every sleep state and the hibernation file gone, neither suspend nor hibernate is
  // possible.
  ASSERT_TRUE(machine_->updateConfig([](MachineConfig& c) {
    c.power.systemS1 = c.power.systemS2 = c.power.systemS3 = false;
    c.power.hiberFilePresent = false;
  }));
  PowerManager(*machine_).powerOn();
  auto control = makeSimPowerControl(*machine_);
  enableShutdownPrivilege();
  // The privilege is enabled, so NotSupported comes from the missing hardware, not from the
  // privilege check.
  EXPECT_EQ(control->setSuspendState(false, true, false).error().code, errc::NotSupported);
  EXPECT_EQ(control->setSuspendState(true, true, false).error().code, errc::NotSupported);
  EXPECT_EQ(PowerManager(*machine_).state(), PowerState::On);
}

TEST_F(SimPower, SleepAndShutdownNeedTheShutdownPrivilegeEnabled) {
  ASSERT_TRUE(PowerManager(*machine_).powerOn().empty());
  auto control = makeSimPowerControl(*machine_);
  struct Request {
    const char* name;
    std::function<Result<void>()> ask;
  };
  const Request requests[] = {
      {"suspend", [&] { return control->setSuspendState(false, true, false); }},
      {"hibernate", [&] { return control->setSuspendState(true, true, false); }},
      {"shutdown", [&] { return control->shutdown({}); }},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.name);
    const auto refused = request.ask();
    // Every request fails with the same code and fixed message and leaves the machine on.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, errc::PrivilegeNotHeld);
    EXPECT_EQ(refused.error().message, "A required privilege is not held by the client.");
    EXPECT_EQ(PowerManager(*machine_).state(), PowerState::On);
  }
  // Held by the system account, it still has to be enabled, and then the shutdown goes ahead.
  enableShutdownPrivilege();
  ASSERT_TRUE(control->shutdown({}));
  // shutdown returns before the machine is off. 3000 polls of 10 ms wait at most about 30 s for
  // it.
  for (int i = 0; i < 3000 && PowerManager(*machine_).state() != PowerState::Off; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(PowerManager(*machine_).state(), PowerState::Off);
}

TEST_F(SimPower, SystemExecutionStateCombinesTheRequestsOfAllThreads) {
  auto control = makeSimPowerControl(*machine_);
  auto profile = SimHost(*machine_).powerProfile().systemExecutionState();
  ASSERT_TRUE(profile);
  // Nothing has asked to stay awake yet, so the combined state starts at 0.
  EXPECT_EQ(profile.value(), 0u);
  std::promise<void> asked;
  std::promise<void> done;
  // The worker keeps its request alive until done is set. The asked promise orders the main
  // thread's request after the worker's.
  std::thread worker([&] {
    EXPECT_TRUE(
        control->setThreadExecutionState(execution::Continuous | execution::SystemRequired));
    asked.set_value();
    done.get_future().wait();
  });
  asked.get_future().wait();
  ASSERT_TRUE(control->setThreadExecutionState(execution::Continuous | execution::DisplayRequired));
  // Another program of the machine sees both threads' requests.
  SimHost other(*machine_);
  // Continuous is not part of the combined value; only the required flags of the live requests are
  // ORed.
  EXPECT_EQ(other.powerProfile().systemExecutionState().valueOr(0),
            execution::SystemRequired | execution::DisplayRequired);
  done.set_value();
  worker.join();
  // The worker has ended, so its SystemRequired no longer counts.
  EXPECT_EQ(other.powerProfile().systemExecutionState().valueOr(0), execution::DisplayRequired);
  // Continuous alone clears this thread's request.
  ASSERT_TRUE(control->setThreadExecutionState(execution::Continuous));
  EXPECT_EQ(other.powerProfile().systemExecutionState().valueOr(0), 0u);
}

TEST_F(SimPower, ExecutionStateLastsAsLongAsItsThread) {
  auto control = makeSimPowerControl(*machine_);
  const ExecutionRequests requests{MachineRuntime(machine_->root())};
  constexpr std::uint32_t awake =
      execution::Continuous | execution::SystemRequired | execution::DisplayRequired;
  std::thread worker([&] {
    // The call returns the thread's previous state. A thread that never asked reports Continuous.
    EXPECT_EQ(control->setThreadExecutionState(awake).value(), execution::Continuous);
    EXPECT_EQ(requests.combined(), execution::SystemRequired | execution::DisplayRequired);
    EXPECT_EQ(control->setThreadExecutionState(execution::Continuous).value(), awake);
    EXPECT_EQ(requests.combined(), 0u);
    // This request is still set when the thread ends, and the check after join shows it is dropped
    // with the thread.
    EXPECT_TRUE(control->setThreadExecutionState(awake));
  });
  worker.join();
  EXPECT_EQ(requests.combined(), 0u);
  EXPECT_EQ(control->setThreadExecutionState(0x100).error().code, errc::InvalidParameter);
}

}  // namespace
}  // namespace dw::sim
