/*
 * Probes a PC for reachability, Windows kind, addresses, agent status and administrative shares,
 * and installs or removes the agent's Windows service on it, locally or across the network.
 * TRemotePCInfo keeps the target name, normalised to start with two backslashes, and a
 * PCProbeResults record under mutex_. Writes go through update and readers take copies from
 * Results, so another thread can watch while a worker probes. Probe fills the results InstallAgent
 * relies on to choose the local Windows folder, Admin$ or C$, so it runs first. Stage texts go
 * through setProgress and OnProgress, and the local variants speak to the user through
 * UserPrompts.
 */
#include "management/agentclient/RemotePCInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <filesystem>
#include <thread>

#include "management/agentclient/RemoteComms.h"
#include "management/wake/WakeOnLan.h"
#include "platform/Network.h"
#include "platform/Services.h"
#include "shared/IniFile.h"
#include "shared/VersionText.h"

namespace dw {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("TRemotePCInfo", text);
}

// Unlike the agent protocol, names and paths cross to the platform layer as UTF-8 in both
// directions.
std::string bytesOf(const QString& text) {
  return text.toStdString();
}
QString textOf(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString sysText(const SysError& error) {
  return textOf(errorText(error));
}

constexpr const char* kServiceName = "dwAgent";
constexpr const char* kDisplayName = "Dozewell Agent";
constexpr const char* kDescription =
    "The client agent for Dozewell provides centralised active power management for your PC";
constexpr const char* kAgentFile = "dwAgent.exe";
// Files that go with the agent, from the console's data folder; a missing one is skipped.
constexpr const char* kAgentDataFiles[] = {"dwAgent.ini", "dwAgent.cfg"};

// A service that never leaves "start pending" must not hold a worker for ever.
constexpr int kMaxStartingPolls = 120;

QString withoutBackslashes(QString name) {
  return name.remove(QLatin1Char('\\'));
}

// Every state besides running and start pending maps to stopped.
int agentStatusOf(ServiceState state) {
  switch (state) {
    case ServiceState::Running:
      return kAgentRunning;
    case ServiceState::StartPending:
      return kAgentStarting;
    default:
      return kAgentStopped;
  }
}

// "Windows", else "WinNT", whichever exists below the folder; empty when neither does.
QString windowsFolderBelow(Files& files, const QString& folder) {
  // Windows is looked for before WinNT. A path that cannot be made native, or a filesystem error,
  // counts as absent.
  for (const char* name : {"Windows", "WinNT"}) {
    const auto native = files.nativePath(bytesOf(folder + QLatin1String(name)));
    std::error_code ec;
    if (native && std::filesystem::is_directory(native.value(), ec)) {
      return QLatin1String(name);
    }
  }
  return {};
}

// The agent refuses stops while a client is connected, and the console's own status check has
// just been one: a refusal is asked again for a few seconds before it counts.
Result<ServiceState> stopAgentService(ServiceManager& manager) {
  // Only a ServiceCannotAcceptControl refusal is retried, 250 ms apart: 20 tries give 19 waits,
  // about 4.75 seconds. Success or any other error returns at once.
  constexpr int kTries = 20;
  for (int attempt = 1;; ++attempt) {
    auto stopped = manager.stopService(kServiceName);
    if (stopped || stopped.error().code != errc::ServiceCannotAcceptControl || attempt == kTries) {
      return stopped;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

// A deleted service goes once its program has stopped, which takes the agent a moment; until
// then it still shows as installed. Bounded: a program that hangs leaves it marked for deletion.
void waitUntilRemoved(ServiceManager& manager) {
  // Makes at most 60 polls of 250 ms, which is 15 seconds. The loop ends as soon as the state
  // query fails, which includes the service being gone.
  constexpr int kPolls = 60;
  for (int poll = 0; poll < kPolls && manager.queryState(kServiceName); ++poll) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

}  // namespace

QString NoLocalAgentText() {
  return tr(
      "This PC has no Dozewell agent: the agent is a Windows service, and this console runs "
      "on a PC without Windows. Manage the office's Windows PCs from the Computers list.");
}

// resolveAddresses stores "Error" when a lookup fails, so that text counts as unknown, like the
// empty string.
bool IsKnownAddress(const QString& address) {
  return !address.isEmpty() && address != QStringLiteral("Error");
}

QString ConnectionAddress(const QString& name, const QString& ipAddress) {
  if (name.contains(QLatin1Char('.')) && !name.contains(QLatin1Char('\\'))) {
    return name;
  }
  if (IsKnownAddress(ipAddress)) {
    return ipAddress;
  }
  return QString(name).remove(QLatin1Char('\\'));
}

// True for kinds 0, 2 to 4 and kWindowsKind9xRemote. For these, QueryServiceStatus learns the
// agent's state from its TCP answer and checkAdminShares is skipped.
bool IsKindWithoutServiceManager(int windowsKind) {
  return windowsKind == 0 || (windowsKind >= 2 && windowsKind <= 4) ||
         windowsKind == kWindowsKind9xRemote;
}

// Version 4.0 gives kWindowsKindNT4 with either NT type bit, kWindowsKind9xRemote with only the
// Windows bit, and 0 otherwise. Versions 5.0, 5.1 and 5.2 give 6, 7 and 9, and 6.0 gives 10. Any
// other version gives 0, so major 5 with minor 1 gives 7.
int WindowsKindOfServer(std::uint32_t major, std::uint32_t minor, std::uint32_t type) {
  if (major == 4 && minor == 0) {
    if (type & (serverType::NtWorkstation | serverType::NtServer)) {
      return kWindowsKindNT4;
    }
    return (type & serverType::Windows) ? kWindowsKind9xRemote : 0;
  }
  if (major == 5) {
    return minor == 0 ? 6 : minor == 1 ? 7 : minor == 2 ? 9 : 0;
  }
  return major == 6 && minor == 0 ? 10 : 0;
}

// Ends an operation's progress texts with an empty one, however it ends.
class TRemotePCInfo::ProgressScope {
 public:
  explicit ProgressScope(TRemotePCInfo& info) : info_(info) {}
  // Going through setProgress, the empty text also reaches OnProgress on every return path.
  ~ProgressScope() { info_.setProgress(QString()); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  TRemotePCInfo& info_;
};

TRemotePCInfo::TRemotePCInfo(const ConsoleEnvironment& environment, const AgentLink& agent)
    : environment_(environment), agent_(agent) {}

// SetTargetName runs first because a new name wipes the results; the given results are then stored
// over the fresh ones.
TRemotePCInfo::TRemotePCInfo(const ConsoleEnvironment& environment, const AgentLink& agent,
                             const QString& name, const PCProbeResults& results)
    : environment_(environment), agent_(agent) {
  SetTargetName(name);
  SetResults(results);
}

// Every write to results_ happens here under mutex_. The change runs with the lock held, so it
// should not call TargetName, Results or other members that lock mutex_.
template <class Change>
void TRemotePCInfo::update(Change change) {
  std::lock_guard lock(mutex_);
  change(results_);
}

void TRemotePCInfo::setProgress(const QString& text) {
  update([&](PCProbeResults& r) { r.progressText = text; });
  if (OnProgress) {
    OnProgress(text);
  }
}

void TRemotePCInfo::setError(const QString& text) {
  update([&](PCProbeResults& r) { r.errorText = text; });
}

void TRemotePCInfo::SetTargetName(const QString& name) {
  QString target = name.startsWith(QStringLiteral("\\\\")) ? name : QStringLiteral("\\\\") + name;
  std::lock_guard lock(mutex_);
  if (target == targetName_) {
    return;
  }
  targetName_ = target;
  results_ = PCProbeResults{};
}

QString TRemotePCInfo::TargetName() const {
  std::lock_guard lock(mutex_);
  return targetName_;
}

PCProbeResults TRemotePCInfo::Results() const {
  std::lock_guard lock(mutex_);
  return results_;
}

// progressText is dropped so a copied record does not show a stage that is not running.
void TRemotePCInfo::SetResults(const PCProbeResults& results) {
  std::lock_guard lock(mutex_);
  results_ = results;
  results_.progressText.clear();
}

bool TRemotePCInfo::IsLocalPC() const {
  Network& network = environment_.host->network();
  const QString target = TargetName();
  for (const auto& name : {network.computerName(), network.dnsHostName()}) {
    if (!name.empty() &&
        target.compare(QStringLiteral("\\\\") + textOf(name), Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

// An unknown installed version never counts as older. Otherwise the result is true when
// CompareVersions, given the shipped version first, answers 1.
bool TRemotePCInfo::IsOlderAgent() const {
  const PCProbeResults results = Results();
  return !results.installedAgentVersion.isEmpty() &&
         CompareVersions(bytesOf(environment_.shippedAgentVersion),
                         bytesOf(results.installedAgentVersion)) == 1;
}

// With the version cleared, IsOlderAgent reports false until a probe or install sets it again.
void TRemotePCInfo::ForgetAgentVersion() {
  update([](PCProbeResults& r) { r.installedAgentVersion.clear(); });
}

void TRemotePCInfo::Probe() {
  ProgressScope progress(*this);
  setProgress(tr("Interrogating PC"));
  Network& network = environment_.host->network();
  if (IsLocalPC()) {
    // The agent of this PC listens on the PC's own address.
    const auto own = network.localAddresses();
    update([&](PCProbeResults& r) {
      r.responds = Tristate::Yes;
      r.windowsKind = environment_.localWindowsKind;
      r.ipAddress = own.empty() ? QStringLiteral("127.0.0.1") : textOf(own.front());
    });
    resolveAddresses();
    (void)QueryServiceStatus();
    const auto windows =
        environment_.host->files().systemPath(environment_.host->files().windowsDirectory());
    update([&](PCProbeResults& r) {
      r.cShare = Tristate::Yes;
      r.cSharePath = QStringLiteral("C:\\");
      r.adminShare = Tristate::Yes;
      r.adminSharePath = windows ? textOf(windows.value()) : QString();
    });
    return;
  }

  // An address literal is a name of its own; only a DNS name is cut at its first dot.
  QString server = TargetName();
  if (!IsIpv4Literal(withoutBackslashes(server)) && server.contains(QLatin1Char('.'))) {
    server = server.left(server.indexOf(QLatin1Char('.')));
  }
  const auto info = network.serverInfo(bytesOf(server));
  update([&](PCProbeResults& r) {
    if (info) {
      r.responds = Tristate::Yes;
      r.serverName = textOf(info.value().name);
      r.windowsKind = WindowsKindOfServer(info.value().versionMajor, info.value().versionMinor,
                                          info.value().type);
    } else {
      // Only BadNetPath means nothing answered. Any other error still counts as a response, with
      // kind 0.
      r.responds = info.error().code == errc::BadNetPath ? Tristate::No : Tristate::Yes;
      r.windowsKind = 0;
    }
  });
  if (cancelled()) {
    return;
  }
  resolveAddresses();
  // Service status and shares are asked only of a PC that responded.
  if (Results().responds == Tristate::Yes && !cancelled()) {
    (void)QueryServiceStatus();
    if (!cancelled()) {
      checkAdminShares();
    }
  }
}

void TRemotePCInfo::resolveAddresses() {
  Network& network = environment_.host->network();
  const QString name = withoutBackslashes(TargetName());
  QString ip = Results().ipAddress;
  QString mac = Results().macAddress;
  auto dnsLookup = [&] {
    setProgress(tr("Resolving IP Address"));
    const auto found = network.resolveName(bytesOf(name.toLower()));
    return found && !found.value().empty() ? textOf(found.value().front())
                                           : QStringLiteral("Error");
  };
  if (IsIpv4Literal(name)) {
    ip = name;
  } else if (name.contains(QLatin1Char('.'))) {
    ip = dnsLookup();
  } else {
    setProgress(tr("Determining IP Address"));
    const auto address = network.netbiosResolve(bytesOf(name.toUpper()));
    ip = address ? textOf(address.value()) : QStringLiteral("Error");
    const auto adapter = network.netbiosAdapterMac(bytesOf(name.toUpper()));
    mac = adapter ? MacText(adapter.value()).toLower() : QStringLiteral("Error");
  }
  if (!IsKnownAddress(ip)) {
    ip = dnsLookup();
  }
  if (!IsKnownAddress(mac) && IsKnownAddress(ip)) {
    setProgress(tr("Resolving MAC Address"));
    const auto resolved = network.resolveMac(bytesOf(ip));
    mac = resolved ? MacText(resolved.value()) : QStringLiteral("Error");
  }
  update([&](PCProbeResults& r) {
    r.ipAddress = ip;
    r.macAddress = mac;
  });
}

// The local PC is reached at its probed IP. A dotted name is used directly only when the stored
// target holds no backslash; otherwise a known IP is preferred over the bare name.
QString TRemotePCInfo::tcpTestAddress(const PCProbeResults& results) const {
  const QString target = TargetName();
  const QString name = withoutBackslashes(target);
  if (IsLocalPC()) {
    return results.ipAddress;
  }
  if (name.contains(QLatin1Char('.')) && !target.contains(QLatin1Char('\\'))) {
    return name;
  }
  return IsKnownAddress(results.ipAddress) ? results.ipAddress : name;
}

// Uses a short-lived client set up by the environment for this address. Connecting includes the
// greeting and any key exchange, so a refused key counts as no answer. On success the agent's
// version is stored, the PC is marked as responding and the connection is closed. Failure leaves
// the results as they were.
bool TRemotePCInfo::agentAnswers(const QString& address) {
  TRemoteCommsClass comms;
  environment_.PrepareAgentClient(comms, address, agent_);
  if (!comms.ConnectToAgent()) {
    return false;
  }
  update([&](PCProbeResults& r) {
    r.installedAgentVersion = comms.AgentVersion();
    r.responds = Tristate::Yes;
  });
  comms.CloseConnection();
  return true;
}

// Takes one of three routes. When the host refuses the service manager, only a TCP answer tells,
// and silence leaves Unknown. A remote PC where either side is of a kind without a service manager
// is also asked over TCP, and silence means not installed. Otherwise the target's service manager
// is queried. ServiceDoesNotExist means not installed, and other errors or a failed open leave
// Unknown. A Running or Unknown status is then checked over TCP, and an answer makes it Running.
int TRemotePCInfo::QueryServiceStatus() {
  const PCProbeResults results = Results();
  const QString address = tcpTestAddress(results);
  const bool local = IsLocalPC();
  int status = kAgentUnknown;
  if (!environment_.serviceManagerRefusal.isEmpty()) {
    // Without the service manager an agent that does not answer may still be installed.
    status = agentAnswers(address) ? kAgentRunning : kAgentUnknown;
  } else if (!local && (IsKindWithoutServiceManager(environment_.localWindowsKind) ||
                        IsKindWithoutServiceManager(results.windowsKind))) {
    status = agentAnswers(address) ? kAgentRunning : kAgentNotInstalled;
  } else {
    auto manager = environment_.host->serviceControl().open(
        local ? std::string() : bytesOf(TargetName()), ServiceManagerAccess::Connect);
    if (manager) {
      const auto state = manager.value()->queryState(kServiceName);
      status = state                                             ? agentStatusOf(state.value())
               : state.error().code == errc::ServiceDoesNotExist ? kAgentNotInstalled
                                                                 : kAgentUnknown;
    }
    if (status != kAgentUnknown) {
      update([](PCProbeResults& r) { r.responds = Tristate::Yes; });
    }
    if ((status == kAgentRunning || status == kAgentUnknown) && agentAnswers(address)) {
      status = kAgentRunning;
    }
  }
  update([&](PCProbeResults& r) { r.agentStatus = status; });
  return status;
}

// Asks for shares with paths first, and for names only when that fails or returns none. A share
// counts when its type has kShareSpecial and a zero low byte, and its upper-cased name is C$ or
// ADMIN$. Afterwards either share still Unknown becomes No, and a Yes from earlier is kept.
void TRemotePCInfo::checkAdminShares() {
  if (IsKindWithoutServiceManager(Results().windowsKind)) {
    return;
  }
  setProgress(tr("Checking Admin Shares"));
  Network& network = environment_.host->network();
  const std::string target = bytesOf(TargetName());
  auto shares = network.shares(target, true);
  // Paths need administrative rights; without them the names alone still tell.
  if (!shares || shares.value().empty()) {
    shares = network.shares(target, false);
  }
  update([&](PCProbeResults& r) {
    if (shares) {
      for (const auto& share : shares.value()) {
        const bool specialDisk = (share.type & kShareSpecial) && (share.type & 0xFF) == 0;
        const QString name = textOf(share.name).toUpper();
        if (specialDisk && name == QStringLiteral("C$")) {
          r.cShare = Tristate::Yes;
          r.cSharePath = textOf(share.path);
        } else if (specialDisk && name == QStringLiteral("ADMIN$")) {
          r.adminShare = Tristate::Yes;
          r.adminSharePath = textOf(share.path);
        }
      }
    }
    for (Tristate* share : {&r.cShare, &r.adminShare}) {
      if (*share == Tristate::Unknown) {
        *share = Tristate::No;
      }
    }
  });
}

bool TRemotePCInfo::copyFiles(const QString& destination) {
  Files& files = environment_.host->files();
  // The agent itself must be there; the files that go with it are optional.
  std::vector<std::pair<QString, bool>> sources{{environment_.AgentProgram(), true}};
  for (const char* name : kAgentDataFiles) {
    sources.emplace_back(environment_.dataFolder + QLatin1String(name), false);
  }
  for (const auto& [source, required] : sources) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(bytesOf(source), ec)) {
      if (required) {
        return false;
      }
      continue;
    }
    const QString target = destination + QFileInfo(source).fileName();
    if (!files.copyFile(bytesOf(source), bytesOf(target), true)) {
      return false;
    }
  }
  return environment_.siteKeys.empty() ||
         writeSiteKey(destination + QLatin1String(kAgentDataFiles[0]));
}

// The agent's settings file gets the site's current key; the agent closes the file to the PC's
// users when it starts with a key.
bool TRemotePCInfo::writeSiteKey(const QString& settingsFile) {
  Files& files = environment_.host->files();
  const auto native = files.nativePath(bytesOf(settingsFile));
  if (!native) {
    return false;
  }
  IniFile ini;
  std::error_code ec;
  // An existing file is loaded so its other settings survive, and a missing one starts empty. A
  // file that fails to load stops the write before anything is overwritten.
  if (std::filesystem::exists(native.value(), ec) && !ini.loadFromFile(native.value())) {
    return false;
  }
  // Only the first site key is written, as hex.
  ini.writeString("Settings", "Site Key", ToHex(environment_.siteKeys.front()));
  return ini.saveToFile(native.value());
}

QString TRemotePCInfo::remoteWindowsFolder(const QString& share, const PCProbeResults& results) {
  if (share == QStringLiteral("Admin$")) {
    if (!results.adminSharePath.isEmpty()) {
      return results.adminSharePath;
    }
    return results.windowsKind == kWindowsKindNT4 ? QStringLiteral("C:\\WinNT")
                                                  : QStringLiteral("C:\\Windows");
  }
  const QString below =
      windowsFolderBelow(environment_.host->files(), uncRoot() + QStringLiteral("\\C$\\"));
  QString drive = results.cSharePath.isEmpty() ? QStringLiteral("C:\\") : results.cSharePath;
  if (!drive.endsWith(QLatin1Char('\\'))) {
    drive += QLatin1Char('\\');
  }
  return drive + below;
}

QString TRemotePCInfo::uncRoot() const {
  const QString target = TargetName();
  return withoutBackslashes(target).isEmpty() ? QStringLiteral("\\\\") + Results().ipAddress
                                              : target;
}

// Stores the host's refusal as the error text, so InstallAgent and UninstallAgent end with false
// and that explanation.
bool TRemotePCInfo::refusedByHost() {
  if (environment_.serviceManagerRefusal.isEmpty()) {
    return false;
  }
  setError(environment_.serviceManagerRefusal);
  return true;
}

// The outcome is read from errorText alone, which is cleared at the start. The copy goes to the
// local Windows folder for this PC. Otherwise it goes to Admin$, or else to C$ when a Windows or
// WinNT folder lies below it. A failed copy keeps the probed status.
bool TRemotePCInfo::InstallAgent() {
  ProgressScope progress(*this);
  setError(QString());
  if (refusedByHost()) {
    return false;
  }
  setProgress(tr("Copying Files"));
  Files& files = environment_.host->files();
  const PCProbeResults results = Results();
  const QString root = uncRoot();
  int status = results.agentStatus;
  if (IsLocalPC()) {
    const QString windows = textOf(files.windowsDirectory());
    if (!copyFiles(windows + QLatin1Char('/'))) {
      setError(tr("Failed copying Service Locally to %1").arg(windows));
    } else {
      status = registerService(QString());
    }
  } else if (results.adminShare == Tristate::Yes) {
    if (!copyFiles(root + QStringLiteral("\\Admin$\\"))) {
      setError(tr("Failed copying Service to %1\\Admin$").arg(TargetName()));
    } else {
      status = registerService(QStringLiteral("Admin$"));
    }
  } else if (results.cShare == Tristate::Yes) {
    const QString share = root + QStringLiteral("\\C$\\");
    const QString below = windowsFolderBelow(files, share);
    if (below.isEmpty() || !copyFiles(share + below + QLatin1Char('\\'))) {
      setError(tr("Failed copying Service to %1\\C$").arg(TargetName()));
    } else {
      status = registerService(QStringLiteral("C$"));
    }
  } else {
    setError(tr("No open Admin shares"));
  }
  update([&](PCProbeResults& r) {
    r.agentStatus = status;
    r.installedAgentVersion = environment_.shippedAgentVersion;
  });
  return Results().errorText.isEmpty();
}

// Tries the short form of the path, falling back to the path as given, then converts it with
// systemPath. An empty result means conversion failed, which makes InstallLocalAgent's command
// line start with a space.
QString TRemotePCInfo::localProgramPath(const QString& nativeProgram) const {
  Files& files = environment_.host->files();
  const auto shortened = files.shortPath(bytesOf(nativeProgram));
  const auto system = files.systemPath(shortened ? shortened.value() : bytesOf(nativeProgram));
  return system ? textOf(system.value()) : QString();
}

// Registers and starts the service on the share's PC, or locally for an empty share, and returns
// the status after start-up. Every failure sets errorText and returns kAgentUnknown. The command
// line is the program path plus " /nostartedbyscm".
int TRemotePCInfo::registerService(const QString& share) {
  setProgress(tr("Registering Service"));
  const bool local = share.isEmpty();
  const PCProbeResults results = Results();
  QString program;
  if (local) {
    program = localProgramPath(textOf(environment_.host->files().windowsDirectory()) +
                               QLatin1Char('/') + QLatin1String(kAgentFile));
  } else {
    program = remoteWindowsFolder(share, results) + QLatin1Char('\\') + QLatin1String(kAgentFile);
  }
  const QString failedInstall = local ? tr("Failed Installing Service Locally.  Error is: %1")
                                      : tr("Failed Installing Service.  Error is: %1");
  const QString failedStart = local ? tr("Failed Starting Service Locally.  Error is: %1")
                                    : tr("Failed Starting Service.  Error is: %1");
  auto manager = environment_.host->serviceControl().open(
      local ? std::string() : bytesOf(TargetName()), ServiceManagerAccess::All);
  if (!manager) {
    setError(failedInstall.arg(sysText(manager.error())));
    return kAgentUnknown;
  }
  ServiceManager& services = *manager.value();
  // A stopped agent's service is deleted before the new one is created, and that deletion's result
  // is ignored.
  if (results.agentStatus == kAgentStopped) {
    (void)services.deleteService(kServiceName);
  }
  ServiceConfig config;
  config.name = kServiceName;
  config.displayName = kDisplayName;
  config.description = kDescription;
  config.commandLine = bytesOf(program) + " /nostartedbyscm";
  config.startType = ServiceStartType::Automatic;
  config.errorControl = ServiceErrorControl::Ignore;
  config.ownProcess = true;
  const int kind = local ? environment_.localWindowsKind : results.windowsKind;
  config.interactive = kind == kWindowsKindNT4 || kind == 6;
  // An empty program path is reported as PathNotFound before anything is created.
  if (program.isEmpty()) {
    setError(failedInstall.arg(sysText(sysError(errc::PathNotFound))));
    return kAgentUnknown;
  }
  if (auto created = services.createService(config); !created) {
    setError(failedInstall.arg(sysText(created.error())));
    return kAgentUnknown;
  }
  // The 95-family consoles of old had no descriptions to set.
  if (!(environment_.localWindowsKind >= 2 && environment_.localWindowsKind <= kWindowsKindNT4)) {
    (void)services.setDescription(kServiceName, kDescription);
  }
  setProgress(tr("Starting Service"));
  if (auto started = services.startService(kServiceName); !started) {
    setError(failedStart.arg(sysText(started.error())));
    return kAgentUnknown;
  }
  // The local install waits three seconds before the first state query.
  if (local) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  }
  return waitWhileStarting(services);
}

// Polls once a second while the service is starting, up to kMaxStartingPolls times or until
// cancelled. It returns the last status, which can still be kAgentStarting. A failed query counts
// as not installed and ends the wait.
int TRemotePCInfo::waitWhileStarting(ServiceManager& manager) {
  auto query = [&manager] {
    const auto state = manager.queryState(kServiceName);
    return state ? agentStatusOf(state.value()) : kAgentNotInstalled;
  };
  int status = query();
  for (int poll = 0; status == kAgentStarting && poll < kMaxStartingPolls && !cancelled(); ++poll) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    status = query();
  }
  return status;
}

// deleted starts as the open's error, so an unopenable service manager is reported through the
// same message as a failed delete. Only an agent probed as Running is stopped first, with retries,
// and the outcome of that stop is not checked. Failure re-queries the status.
bool TRemotePCInfo::UninstallAgent() {
  ProgressScope progress(*this);
  setError(QString());
  if (refusedByHost()) {
    return false;
  }
  const bool local = IsLocalPC();
  auto manager = environment_.host->serviceControl().open(
      local ? std::string() : bytesOf(TargetName()), ServiceManagerAccess::All);
  Result<void> deleted = manager ? Result<void>() : Result<void>(manager.error());
  if (manager) {
    if (Results().agentStatus == kAgentRunning) {
      setProgress(tr("Stopping Service"));
      (void)stopAgentService(*manager.value());
    }
    setProgress(tr("Uninstalling Service"));
    deleted = manager.value()->deleteService(kServiceName);
  }
  if (deleted) {
    update([](PCProbeResults& r) { r.agentStatus = kAgentNotInstalled; });
    return true;
  }
  setError(tr("Failed uninstalling Service: %1").arg(sysText(deleted.error())));
  (void)QueryServiceStatus();
  return false;
}

// Opening the local service manager with full access is the test. When it fails, the user decides
// whether to go on.
bool TRemotePCInfo::localRightsGranted(UserPrompts& prompts) {
  if (environment_.host->serviceControl().open("", ServiceManagerAccess::All)) {
    return true;
  }
  return prompts.Confirm(tr("You do not appear to have administrative rights on this PC.") +
                         QLatin1Char('\n') + tr("Continue anyway?"));
}

// The status after start-up is not returned; only the prompt tells the user.
void TRemotePCInfo::reportLocalStart(ServiceManager& manager, UserPrompts& prompts) {
  auto started = manager.startService(kServiceName);
  if (started) {
    (void)waitWhileStarting(manager);
    prompts.Information(tr("Agent installed OK"));
  } else {
    prompts.Error(tr("An error occurred starting the agent.") + QLatin1Char('\n') +
                  tr("Please check you have rights to start services on this PC"));
  }
}

// Picks an action from the local service state. Running or starting is reported as installed,
// stopped is only started, and anything else creates and starts a new service. A failed state
// query with an open manager counts as not installed. Early returns skip the closing
// QueryServiceStatus.
void TRemotePCInfo::InstallLocalAgent(UserPrompts& prompts) {
  if (!environment_.serviceManagerRefusal.isEmpty()) {
    prompts.Error(NoLocalAgentText());
    return;
  }
  if (!localRightsGranted(prompts)) {
    return;
  }
  auto manager = environment_.host->serviceControl().open("", ServiceManagerAccess::All);
  const auto state =
      manager ? manager.value()->queryState(kServiceName) : Result<ServiceState>(manager.error());
  const int status = state     ? agentStatusOf(state.value())
                     : manager ? kAgentNotInstalled
                               : kAgentUnknown;
  const QString failedInstall = tr("An error occurred installing the agent.") + QLatin1Char('\n') +
                                tr("You need to be logged in as a local administrator.");
  if (!manager) {
    prompts.Error(failedInstall);
    return;
  }
  if (status == kAgentRunning || status == kAgentStarting) {
    prompts.Information(tr("The agent has already been installed"));
  } else if (status == kAgentStopped) {
    reportLocalStart(*manager.value(), prompts);
  } else {
    ServiceConfig config;
    config.name = kServiceName;
    config.displayName = kDisplayName;
    config.description = kDescription;
    config.commandLine =
        bytesOf(localProgramPath(environment_.AgentProgram())) + " /nostartedbyscm";
    config.errorControl = ServiceErrorControl::Ignore;
    config.interactive = true;
    // A command line starting with a space means localProgramPath returned nothing, so no service
    // is created.
    if (config.commandLine.starts_with(' ') || !manager.value()->createService(config)) {
      prompts.Error(failedInstall);
      return;
    }
    (void)manager.value()->setDescription(kServiceName, kDescription);
    reportLocalStart(*manager.value(), prompts);
  }
  (void)QueryServiceStatus();
}

// A service that does not exist returns silently, with no prompt, while other query errors still
// go on to the stop. A failed stop or delete is shown with the system's error text and ends the
// attempt. Success waits up to 15 seconds for the service to disappear before reporting.
void TRemotePCInfo::UninstallLocalAgent(UserPrompts& prompts) {
  if (!environment_.serviceManagerRefusal.isEmpty()) {
    prompts.Error(NoLocalAgentText());
    return;
  }
  if (!localRightsGranted(prompts)) {
    return;
  }
  auto manager = environment_.host->serviceControl().open("", ServiceManagerAccess::All);
  if (!manager) {
    prompts.Error(tr("There was a problem uninstalling the service") + QLatin1Char('\n') +
                  sysText(manager.error()));
    return;
  }
  const auto state = manager.value()->queryState(kServiceName);
  if (!state && state.error().code == errc::ServiceDoesNotExist) {
    return;
  }
  if (auto stopped = stopAgentService(*manager.value()); !stopped) {
    prompts.Error(tr("There was a problem stopping the service") + QLatin1Char('\n') +
                  sysText(stopped.error()));
    return;
  }
  if (auto deleted = manager.value()->deleteService(kServiceName); !deleted) {
    prompts.Error(tr("There was a problem uninstalling the service") + QLatin1Char('\n') +
                  sysText(deleted.error()));
    return;
  }
  waitUntilRemoved(*manager.value());
  prompts.Information(tr("Service uninstalled successfully."));
  update([](PCProbeResults& r) { r.agentStatus = kAgentNotInstalled; });
}

}  // namespace dw
