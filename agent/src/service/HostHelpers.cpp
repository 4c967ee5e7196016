/*
 * Wraps the platform queries and changes the agent needs: the system's family, a file's version as
 * text, the agent's data folder, access lists for its files, and firewall registration. The access
 * and firewall functions take the family first, and on systems that lack the feature they do
 * nothing and report success. Account names are looked up by SID, and the given English name is
 * used when the lookup fails.
 */
#include "HostHelpers.h"

#include <filesystem>

#include "SystemPaths.h"

namespace dw {
namespace {

constexpr std::uint32_t kGenericRead = 0x80000000;
constexpr std::uint32_t kGenericExecute = 0x20000000;
// Object inherit, container inherit, no propagation: the folder's direct entries inherit.
constexpr std::uint32_t kFolderInheritance = 7;

std::string accountOr(Identity& identity, std::string_view sid, std::string_view fallback) {
  auto name = identity.accountName(sid);
  return name ? name.value() : std::string(fallback);
}

constexpr std::string_view kFirewallLists[] = {
    "\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\"
    "DomainProfile\\AuthorizedApplications\\List",
    "\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\"
    "StandardProfile\\AuthorizedApplications\\List",
};

// Adds or updates the program's entry in one registry list, under a value named by the program's
// path. An equal value is left unwritten, and only a failure to create the key or to write the
// value gives false.
bool writeFirewallList(Registry& registry, std::string_view key, std::string_view programPath,
                       const std::string& text) {
  if (!registry.createKey(RegRoot::LocalMachine, key)) {
    return false;
  }
  const auto current = registry.readValue(RegRoot::LocalMachine, key, programPath);
  if (current && current.value() == RegValue::string(text)) {
    return true;
  }
  return registry.writeValue(RegRoot::LocalMachine, key, programPath, RegValue::string(text)).ok();
}

}  // namespace

// Without a readable OS version, the family comes from the overload that is given no version.
int GetWindowsFamily(SystemInfo& system) {
  const auto version = system.osVersion();
  if (!version) {
    return GetWindowsFamily(std::nullopt);
  }
  const auto& v = version.value();
  return GetWindowsFamily(WindowsVersion{v.platformId, v.major, v.minor, v.productType});
}

std::string GetFileVersionText(Files& files, std::string_view path) {
  const auto version = files.fileVersion(path);
  if (!version) {
    return {};
  }
  const auto& v = version.value();
  // Major 5, minor 1, release 2600 and build 0 give "5.1.2600.0"; all four parts always appear.
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.release) +
         "." + std::to_string(v.build);
}

std::string GetAgentDataFolder(Files& files) {
  const auto common = files.commonAppDataFolder();
  if (common.empty()) {
    return {};
  }
  return SystemPathJoin(common, "Tollerwick\\Dozewell\\dwAgent");
}

bool GrantAgentAccess(Files& files, Identity& identity, int windowsFamily, std::string_view path) {
  if (IsWindows9x(windowsFamily)) {
    return true;
  }
  std::error_code ec;
  // A folder's entries carry inheritance flags, so that files created in it later get the same
  // access; a file gets none. A failed check counts as a file.
  const bool folder = std::filesystem::is_directory(std::filesystem::path(path), ec);
  const auto inheritance = folder ? kFolderInheritance : 0;
  AccessList list{.present = true, .entries = {}};
  list.entries.push_back({accountOr(identity, "S-1-5-32-545", "Users"),
                          kGenericRead | kGenericExecute, inheritance, true});
  list.entries.push_back(
      {accountOr(identity, "S-1-5-32-544", "Administrators"), kGenericAll, inheritance, true});
  // The running account gets full access too, but only when its name is known.
  const auto self = identity.currentUserName();
  if (!self.empty()) {
    list.entries.push_back({self, kGenericAll, inheritance, true});
  }
  return files.setAccessList(path, list).ok();
}

bool RestrictToAdministrators(Files& files, Identity& identity, int windowsFamily,
                              std::string_view path) {
  if (IsWindows9x(windowsFamily)) {
    return true;
  }
  AccessList list{.present = true, .entries = {}};
  // The new list holds only these two entries, without inheritance.
  list.entries.push_back({accountOr(identity, "S-1-5-18", "SYSTEM"), kGenericAll, 0, true});
  list.entries.push_back(
      {accountOr(identity, "S-1-5-32-544", "Administrators"), kGenericAll, 0, true});
  return files.setAccessList(path, list).ok();
}

bool AddFirewallException(Firewall& firewall, Registry& registry, int windowsFamily,
                          std::string_view programPath, std::string_view name) {
  if (windowsFamily >= kWin95 && windowsFamily <= kWinNT4) {
    return true;
  }
  const AuthorizedApplication application{.imagePath = std::string(programPath),
                                          .name = std::string(name),
                                          .scope = 0,
                                          .ipVersion = 2,
                                          .enabled = true};
  // The registry lists are the fallback, used only when the firewall object refuses the program.
  if (firewall.addAuthorizedApplication(application)) {
    return true;
  }
  const auto text = std::string(programPath) + ":*:Enabled:" + std::string(name);
  // Both lists must hold the program.
  bool result = true;
  for (const auto key : kFirewallLists) {
    // The write is placed before "&& result", so the second list is still written after the first
    // one fails.
    result = writeFirewallList(registry, key, programPath, text) && result;
  }
  return result;
}

}  // namespace dw
