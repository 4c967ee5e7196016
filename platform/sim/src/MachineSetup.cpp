/*
 * Builds a simulated machine's initial contents and manages its users and logon session.
 * populateMachine first updates the stored config, giving a SID to each user that lacks one and
 * recording a boot time. It then creates folders, a placeholder shell file and the registry hives:
 * one machine hive, plus user hives for the default user, the system SID and each configured user.
 * addUser, logonUser and logoffUser each change the config through machine.updateConfig, and
 * addUser also writes the new user's hive and folder. A user SID is the machine's SID prefix plus
 * a relative id counting up from kFirstUserRid.
 */
#include "sim/MachineSetup.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "platform/PowerPolicy.h"
#include "sim/HiveFile.h"
#include "sim/RegistryPaths.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// The lowest relative id given to a user; nextRid never returns less.
constexpr std::uint32_t kFirstUserRid = 1003;
// Shell process entries get ids above any the host hands out, so they never clash.
constexpr std::uint32_t kShellPidBase = 0x7F000000;

std::vector<std::string> keyNames(std::string_view path) {
  return splitKeyPath(path);
}

// The key path of scheme number index under a policies key; for example, index 2 appends the
// subkey "2".
std::vector<std::string> schemeKey(std::string_view policiesKey, std::size_t index) {
  auto names = keyNames(policiesKey);
  names.push_back(std::to_string(index));
  return names;
}

