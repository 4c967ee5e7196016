/*
 * Exercises the simulated service manager end to end. Services are created through a manager
 * opened on the fixture's machine and started by powering that machine on. The tests then drive
 * the test service program over TCP, using the port it writes to its log. They cover a stop
 * refused while a client holds the service busy, and ending the program by signal when it runs
 * outside the manager. They also cover power on and off, the manager's error codes, and which
 * machine names open a remote manager. The tests lean on the fixture's machine_, fleet_ and
 * folder_ and on its serviceLog and waitForExit helpers.
 */
#include <signal.h>

#include <asio.hpp>
#include <chrono>
#include <fstream>
#include <thread>

#include "SimFleetFixture.h"
#include "sim/MachineRuntime.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"

namespace dw::sim {
namespace {

// The arguments are appended to the command line as given, so they must bring their own leading
// space: " --with-child" gives "C:\WINDOWS\TestSvc.exe --with-child". The start type defaults to
// Automatic, which is the type that powering on starts.
ServiceConfig testService(const std::string& name, const std::string& arguments = "",
                          ServiceStartType start = ServiceStartType::Automatic) {
  ServiceConfig c;
  c.name = name;
  c.displayName = name + " display";
  c.commandLine = "C:\\WINDOWS\\TestSvc.exe" + arguments;
  c.startType = start;
  return c;
}

class SimServices : public SimFleetTest {
 protected:
  // The empty machine name stands for the fixture's own machine; a failed open is recorded as a
  // test failure through the EXPECT.
  std::unique_ptr<ServiceManager> manager() {
    auto opened = makeSimServiceControl(*machine_)->open("", ServiceManagerAccess::All);
    EXPECT_TRUE(opened);
    return std::move(opened).value();
  }

  // Takes the number after the first "port " in a log, e.g. "port 40123\n" gives 40123, since
  // std::stoi stops at the newline. A log with no port line yet gives 0, which the polling loops
  // read as "not listening yet".
  static std::uint16_t portFromLog(const std::string& log) {
    const auto at = log.find("port ");
    return at == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(log.substr(at + 5)));
  }
};

// A connected client makes the service refuse a stop; once the client says "bye" and hears "ok",
// the same stop succeeds and the process ends.
TEST_F(SimServices, RefusesToStopWhileTheServiceSaysSo) {
  auto scm = manager();
  ASSERT_TRUE(scm->createService(testService("Busy")));
  EXPECT_TRUE(PowerManager(*machine_).powerOn().empty());
  // powerOn returns the services that failed to start, so an empty list means every automatic
  // service started.
  ASSERT_EQ(scm->queryState("Busy").value(), ServiceState::Running);

  asio::io_context io;
  asio::ip::tcp::socket client(io);
  const auto ip = machine_->config().value().ip;
  client.connect({asio::ip::make_address(ip), portFromLog(serviceLog("busy"))});
  asio::streambuf reply;
  // Waiting for this line means the service has already set itself to refuse stops, so the stop
  // below meets the refusal instead of racing it.
  asio::read_until(client, reply, '\n');  // "busy": the service now refuses

  // The lowercase name still finds "Busy", because service names match without regard to case.
  auto refused = scm->stopService("busy");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, errc::ServiceCannotAcceptControl);
  EXPECT_EQ(scm->queryState("Busy").value(), ServiceState::Running);

  asio::write(client, asio::buffer(std::string("bye\n")));
  // Reading "ok" means the service accepts stops again before the second request is sent.
  asio::read_until(client, reply, "ok\n");
  // The pid is taken before the stop so the test can wait for that very process to end.
  const pid_t pid = MachineRuntime(machine_->root()).services().find("Busy")->pid;
  auto stopped = scm->stopService("Busy");
  ASSERT_TRUE(stopped) << stopped.error().message;
  // stopService answers as soon as the request is delivered, with the state StopPending; Stopped
  // is checked only after the process has exited.
  EXPECT_EQ(stopped.value(), ServiceState::StopPending);
  EXPECT_TRUE(waitForExit(pid, 10000));
  EXPECT_EQ(scm->queryState("Busy").value(), ServiceState::Stopped);
  // The handler's "stop" must be followed by the "stopped" that the program prints once its run
  // returns.
  EXPECT_NE(serviceLog("busy").find("stop\nstopped\n"), std::string::npos);
}

