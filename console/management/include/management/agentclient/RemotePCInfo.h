#pragma once

#include <QString>
#include <functional>
#include <mutex>

#include "management/manager/ConsoleEnvironment.h"
#include "management/manager/UserPrompts.h"

namespace dw {

class ServiceManager;

enum class Tristate { Unknown, Yes, No };

// The agent service's status on a PC.
enum AgentStatus : int {
  kAgentUnknown = 0,  // the service manager could not be opened
  kAgentNotInstalled = 1,
  kAgentStopped = 2,  // installed, not running
  kAgentRunning = 3,
  kAgentStarting = 4,
};

// Windows kinds of PCs; 8 is a Windows 95-family PC seen over the network.
inline constexpr int kWindowsKindNT4 = 5;
inline constexpr int kWindowsKind9xRemote = 8;

// Why the console's own PC has no agent where it runs on a host without Windows services.
[[nodiscard]] QString NoLocalAgentText();

// An address text that a lookup filled in: not empty, and not the "Error" a failed one leaves.
[[nodiscard]] bool IsKnownAddress(const QString& address);

// The host an agent client connects to for a PC of this name and address: the name itself when
// it is a DNS name, else the address when it is known, else the name.
[[nodiscard]] QString ConnectionAddress(const QString& name, const QString& ipAddress);

// What a probe found out about a PC. Probe results stay until the target name changes.
struct PCProbeResults {
  QString progressText;
  QString errorText;
  QString installedAgentVersion;
  QString ipAddress;
  QString macAddress;
  QString serverName;
  int windowsKind = 0;
  Tristate responds = Tristate::Unknown;
  int agentStatus = kAgentUnknown;
  Tristate adminShare = Tristate::Unknown;
  Tristate cShare = Tristate::Unknown;
  QString cSharePath;
  QString adminSharePath;
};

// Finds out whether a PC answers, its addresses and Windows kind, and its agent's state, and
// installs or removes the agent there. A job has one of its own; the results may be read from
// other threads at any time.
class TRemotePCInfo {
 public:
  // Asks agents over the link given.
  TRemotePCInfo(const ConsoleEnvironment& environment, const AgentLink& agent);
  // For the PC of that name, starting from what an earlier probe found.
  TRemotePCInfo(const ConsoleEnvironment& environment, const AgentLink& agent, const QString& name,
                const PCProbeResults& results);

  // Asked between steps; true stops the work there.
  std::function<bool()> CancelTest;
  // Told every new progress text (and an empty one when the work ends).
  std::function<void(const QString&)> OnProgress;

  // The PC name in UNC form ("\\NAME"); a change clears the results.
  void SetTargetName(const QString& name);
  [[nodiscard]] QString TargetName() const;
  [[nodiscard]] PCProbeResults Results() const;
  // What a job's probe found (the progress text left out).
  void SetResults(const PCProbeResults& results);
  [[nodiscard]] bool IsLocalPC() const;

  void Probe();
  [[nodiscard]] int QueryServiceStatus();
  [[nodiscard]] bool InstallAgent();
  [[nodiscard]] bool UninstallAgent();
  [[nodiscard]] bool IsOlderAgent() const;
  // After a removal the agent's version is no longer known.
  void ForgetAgentVersion();

  // The single-PC operations on the console's own PC, with their questions and messages.
  void InstallLocalAgent(UserPrompts& prompts);
  void UninstallLocalAgent(UserPrompts& prompts);

 private:
  class ProgressScope;

  bool cancelled() const { return CancelTest && CancelTest(); }
  void setProgress(const QString& text);
  void setError(const QString& text);
  template <class Change>
  void update(Change change);

  // A host that reaches no service manager refuses installs and removals with its reason, and
  // leaves the results as they were.
  [[nodiscard]] bool refusedByHost();
  void resolveAddresses();
  void checkAdminShares();
  [[nodiscard]] QString tcpTestAddress(const PCProbeResults& results) const;
  [[nodiscard]] bool agentAnswers(const QString& address);
  [[nodiscard]] bool copyFiles(const QString& destination);
  [[nodiscard]] bool writeSiteKey(const QString& settingsFile);
  [[nodiscard]] int registerService(const QString& share);
  [[nodiscard]] int waitWhileStarting(ServiceManager& manager);
  [[nodiscard]] QString uncRoot() const;
  [[nodiscard]] QString localProgramPath(const QString& nativeProgram) const;
  [[nodiscard]] QString remoteWindowsFolder(const QString& share, const PCProbeResults& results);
  [[nodiscard]] bool localRightsGranted(UserPrompts& prompts);
  void reportLocalStart(ServiceManager& manager, UserPrompts& prompts);

  const ConsoleEnvironment& environment_;
  const AgentLink agent_;
  mutable std::mutex mutex_;
  QString targetName_;
  PCProbeResults results_;
};

// The Windows kind that a PC's server information gives (0 when unknown).
[[nodiscard]] int WindowsKindOfServer(std::uint32_t major, std::uint32_t minor, std::uint32_t type);

}  // namespace dw