RegValue bytesValue(std::span<const std::uint8_t> bytes) {
  return RegValue::binaryValue(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Our own global policy record: its revision, then room for settings nobody here reads.
RegValue globalPolicy() {
  std::vector<std::uint8_t> bytes(32, 0);
  bytes[0] = 1;
  return RegValue::binaryValue(std::move(bytes));
}

// Derives the machine half of a scheme from its user half. The doze timeouts copy the user's idle
// timeouts, and every minimum and reduced-latency sleep state is set to sleeping state 1.
MachinePowerPolicy machinePartOf(const UserPowerPolicy& user) {
  MachinePowerPolicy machine;
  machine.Revision = 1;
  machine.MinSleepAc = PowerSystemSleeping1;
  machine.MinSleepDc = PowerSystemSleeping1;
  machine.ReducedLatencySleepAc = PowerSystemSleeping1;
  machine.ReducedLatencySleepDc = PowerSystemSleeping1;
  machine.DozeTimeoutAc = user.IdleTimeoutAc;
  machine.DozeTimeoutDc = user.IdleTimeoutDc;
  return machine;
}

// Version 6 and later use the ProgramData folder; older versions use the All Users folder under
// Documents and Settings.
std::string commonAppDataOf(const MachineConfig& config) {
  return config.os.major >= 6 ? "C:\\ProgramData"
                              : "C:\\Documents and Settings\\All Users\\Application Data";
}

// The keys are made inside the callback passed to machineHive(machine).update. Each default scheme
// gets a Policies value at the same index where writeUserHive stores that scheme, with the machine
// part derived by machinePartOf.
Result<void> writeMachineHive(const Machine& machine, const MachineConfig& config) {
  return machineHive(machine).update([&](HiveKey& root) -> Result<void> {
    HiveKey& winlogon = root.make(keyNames(regpath::kWinlogon));
    winlogon.setValue("Shell", RegValue::string("Explorer.exe"));
    // Holds the first configured user's name, or an empty string when there are no users.
    winlogon.setValue("DefaultUserName",
                      RegValue::string(config.users.empty() ? "" : config.users.front().name));
    root.make(keyNames(regpath::kShellFolders))
        .setValue("Common AppData", RegValue::string(commonAppDataOf(config)));
    const auto& schemes = defaultUserPowerSchemes();
    for (std::size_t i = 0; i < schemes.size(); ++i) {
      root.make(schemeKey(regpath::kMachinePowerPolicies, i))
          .setValue("Policies", bytesValue(machinePartOf(schemes[i].policy).toBytes()));
    }
    root.make(keyNames(regpath::kMachineGlobalPolicy)).setValue("Policies", globalPolicy());
    // The firewall list keys are created empty, and only when the config enables the firewall.
    if (config.firewall) {
      root.make(keyNames(regpath::kFirewallDomainList));
      root.make(keyNames(regpath::kFirewallStandardList));
    }
    return {};
  });
}

// Fails with InvalidName when userHive yields no hive for the SID. An empty userName skips the
// Explorer logon name; populateMachine uses that for the default-user and system hives.
Result<void> writeUserHive(const Machine& machine, std::string_view sid,
                           std::string_view userName) {
  const auto hive = userHive(machine, sid);
  if (!hive) {
    return sysError(errc::InvalidName);
  }
  return hive->update([&](HiveKey& root) -> Result<void> {
    // "0" names the subkey of the first scheme written below.
    root.make(keyNames(regpath::kUserPowerCfg))
        .setValue("CurrentPowerPolicy", RegValue::string("0"));
    const auto& schemes = defaultUserPowerSchemes();
    for (std::size_t i = 0; i < schemes.size(); ++i) {
      HiveKey& key = root.make(schemeKey(regpath::kUserPowerPolicies, i));
      key.setValue("Name", RegValue::string(schemes[i].name));
      key.setValue("Description", RegValue::string(schemes[i].description));
      key.setValue("Policies", bytesValue(schemes[i].policy.toBytes()));
    }
    root.make(keyNames(regpath::kUserGlobalPolicy)).setValue("Policies", globalPolicy());
    if (!userName.empty()) {
      root.make(keyNames(regpath::kUserExplorer))
          .setValue("Logon User Name", RegValue::string(std::string(userName)));
    }
    return {};
  });
}

// Parses the text after the last dash, e.g. "S-1-5-21-1-2-3-1005" gives 1005. No dash, or text
// that is not a number, gives 0.
std::uint32_t ridOf(std::string_view sid) {
  const auto dash = sid.rfind('-');
  const auto rid =
      dash == std::string_view::npos ? std::nullopt : parseInteger(sid.substr(dash + 1));
  return rid ? static_cast<std::uint32_t>(*rid) : 0;
}

// Returns one above the highest existing user RID, but never less than kFirstUserRid. For example,
// users at 1003 and 1007 give 1008, while users with RIDs below 1003 leave it at 1003.
std::uint32_t nextRid(const MachineConfig& config) {
  std::uint32_t next = kFirstUserRid;
  for (const auto& user : config.users) {
    if (!user.sid.empty()) {
      next = std::max(next, ridOf(user.sid) + 1);
    }
  }
  return next;
}

// Errors go to ec and are not returned, and a Windows path that does not map to the host is
// skipped without error.
void makeFolder(const Machine& machine, std::string_view windowsPath, std::error_code& ec) {
  if (auto host = machine.paths().toHost(windowsPath)) {
    fs::create_directories(host.value(), ec);
  }
}

// The Windows path of the shell program named by Winlogon, looked up in the system folder and
// the Windows directory.
std::string findShellProgram(const Machine& machine, const MachineConfig& config) {
  // If the hive fails to load or the Shell value is empty, the "explorer.exe" fallback stays.
  auto hive = machineHive(machine).load();
  std::string shell = "explorer.exe";
  if (hive) {
    if (const HiveKey* key = hive.value().find(keyNames(regpath::kWinlogon))) {
      if (const RegValue* value = key->value("Shell"); value && !value->text.empty()) {
        shell = value->text;
      }
    }
  }
  // System32 is tried before the Windows directory itself. The first existing file is returned
  // with its on-disk case, via a round trip through the mapper. An empty string means none was
  // found.
  for (const std::string& folder : {config.windowsDir + "\\System32", config.windowsDir}) {
    const std::string candidate = folder + "\\" + shell;
    std::error_code ec;
    if (auto host = machine.paths().toHost(candidate); host && fs::exists(host.value(), ec)) {
      return machine.paths().toWindows(host.value()).value_or(candidate);
    }
  }
  return {};
}

}  // namespace

// The callback copies the updated config out, so the later steps use the SIDs and boot time just
// stored.
Result<void> populateMachine(const Machine& machine) {
  MachineConfig config;
  auto updated = machine.updateConfig([&](MachineConfig& c) {
    const std::string prefix = machineSidPrefix(c.name);
    for (auto& user : c.users) {
      // Only users without a SID get one. nextRid(c) is recomputed for each user, so SIDs assigned
      // earlier in this loop raise the next one; two new users on a fresh machine get 1003 and
      // 1004.
      if (user.sid.empty()) {
        user.sid = prefix + "-" + std::to_string(nextRid(c));
      }
    }
    // An existing boot time is kept, so populating again does not reset it.
    if (c.bootedMs == 0) {
      c.bootedMs = utcNowMs();
    }
    config = c;
  });
  if (!updated) {
    return updated;
  }

  // Folder errors collect in ec and are never checked; only a failed hive write stops setup.
  std::error_code ec;
  makeFolder(machine, commonAppDataOf(config), ec);
  for (const auto& user : config.users) {
    makeFolder(machine, "C:\\Documents and Settings\\" + user.name, ec);
  }
  if (auto windows = machine.paths().toHost(config.windowsDir)) {
    // A placeholder file so that the shell lookup at logon finds a program in the Windows
    // directory.
    std::ofstream(windows.value() / "explorer.exe") << "the shell of the simulated machine\n";
  }

  if (auto written = writeMachineHive(machine, config); !written) {
    return written;
  }
  // The default-user and system hives get no logon user name.
  for (const auto sid : {kDefaultUserKey, kSystemSid}) {
    if (auto written = writeUserHive(machine, sid, ""); !written) {
      return written;
    }
  }
  for (const auto& user : config.users) {
    if (auto written = writeUserHive(machine, user.sid, user.name); !written) {
      return written;
    }
  }
  return {};
}

// If a user with that name already exists, ignoring case, fails with AlreadyExists and leaves the
// config unchanged. The hive and folder are written only after the config update succeeds.
Result<SimUser> addUser(const Machine& machine, std::string_view name, bool canWritePowerSchemes) {
  SimUser added;
  bool exists = false;
  auto updated = machine.updateConfig([&](MachineConfig& c) {
    if (c.findUser(name) != nullptr) {
      exists = true;
      return;
    }
    // The new SID takes the next free RID, one above the highest present.
    added = SimUser{std::string(name), machineSidPrefix(c.name) + "-" + std::to_string(nextRid(c)),
                    canWritePowerSchemes, ""};
    c.users.push_back(added);
  });
  if (!updated) {
    return updated.error();
  }
  if (exists) {
    return SysError{errc::AlreadyExists, "The machine already has a user " + std::string(name)};
  }
  if (auto written = writeUserHive(machine, added.sid, added.name); !written) {
    return written.error();
  }
  std::error_code ec;
  // Folder creation errors are ignored.
  makeFolder(machine, "C:\\Documents and Settings\\" + added.name, ec);
  return added;
}

// Reads the config once to find the user and shell. It then stores a fresh session holding the
// shell's pid, its image path and the logon time as the last input.
Result<void> logonUser(const Machine& machine, std::string_view name) {
  auto config = machine.config();
  if (!config) {
    return config.error();
  }
  const SimUser* user = config.value().findUser(name);
  if (user == nullptr) {
    return sysError(errc::NoneMapped);
  }
  const std::string userName = user->name;
  // kShellPidBase plus the low 16 bits of the RID, e.g. RID 1003 gives 0x7F0003EB. RIDs that
  // differ by a multiple of 65536 give the same pid.
  const std::uint32_t pid = kShellPidBase + (ridOf(user->sid) & 0xFFFF);
  const std::string shell = findShellProgram(machine, config.value());
  return machine.updateConfig([&](MachineConfig& c) {
    c.session = SimSession{userName, pid, shell, utcNowMs()};
  });
}

// Clears the user, pid and shell image, but keeps lastInputMs.
Result<void> logoffUser(const Machine& machine) {
  return machine.updateConfig([](MachineConfig& c) {
    c.session.user.clear();
    c.session.shellPid = 0;
    c.session.shellImage.clear();
  });
}

}  // namespace dw::sim
