#pragma once

#include <QString>
#include <chrono>
#include <vector>

#include "platform/Host.h"
#include "shared/SiteKey.h"

namespace dw {

class TRemoteCommsClass;
class TRODavoSettings;

// Where agents listen and how long the console waits for a reply.
struct AgentLink {
  quint16 port = 5960;
  std::chrono::milliseconds readTimeout{std::chrono::seconds(30)};
};

// The link the settings give now. A time limit of zero or less would give up on every agent: such
// a value keeps the default.
[[nodiscard]] AgentLink AgentLinkOf(const TRODavoSettings& settings);

// Windows kinds that have no service manager the console can reach (the 95 family, and unknown).
[[nodiscard]] bool IsKindWithoutServiceManager(int windowsKind);

// What the management classes know of the console that runs them: its PC, its folders and the
// options that shape their work. Assembled once at program start, before any worker exists, and
// only read afterwards.
struct ConsoleEnvironment {
  Host* host = nullptr;
  // Native paths with a trailing "/": the console's programs (and the agent it ships), and its
  // data folder (settings files, the agent's settings that installations copy).
  QString programFolder;
  QString dataFolder;
  // As Config.ini had it at start; the work manager's jobs take the settings' link of their time.
  AgentLink agent;
  // The file version of the agent in the program folder.
  QString shippedAgentVersion = QStringLiteral("0.0.0.0");
  // The Windows kind of the console's own PC.
  int localWindowsKind = 0;
  // Why this host reaches no PC's service manager, its own included, so that it can neither
  // install agents nor run one (a Linux console); empty where it can.
  QString serviceManagerRefusal;
  // The site's keys, current first (see SiteKeyFile.h); empty while the site has made none, and
  // then the console speaks to agents as it always did.
  std::vector<SiteKey> siteKeys;

  // Points the agent client at the host (a name or address) over the link, with this console's
  // name service; the site's keys are the caller's to give.
  void PrepareAgentClient(TRemoteCommsClass& comms, const QString& host,
                          const AgentLink& link) const;

  [[nodiscard]] QString AgentProgram() const {
    return programFolder + QStringLiteral("dwAgent.exe");
  }
};

// The environment of a console on this host: the folders given, else the running program's folder
// and the console's folder below the common application data; the port and time limit come from
// the data folder's Config.ini.
[[nodiscard]] ConsoleEnvironment MakeConsoleEnvironment(Host& host, const QString& dataFolder = {},
                                                        const QString& programFolder = {});

}  // namespace dw
