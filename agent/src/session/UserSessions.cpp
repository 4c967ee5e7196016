/*
 * Finds out who is logged on by locating the running shell process, and impersonates the console
 * user. UserLookup reads the shell's name from System.ini on 9x, or from the Winlogon key
 * otherwise, and matches its path against the process list. The shell's owner gives the user's
 * SID, and the SID gives a user name. TImpersonation takes the console token, loads the user's
 * profile once and impersonates until Revert or destruction; ImpersonationMaker makes a new one on
 * each call.
 */
#include "UserSessions.h"

#include <filesystem>

#include "platform/TextCase.h"
#include "shared/IniFile.h"
#include "shared/WindowsFamily.h"

namespace dw {
namespace {

constexpr std::string_view kWinlogonKey =
    "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr std::string_view kExplorerKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

// The file name of a system-form path ("C:\WINDOWS\explorer.exe" -> "explorer.exe").
std::string_view fileNameOf(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string readText(Registry& registry, RegRoot root, std::string_view key,
                     std::string_view name) {
  const auto value = registry.readValue(root, key, name);
  if (!value ||
      (value.value().type != RegType::String && value.value().type != RegType::ExpandString)) {
    return {};
  }
  return value.value().text;
}

// Unknown (0) and every NT family count as NT here.
bool isNtFamily(int family) {
  return !IsWindows9x(family) && family != kWin32s;
}

}  // namespace

UserLookup::UserLookup(Registry& registry, Files& files, Identity& identity, int windowsFamily)
    : registry_(registry), files_(files), identity_(identity), family_(windowsFamily) {}

std::optional<std::string> UserLookup::shellProgramName() {
  if (IsWindows9x(family_)) {
    IniFile systemIni;
    const auto path = std::filesystem::path(files_.windowsDirectory()) / "System.ini";
    // A missing System.ini leaves the empty file, which gives the default shell.
    (void)systemIni.loadFromFile(path);
    return systemIni.readString("boot", "Shell", "explorer.exe");
  }
  if (!registry_.keyExists(RegRoot::LocalMachine, kWinlogonKey)) {
    return std::nullopt;
  }
  // With the key present but Shell missing or not text, the result is empty; FindShellProcess
  // treats that the same as a missing key.
  return readText(registry_, RegRoot::LocalMachine, kWinlogonKey, "Shell");
}

std::optional<ProcessEntry> UserLookup::FindShellProcess() {
  const auto shell = shellProgramName();
  if (!shell || shell->empty()) {
    return std::nullopt;
  }
  // The shell is resolved to a full path and its short form, so that processes listed with long or
  // short paths can both match.
  const auto fullPath = files_.searchPath(*shell);
  if (!fullPath) {
    return std::nullopt;
  }
  const auto shellShort = files_.shortPath(fullPath.value());
  if (!shellShort) {
    return std::nullopt;
  }
  const auto shellFile = fileNameOf(fullPath.value());
  const auto processes = identity_.processes();
  if (!processes) {
    return std::nullopt;
  }
  for (const auto& entry : processes.value()) {
    bool match = false;
    // A process without an image path is matched by file name, one whose path has a short form by
    // short path, and any other by the file name of its path; all comparisons ignore letter case.
    // The first match in the list wins.
    if (entry.imagePath.empty()) {
      match = iequals(entry.fileName, shellFile);
    } else if (const auto entryShort = files_.shortPath(entry.imagePath)) {
      match = iequals(entryShort.value(), shellShort.value());
    } else {
      match = iequals(fileNameOf(entry.imagePath), shellFile);
    }
    if (match) {
      return entry;
    }
  }
  return std::nullopt;
}

bool UserLookup::UserLoggedOn() {
  return FindShellProcess().has_value();
}

std::optional<std::string> UserLookup::GetLoggedOnUserSid() {
  if (!isNtFamily(family_)) {
    return std::nullopt;
  }
  const auto shell = FindShellProcess();
  if (!shell) {
    return std::nullopt;
  }
  // The SID is the owner of the shell process; an empty SID counts as no user.
  auto sid = identity_.processUserSid(shell->pid);
  if (!sid || sid.value().empty()) {
    return std::nullopt;
  }
  return std::move(sid).value();
}

std::string UserLookup::UserNameFromSid(std::string_view sid) {
  if (isNtFamily(family_)) {
    if (auto name = identity_.accountName(sid); name && !name.value().empty()) {
      return std::move(name).value();
    }
  }
  // The fallback reads "\\<sid>\\Software\\...\\Explorer" under Users, and then the machine's
  // DefaultUserName, which may be empty.
  const std::string hiveKey = "\\" + std::string(sid) + std::string(kExplorerKey);
  if (auto name = readText(registry_, RegRoot::Users, hiveKey, "Logon User Name"); !name.empty()) {
    return name;
  }
  return readText(registry_, RegRoot::LocalMachine, kWinlogonKey, "DefaultUserName");
}

bool UserLookup::EnablePrivilege(std::string_view name) {
  return identity_.enablePrivilege(name).ok();
}

bool UserLookup::EnablePrivilege(std::initializer_list<std::string_view> names) {
  bool all = true;
  for (const auto name : names) {
    // The call comes before && so that every name is tried even after a failure.
    all = EnablePrivilege(name) && all;
  }
  return all;
}

TImpersonation::TImpersonation(Identity& identity, UserLookup& users, int windowsFamily)
    : identity_(identity), users_(users), family_(windowsFamily) {}

TImpersonation::~TImpersonation() {
  // Impersonation ends before the profile is unloaded and the token released.
  Revert();
  profile_.reset();
  token_.reset();
}

bool TImpersonation::Start() {
  if (IsWindows9x(family_)) {
    // On 9x there is nothing to impersonate; true lets the caller carry on as the agent.
    return true;
  }
  // The token and the profile are kept across Start calls, so a later Start only impersonates
  // again.
  if (!token_) {
    auto token = identity_.consoleUserToken();
    if (!token) {
      return false;
    }
    token_ = std::move(token).value();
  }
  if (!profile_) {
    loadProfile();
  }
  if (!identity_.impersonate(*token_)) {
    return false;
  }
  impersonating_ = true;
  userName_ = identity_.currentUserName();
  return true;
}

void TImpersonation::loadProfile() {
  (void)users_.EnablePrivilege(
      {"SeRestorePrivilege", "SeBackupPrivilege", "SeImpersonatePrivilege"});
  const auto userName = users_.UserNameFromSid(token_->userSid());
  // An unknown profile path becomes empty and is still passed to loadUserProfile.
  const auto profilePath = identity_.profilePath(userName).valueOr({});
  // Without a loaded profile the user's hive may still be reachable; impersonation goes on.
  if (auto profile = identity_.loadUserProfile(*token_, userName, profilePath)) {
    profile_ = std::move(profile).value();
  }
}

void TImpersonation::Revert() {
  // Revert does nothing when not impersonating, so the destructor can call it after an explicit
  // Revert.
  if (!impersonating_) {
    return;
  }
  userName_.clear();
  identity_.revertToSelf();
  impersonating_ = false;
}

ImpersonationMaker::ImpersonationMaker(Identity& identity, UserLookup& users, int windowsFamily)
    : identity_(identity), users_(users), family_(windowsFamily) {}

std::unique_ptr<UserImpersonation> ImpersonationMaker::NewImpersonation() {
  return std::make_unique<TImpersonation>(identity_, users_, family_);
}

}  // namespace dw
