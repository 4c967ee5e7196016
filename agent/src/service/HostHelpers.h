#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Firewall.h"
#include "platform/Registry.h"
#include "platform/Sessions.h"
#include "platform/System.h"
#include "shared/WindowsFamily.h"

namespace dw {

// The classification of the running system, asked afresh each time.
[[nodiscard]] int GetWindowsFamily(SystemInfo& system);

// A program file's version as "major.minor.release.build"; empty without a readable version.
[[nodiscard]] std::string GetFileVersionText(Files& files, std::string_view path);

// The agent's data folder in the PC's form: the common application data folder and
// Tollerwick\Dozewell\dwAgent; empty when there is no common application data folder.
[[nodiscard]] std::string GetAgentDataFolder(Files& files);

// Opens a folder or file of the agent's to the PC's users for reading, keeping full access for
// administrators and the service's own account; nothing to do on the 9x family. The agent's
// files are written only by the service, so readers need no more.
bool GrantAgentAccess(Files& files, Identity& identity, int windowsFamily, std::string_view path);

// Closes a file that holds a secret to everyone but administrators and the service's own
// account; nothing to do on the 9x family, which has no access lists.
bool RestrictToAdministrators(Files& files, Identity& identity, int windowsFamily,
                              std::string_view path);

// Registers the program with the firewall under the given name: through the firewall object,
// else in the firewall's authorised-application lists in the registry. No firewall before XP.
bool AddFirewallException(Firewall& firewall, Registry& registry, int windowsFamily,
                          std::string_view programPath, std::string_view name);

}  // namespace dw
