// The areas of a Windows PC that a Linux console has no counterpart for. Each operation fails
// plainly, so that a feature that needs one counts as failed instead of acting on a guess.
#include "linuxhost/LinuxHost.h"

namespace dw::linuxhost {

namespace {

// Every failing operation below shares this code and message, so a caller cannot tell from the
// error which area refused.
SysError unsupported() {
  return SysError{errc::CallNotImplemented, "This function is not supported on this system."};
}

// Every operation fails except keyExists, which answers false, so a check for a key reads as
// absent rather than as an error.
class NoRegistry : public Registry {
 public:
  Result<void> createKey(RegRoot, std::string_view) override { return unsupported(); }
  bool keyExists(RegRoot, std::string_view) override { return false; }
  Result<void> deleteKey(RegRoot, std::string_view) override { return unsupported(); }
  Result<std::vector<std::string>> subKeys(RegRoot, std::string_view) override {
    return unsupported();
  }
  Result<std::vector<std::string>> valueNames(RegRoot, std::string_view) override {
    return unsupported();
  }
  Result<RegValue> readValue(RegRoot, std::string_view, std::string_view) override {
    return unsupported();
  }
  Result<void> writeValue(RegRoot, std::string_view, std::string_view, const RegValue&) override {
    return unsupported();
  }
  Result<void> deleteValue(RegRoot, std::string_view, std::string_view) override {
    return unsupported();
  }
};

// Most operations fail; canUserWriteSchemes and runsOnBattery answer false, so a caller sees a PC
// on mains power whose schemes it may not write.
class NoPowerProfile : public PowerProfile {
 public:
  Result<std::vector<PowerSchemeEntry>> enumSchemes() override { return unsupported(); }
  Result<std::uint32_t> activeScheme() override { return unsupported(); }
  Result<PowerPolicy> readScheme(std::uint32_t) override { return unsupported(); }
  Result<void> writeScheme(std::uint32_t, const std::string&, const std::string&,
                           const PowerPolicy&) override {
    return unsupported();
  }
  Result<void> setActiveScheme(std::uint32_t) override { return unsupported(); }
  bool canUserWriteSchemes() override { return false; }
  Result<PowerCapabilities> capabilities() override { return unsupported(); }
  Result<AdministratorPowerPolicy> administratorPolicy() override { return unsupported(); }
  Result<void> setAdministratorPolicy(const AdministratorPowerPolicy&) override {
    return unsupported();
  }
  Result<std::uint32_t> systemExecutionState() override { return unsupported(); }
  // The console's own PC is never asked what keeps it awake.
  Result<std::vector<PowerRequest>> powerRequests() override { return std::vector<PowerRequest>{}; }
  Result<bool> runsOnBattery() override { return false; }
};

// Suspend, shutdown and execution-state requests all fail, so nothing here acts on the machine.
class NoPowerControl : public PowerControl {
 public:
  Result<void> setSuspendState(bool, bool, bool) override { return unsupported(); }
  Result<void> shutdown(const ShutdownRequest&) override { return unsupported(); }
  Result<std::uint32_t> setThreadExecutionState(std::uint32_t) override { return unsupported(); }
};

// The console's window listens for broadcasts wherever it runs; this host delivers none.
class SilentPowerBroadcasts : public PowerBroadcasts {
 public:
  // listen succeeds without ever calling the callback, and stopListening has nothing to undo, so
  // the two may be called in any order or any number of times.
  Result<void> listen(std::function<void(std::uint32_t)>) override { return {}; }
  void stopListening() override {}
};

// The operations that return Result fail; currentUserName and currentUserSid give empty strings
// instead, so callers must read empty as unknown. revertToSelf does nothing, as impersonate never
// succeeds.
class NoIdentity : public Identity {
 public:
  Result<std::vector<ProcessEntry>> processes() override { return unsupported(); }
  Result<std::string> processUserSid(std::uint32_t) override { return unsupported(); }
  Result<std::string> accountName(std::string_view) override { return unsupported(); }
  Result<void> enablePrivilege(std::string_view) override { return unsupported(); }
  Result<std::unique_ptr<AccessToken>> consoleUserToken() override { return unsupported(); }
  Result<void> impersonate(const AccessToken&) override { return unsupported(); }
  void revertToSelf() override {}
  std::string currentUserName() override { return {}; }
  std::string currentUserSid() override { return {}; }
  Result<std::string> profilePath(std::string_view) override { return unsupported(); }
  Result<std::unique_ptr<UserProfile>> loadUserProfile(const AccessToken&, std::string_view,
                                                       std::string_view) override {
    return unsupported();
  }
};

// Idle time, key presses, desktop access and other sessions all fail.
class NoSession : public InteractiveSession {
 public:
  Result<std::chrono::milliseconds> inputIdleTime() override { return unsupported(); }
  Result<void> sendKey(std::uint16_t, bool) override { return unsupported(); }
  Result<void> allowDesktopAccess(const AccessToken&) override { return unsupported(); }
  Result<std::vector<OtherSession>> otherSessions() override { return unsupported(); }
};

// Starting any process fails, so no Process object is ever handed out.
class NoProcessLauncher : public ProcessLauncher {
 public:
  Result<std::unique_ptr<Process>> start(const ProcessStart&) override { return unsupported(); }
};

// The service managers the console drives are those of Windows PCs, over their RPC interface,
// which a Linux PC does not speak.
class NoServiceControl : public ServiceControl {
 public:
  // Fails with NotSupported rather than the shared CallNotImplemented, carrying a message that
  // points the user to the MSI package.
  Result<std::unique_ptr<ServiceManager>> open(std::string_view, ServiceManagerAccess) override {
    return SysError{errc::NotSupported,
                    "the console cannot reach this PC's service manager from Linux; install the "
                    "agent with its MSI package"};
  }
};

// run fails, so no handler is driven; the two status calls do nothing, having no running service
// to report on.
class NoServiceFramework : public ServiceFramework {
 public:
  Result<void> run(std::string_view, ServiceHandler&) override { return unsupported(); }
  void setAcceptStopAndPause(bool) override {}
  void reportStatus(ServiceState, std::uint32_t) override {}
};

// Adding an authorized application fails rather than being reported as done.
class NoFirewall : public Firewall {
 public:
  Result<void> addAuthorizedApplication(const AuthorizedApplication&) override {
    return unsupported();
  }
};

// Both arguments are ignored and no sound is made.
class NoBeeper : public Beeper {
 public:
  void beep(std::uint32_t, std::uint32_t) override {}
};

// Not Windows: callers that ask for a Windows version get none.
class LinuxSystemInfo : public SystemInfo {
 public:
  // Fails rather than inventing a version, so code that checks the Windows version treats this PC
  // as unknown.
  Result<OsVersion> osVersion() override { return unsupported(); }
};

}  // namespace

// Each factory returns a fresh object that holds no state; LinuxHost calls them once each in its
// constructor.
std::unique_ptr<Registry> makeRegistry() {
  return std::make_unique<NoRegistry>();
}
std::unique_ptr<PowerProfile> makePowerProfile() {
  return std::make_unique<NoPowerProfile>();
}
std::unique_ptr<PowerControl> makePowerControl() {
  return std::make_unique<NoPowerControl>();
}
std::unique_ptr<PowerBroadcasts> makePowerBroadcasts() {
  return std::make_unique<SilentPowerBroadcasts>();
}
std::unique_ptr<Identity> makeIdentity() {
  return std::make_unique<NoIdentity>();
}
std::unique_ptr<InteractiveSession> makeSession() {
  return std::make_unique<NoSession>();
}
std::unique_ptr<ProcessLauncher> makeProcessLauncher() {
  return std::make_unique<NoProcessLauncher>();
}
std::unique_ptr<ServiceControl> makeServiceControl() {
  return std::make_unique<NoServiceControl>();
}
std::unique_ptr<ServiceFramework> makeServiceFramework() {
  return std::make_unique<NoServiceFramework>();
}
std::unique_ptr<Firewall> makeFirewall() {
  return std::make_unique<NoFirewall>();
}
std::unique_ptr<Beeper> makeBeeper() {
  return std::make_unique<NoBeeper>();
}
std::unique_ptr<SystemInfo> makeSystemInfo() {
  return std::make_unique<LinuxSystemInfo>();
}

}  // namespace dw::linuxhost
