// Areas of the simulated host that are not built yet. Each answers CallNotImplemented, as a system
// without the function would; an area's implementation replaces its class and factory here.
#include "sim/SimHost.h"

namespace dw::sim {

namespace {

// Every pending call returns the same CallNotImplemented error, built fresh each time.
SysError pending() {
  return sysError(errc::CallNotImplemented);
}

// Each power call fails with CallNotImplemented and changes no state.
class PendingPowerControl : public PowerControl {
 public:
  Result<void> setSuspendState(bool, bool, bool) override { return pending(); }
  Result<void> shutdown(const ShutdownRequest&) override { return pending(); }
  Result<std::uint32_t> setThreadExecutionState(std::uint32_t) override { return pending(); }
};

// Starting any program fails, so no Process is ever created.
class PendingProcessLauncher : public ProcessLauncher {
 public:
  Result<std::unique_ptr<Process>> start(const ProcessStart&) override { return pending(); }
};

// Opening the service manager fails for any machine name and access level, so callers never get a
// ServiceManager.
class PendingServiceControl : public ServiceControl {
 public:
  Result<std::unique_ptr<ServiceManager>> open(std::string_view, ServiceManagerAccess) override {
    return pending();
  }
};

// run fails at once without calling the handler. Status reports and the stop-and-pause setting are
// accepted and discarded, so callers can report without checking for errors.
class PendingServiceFramework : public ServiceFramework {
 public:
  Result<void> run(std::string_view, ServiceHandler&) override { return pending(); }
  void setAcceptStopAndPause(bool) override {}
  void reportStatus(ServiceState, std::uint32_t) override {}
};

// Calls that return plain values give empty strings and lists rather than errors, so callers see a
// machine with no name, addresses or adapters. Every call that returns a Result fails with
// CallNotImplemented.
class PendingNetwork : public Network {
 public:
  std::string computerName() override { return {}; }
  std::string dnsHostName() override { return {}; }
  std::vector<std::string> localAddresses() override { return {}; }
  Result<std::vector<std::string>> resolveName(std::string_view) override { return pending(); }
  Result<std::string> reverseLookup(std::string_view) override { return pending(); }
  Result<std::string> icmpEcho(std::string_view, std::chrono::milliseconds) override {
    return pending();
  }
  Result<MacAddress> resolveMac(std::string_view) override { return pending(); }
  std::vector<MacAddress> localMacAddresses() override { return {}; }
  Result<std::string> netbiosResolve(std::string_view) override { return pending(); }
  Result<MacAddress> netbiosAdapterMac(std::string_view) override { return pending(); }
  Result<std::vector<NetResource>> enumerateNetwork(std::string_view) override { return pending(); }
  Result<ServerInfo> serverInfo(std::string_view) override { return pending(); }
  Result<std::vector<ShareInfo>> shares(std::string_view, bool) override { return pending(); }
  Result<void> sendUdp(std::string_view, std::uint16_t, const std::vector<std::uint8_t>&,
                       bool) override {
    return pending();
  }
};

}  // namespace
// Each factory ignores the machine and returns a new pending object owned by the caller.
std::unique_ptr<PowerControl> makeSimPowerControl(const Machine&) {
  return std::make_unique<PendingPowerControl>();
}
std::unique_ptr<ProcessLauncher> makeSimProcessLauncher(const Machine&) {
  return std::make_unique<PendingProcessLauncher>();
}
std::unique_ptr<ServiceControl> makeSimServiceControl(const Machine&) {
  return std::make_unique<PendingServiceControl>();
}
std::unique_ptr<ServiceFramework> makeSimServiceFramework(const Machine&) {
  return std::make_unique<PendingServiceFramework>();
}
std::unique_ptr<Network> makeSimNetwork(const Machine&) {
  return std::make_unique<PendingNetwork>();
}
}  // namespace dw::sim