// Run by hand, without the service manager, the program is ended from its terminal; a client
// that would make it refuse a stop must not keep it running.
TEST_F(SimServices, RunByHandStopsOnInterruptOrTermination) {
  PowerManager(*machine_).powerOn();
  const auto image = machine_->windowsDirectory().value() / "TestSvc.exe";
  // Each signal gets its own run and its own log, named after the signal's number.
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const auto output = folder_.path() / ("by-hand-" + std::to_string(signal) + ".log");
    // The environment gives the machine's root and an empty service name, and the program's output
    // goes to the per-signal log.
    const Spawned spawned =
        spawnDetached({image,
                       {image.string()},
                       {{"DOZEWELL_MACHINE", machine_->root().string()}, {"DOZEWELL_SERVICE", ""}},
                       output});
    ASSERT_EQ(spawned.error, 0);
    // Rereads the whole log on each call, because the program keeps appending to it.
    const auto text = [&] {
      std::ifstream in(output);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Polls at most 600 times at 50 ms, about 30 seconds, until a port line appears.
    for (int i = 0; i < 600 && portFromLog(text()) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(portFromLog(text()), 0) << text();

    asio::io_context io;
    asio::ip::tcp::socket client(io);
    client.connect({asio::ip::make_address(machine_->config().value().ip), portFromLog(text())});
    asio::streambuf reply;
    asio::read_until(client, reply, '\n');  // "busy": a stop would now be refused
    // The signal arrives while the client still holds the program busy, so the test shows that a
    // signal ends it despite the refusal.
    ASSERT_EQ(::kill(spawned.pid, signal), 0);
    EXPECT_TRUE(waitForExit(spawned.pid, 30000));
    // Even when ended by signal, the log must show the same stop sequence that a stop from the
    // manager produces.
    EXPECT_NE(text().find("stop\nstopped\n"), std::string::npos) << text();
  }
}

// Four services are set up: Auto with a child process, Manual on demand, Broken created and then
// deleted, and Missing pointing at an image that does not exist. Powering on must start only Auto
// and report only Missing.
TEST_F(SimServices, PowerOnStartsAutomaticServicesAndPowerOffLeavesNoProcess) {
  auto scm = manager();
  ASSERT_TRUE(scm->createService(testService("Auto", " --with-child")));
  ASSERT_TRUE(scm->createService(testService("Manual", "", ServiceStartType::Demand)));
  ASSERT_TRUE(scm->createService(testService("Broken", "")));
  ASSERT_TRUE(scm->deleteService("Broken"));  // stopped: gone at once
  ServiceConfig missing = testService("Missing");
  missing.commandLine = "C:\\WINDOWS\\NoSuch.exe";
  ASSERT_TRUE(scm->createService(missing));

  PowerManager power(*machine_);
  const auto failures = power.powerOn();
  // There is exactly one failure, because Broken no longer exists and Manual is on demand, so
  // powering on does not try to start either.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].service, "Missing");
  EXPECT_EQ(failures[0].error.code, errc::FileNotFound) << failures[0].error.message;
  EXPECT_EQ(scm->queryState("Auto").value(), ServiceState::Running);
  EXPECT_EQ(scm->queryState("Manual").value(), ServiceState::Stopped);
  EXPECT_EQ(scm->queryState("Broken").error().code, errc::ServiceDoesNotExist);

  const MachineRuntime runtime(machine_->root());
  // The child is started by the service's run; wait until its log names it.
  std::vector<MachineProcess> processes;
  // Each pass waits 10 ms on the service's process, a sleep that also ends early if it exits. At
  // most 500 passes run, until two processes are listed: the service and its child.
  for (int i = 0; i < 500 && processes.size() < 2; ++i) {
    waitForExit(runtime.services().find("Auto")->pid, 10);
    processes = runtime.processes().list();
  }
  ASSERT_EQ(processes.size(), 2u);

  power.shutdown();
  EXPECT_EQ(power.state(), PowerState::Off);
  for (const auto& p : processes) {
    // An empty start time is taken as the process being gone, so both the service and its child
    // must have ended.
    EXPECT_FALSE(processStartTime(p.pid)) << p.image;
  }
  EXPECT_TRUE(runtime.processes().list().empty());
  // Shutting down leaves the automatic service Stopped, not removed.
  EXPECT_EQ(scm->queryState("Auto").value(), ServiceState::Stopped);
}

TEST_F(SimServices, ManagerErrors) {
  auto scm = manager();
  ASSERT_TRUE(scm->createService(testService("One")));
  ServiceConfig disabled = testService("Off", "", ServiceStartType::Disabled);
  ASSERT_TRUE(scm->createService(disabled));
  // Services can be created while the machine is off, but starting one cannot.
  EXPECT_EQ(scm->startService("One").error().code, errc::NotReady);  // the machine is off
  PowerManager(*machine_).powerOn();
  // Idle is on demand and created after power on, so it stays stopped for the "stop stopped" case.
  ASSERT_TRUE(scm->createService(testService("Idle", "", ServiceStartType::Demand)));

  struct Case {
    const char* name;
    std::function<Result<void>()> call;
    std::uint32_t code;
  };
  // Reduces a Result of any value type to Result<void> carrying only its error, so every case fits
  // one call type.
  auto asVoid = [](auto r) -> Result<void> { return r ? Result<void>() : r.error(); };
  // The cases run in order and build on each other. "delete running" only marks One for deletion,
  // so "delete again" and "create while deleted" then see ServiceMarkedForDelete. "ONE" collides
  // with One and "one" finds it running, because names match ignoring case. A backslash makes a
  // name invalid.
  const Case cases[] = {
      {"create taken name", [&] { return scm->createService(testService("ONE")); },
       errc::ServiceExists},
      {"start unknown", [&] { return scm->startService("Nope"); }, errc::ServiceDoesNotExist},
      {"start running", [&] { return scm->startService("one"); }, errc::ServiceAlreadyRunning},
      {"start disabled", [&] { return scm->startService("Off"); }, errc::ServiceDisabled},
      {"stop stopped", [&] { return asVoid(scm->stopService("Idle")); }, errc::ServiceNotActive},
      {"delete running", [&] { return scm->deleteService("One"); }, errc::Success},
      {"delete again", [&] { return scm->deleteService("One"); }, errc::ServiceMarkedForDelete},
      {"create while deleted", [&] { return scm->createService(testService("One")); },
       errc::ServiceMarkedForDelete},
      {"query unknown", [&] { return asVoid(scm->queryState("Nope")); }, errc::ServiceDoesNotExist},
      {"bad name", [&] { return scm->createService(testService("a\\b")); }, errc::InvalidName},
  };
  for (const auto& [name, call, code] : cases) {
    SCOPED_TRACE(name);
    const auto result = call();
    // Success stands in for an ok result, so a single comparison covers cases expected to pass and
    // to fail.
    EXPECT_EQ(result ? errc::Success : result.error().code, code);
  }
  // A deleted service goes once it has stopped.
  const pid_t pid = MachineRuntime(machine_->root()).services().find("One")->pid;
  // Stopping One completes its pending deletion: once the process exits, One is unknown and its
  // name can be created again.
  ASSERT_TRUE(scm->stopService("One"));
  EXPECT_TRUE(waitForExit(pid, 10000));
  EXPECT_EQ(scm->queryState("One").error().code, errc::ServiceDoesNotExist);
  EXPECT_TRUE(scm->createService(testService("One")));
}

// A second machine, PC02, is added to the fleet; a manager on it opens only while it is powered
// on.
TEST_F(SimServices, RemoteManagerOnlyOfMachinesThatAreOn) {
  MachineConfig other;
  other.name = "PC02";
  ASSERT_TRUE(fleet_->addMachine(other));
  auto control = makeSimServiceControl(*machine_);
  struct Case {
    const char* name;
    bool opens;
  };
  // PC02 is still off here, so opening a manager on it fails.
  EXPECT_FALSE(control->open("\\\\PC02", ServiceManagerAccess::All));
  PowerManager(fleet_->findByName("PC02").value()).powerOn();
  // These forms open: the UNC form, the bare name in any case, a dotted address, and the empty
  // name for the local machine. An unknown machine fails with RpcServerUnavailable.
  const Case cases[] = {
      {"\\\\PC02", true}, {"pc02", true}, {"127.0.1.3", true}, {"\\\\PC99", false}, {"", true}};
  for (const auto& [name, opens] : cases) {
    SCOPED_TRACE(name);
    auto opened = control->open(name, ServiceManagerAccess::Connect);
    EXPECT_EQ(opened.ok(), opens);
    if (!opens) {
      EXPECT_EQ(opened.error().code, errc::RpcServerUnavailable);
    }
  }
  // PC02 is powered off again before the test ends.
  PowerManager(fleet_->findByName("PC02").value()).shutdown();
}

}  // namespace
}  // namespace dw::sim
