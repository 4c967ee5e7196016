/*
 * Registry key paths, relative to a hive root, that the simulated machine's areas read and write.
 * The first group lives under the machine hive and the second under each user's hive. Separators
 * are single backslashes, which the literals write doubled.
 */
#pragma once

#include <string_view>

namespace dw::sim::regpath {

// Machine hive.
inline constexpr std::string_view kWinlogon =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
inline constexpr std::string_view kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::string_view kMachinePowerCfg =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg";
// The policies key and the global policy key both lie under kMachinePowerCfg, so a change to that
// path has to be carried into these two.
inline constexpr std::string_view kMachinePowerPolicies =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\PowerPolicies";
inline constexpr std::string_view kMachineGlobalPolicy =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\GlobalPowerPolicy";
// Adjacent literals join into one path; the domain and standard lists differ only in the profile
// key.
inline constexpr std::string_view kFirewallDomainList =
    "SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\DomainProfile\\"
    "AuthorizedApplications\\List";
inline constexpr std::string_view kFirewallStandardList =
    "SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\"
    "StandardProfile\\AuthorizedApplications\\List";

// User hives.
inline constexpr std::string_view kUserPowerCfg = "Control Panel\\PowerCfg";
// These mirror the machine-hive power keys under the shorter user-hive root.
inline constexpr std::string_view kUserPowerPolicies = "Control Panel\\PowerCfg\\PowerPolicies";
inline constexpr std::string_view kUserGlobalPolicy = "Control Panel\\PowerCfg\\GlobalPowerPolicy";
inline constexpr std::string_view kUserExplorer =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

}  // namespace dw::sim::regpath
