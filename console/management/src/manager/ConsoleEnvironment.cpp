/*
 * Builds the console's working environment from the host. It settles the program and data folders,
 * reads the agent connection settings from the stored configuration, and loads the site keys. It
 * also records the version of the agent program shipped beside the console, the local Windows
 * family, and whether the service manager is unsupported. MakeConsoleEnvironment fills all of this
 * in one pass, and PrepareAgentClient later copies the agent settings into a comms client.
 */
#include "management/manager/ConsoleEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include "management/agentclient/RemoteComms.h"
#include "management/agentclient/SiteKeyFile.h"
#include "shared/WindowsFamily.h"
#include "store/ConsoleSettings.h"

namespace dw {

namespace {

QString withSlash(const QString& folder) {
  // Both folders end in a slash so that file names can be appended directly, as with kConfigFile
  // below.
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString textOf(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

AgentLink AgentLinkOf(const TRODavoSettings& settings) {
  AgentLink link;
  link.port = settings.commsPort;
  // Zero or a negative value keeps the default read timeout of AgentLink.
  if (settings.agentReadTimeout > 0) {
    link.readTimeout = std::chrono::seconds(settings.agentReadTimeout);
  }
  return link;
}

void ConsoleEnvironment::PrepareAgentClient(TRemoteCommsClass& comms, const QString& address,
                                            const AgentLink& link) const {
  comms.Host = address;
  comms.Port = link.port;
  comms.ReadTimeout = link.readTimeout;
  Network& network = host->network();
  // The lambda keeps a reference to the host's network, so the host has to outlive the client. It
  // returns the first resolved address, or an empty string when resolving fails or finds nothing.
  comms.ResolveName = [&network](const QString& name) {
    const auto found = network.resolveName(name.toStdString());
    return found && !found.value().empty() ? QString::fromStdString(found.value().front())
                                           : QString();
  };
}

ConsoleEnvironment MakeConsoleEnvironment(Host& host, const QString& dataFolder,
                                          const QString& programFolder) {
  ConsoleEnvironment environment;
  environment.host = &host;
  Files& files = host.files();
  const auto program = files.nativePath(files.programPath());
  // An explicit folder wins. Otherwise the folder of the running program is used, in native form
  // when the path can be converted.
  environment.programFolder = withSlash(
      programFolder.isEmpty()
          ? QFileInfo(textOf(program ? program.value() : files.programPath())).absolutePath()
          : QDir(programFolder).absolutePath());
  // The shell names the common folder in the PC's own form.
  const std::string common = files.commonAppDataFolder();
  const auto nativeCommon = files.nativePath(common);
  environment.dataFolder = withSlash(
      dataFolder.isEmpty() ? DataFolder(textOf(nativeCommon ? nativeCommon.value() : common))
                           : QDir(dataFolder).absolutePath());

  // The password key is read from the program folder, so that folder has to be settled before the
  // settings are loaded.
  TRODavoSettings settings(textOf(host.network().computerName()),
                           PasswordCipher(LoadPasswordKey(environment.programFolder)));
  settings.LoadSettings(environment.dataFolder + QLatin1String(kConfigFile));
  environment.agent = AgentLinkOf(settings);
  // A host that may not send pings connects to the agents' port instead.
  host.network().setEchoFallbackPort(settings.commsPort);

  // Missing or unreadable site keys leave the list empty.
  if (const auto keys = LoadSiteKeys(environment.dataFolder)) {
    environment.siteKeys = keys->all();
  }

  if (const auto version = files.fileVersion(environment.AgentProgram().toStdString())) {
    const FileVersion& v = version.value();
    environment.shippedAgentVersion =
        QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
  }
  const auto os = host.system().osVersion();
  environment.localWindowsKind = GetWindowsFamily(
      os ? std::optional<WindowsVersion>(WindowsVersion{os.value().platformId, os.value().major,
                                                        os.value().minor, os.value().productType})
         : std::nullopt);
  // Only an unsupported service manager is recorded; any other failure to open it leaves the
  // refusal empty.
  if (auto services = host.serviceControl().open({}, ServiceManagerAccess::Connect);
      !services && services.error().code == errc::NotSupported) {
    environment.serviceManagerRefusal = textOf(services.error().message);
  }
  return environment;
}

}  // namespace dw
