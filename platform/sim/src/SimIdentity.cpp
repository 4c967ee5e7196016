/*
 * Answers identity and session questions for one simulated machine from its configuration and its
 * run directory, reading the configuration afresh on every call. The process list is the session's
 * shell followed by each live process recorded as "<pid>.ini" under run/proc. Tokens are made only
 * by consoleUserToken, and impersonate accepts no other kind. Impersonation, privileges and
 * desktop grants are stored through the machine, so other areas and processes see them. Idle time
 * comes from the last input stamp, which sendKey renews.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "sim/FileStore.h"
#include "sim/HiveFile.h"
#include "sim/Ini.h"
#include "sim/SimHost.h"
#include "sim/Spawn.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// Only these names are accepted by enablePrivilege; any other name fails with NoSuchPrivilege. The
// match ignores case.
constexpr std::string_view kKnownPrivileges[] = {
    "SeAssignPrimaryTokenPrivilege",
    "SeBackupPrivilege",
    "SeChangeNotifyPrivilege",
    "SeDebugPrivilege",
    "SeImpersonatePrivilege",
    "SeIncreaseQuotaPrivilege",
    "SeLoadDriverPrivilege",
    "SeRemoteShutdownPrivilege",
    "SeRestorePrivilege",
    "SeSecurityPrivilege",
    "SeShutdownPrivilege",
    "SeSystemtimePrivilege",
    "SeTakeOwnershipPrivilege",
    "SeTcbPrivilege",
    "SeUndockPrivilege",
};

// What an ordinary user's token holds; the system account holds every privilege.
constexpr std::string_view kUserPrivileges[] = {
    "SeChangeNotifyPrivilege",
    "SeShutdownPrivilege",
    "SeUndockPrivilege",
};

// A linear scan that compares names without regard to case. Both privilege arrays convert to the
// span.
bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view known) { return iequals(known, name); });
}

// The logon SID is built from the shell's pid, so shell 1234 gives "S-1-5-5-0-1234". Each shell
// gets its own logon SID, and allowDesktopAccess grants access under that SID. The session id is
// always 0.
class SimToken : public AccessToken {
 public:
  SimToken(std::string userSid, std::uint32_t shellPid)
      : userSid_(std::move(userSid)), logonSid_("S-1-5-5-0-" + std::to_string(shellPid)) {}

  std::string userSid() const override { return userSid_; }
  std::string logonSid() const override { return logonSid_; }
  std::uint32_t sessionId() const override { return 0; }

 private:
  std::string userSid_;
  std::string logonSid_;
};

// The user's hive stays loaded in the simulation, so there is nothing to unload.
class SimUserProfile : public UserProfile {};

// The process of an entry runs until it ends, whether or not anyone has reaped it yet, and a
// later process that happens to get its id is not it.
bool stillRunning(std::uint32_t pid, const IniFile& entry) {
  // The start time is compared as decimal text with the entry's [Process] Start value. A missing
  // process, or one started at another time under a reused pid, counts as not running.
  const auto started = processStartTime(static_cast<pid_t>(pid));
  return started && std::to_string(*started) == entry.value("Process", "Start");
}

// The owner SID is kept beside the public entry. processes() drops it, and processUserSid reads
// it.
struct ProcessRecord {
  ProcessEntry entry;
  std::string sid;
};

std::string fileNameOf(std::string_view windowsPath) {
  // The name is cut after the last backslash or slash, so "C:\Windows\explorer.exe" gives
  // "explorer.exe". With no separator the whole text is returned.
  const auto slash = windowsPath.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? windowsPath : windowsPath.substr(slash + 1));
}

class SimIdentity : public Identity {
 public:
  explicit SimIdentity(const Machine& machine) : machine_(machine) {}

  Result<std::vector<ProcessEntry>> processes() override {
    auto records = processRecords();
    if (!records) {
      return records.error();
    }
    std::vector<ProcessEntry> entries;
    for (auto& record : records.value()) {
      entries.push_back(std::move(record.entry));
    }
    return entries;
  }

  Result<std::string> processUserSid(std::uint32_t pid) override {
    // The calling process is answered from processSid() without reading the process records.
    if (pid == static_cast<std::uint32_t>(::getpid())) {
      return processSid();
    }
    auto records = processRecords();
    if (!records) {
      return records.error();
    }
    for (const auto& record : records.value()) {
      if (record.entry.pid == pid) {
        return record.sid;
      }
    }
    // A pid that is not in the records, including one whose process has ended, gives
    // InvalidParameter.
    return sysError(errc::InvalidParameter);
  }

  Result<std::string> accountName(std::string_view sid) override {
    // These well-known SIDs are answered before the configuration is read, so they still resolve
    // when it cannot be read.
    if (iequals(sid, kSystemSid)) {
      return std::string("SYSTEM");
    }
    if (iequals(sid, kEveryoneSid)) {
      return std::string("Everyone");
    }
    if (iequals(sid, "S-1-5-32-544")) {
      return std::string("Administrators");
    }
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    if (const SimUser* user = config.value().findUserBySid(sid)) {
      return user->name;
    }
    return sysError(errc::NoneMapped);
  }

  Result<void> enablePrivilege(std::string_view name) override {
    if (!contains(kKnownPrivileges, name)) {
      return sysError(errc::NoSuchPrivilege);
    }
    // Unknown names fail first, whoever calls. A caller other than the system account is then
    // limited to kUserPrivileges: a user may enable SeShutdownPrivilege, but SeDebugPrivilege
    // gives NotAllAssigned.
    if (processSid() != kSystemSid && !contains(kUserPrivileges, name)) {
      return sysError(errc::NotAllAssigned);
    }
    // The enabled privilege is stored through the machine, where privilegeEnabled reads it, for
    // example in power control.
    markPrivilegeEnabled(machine_, name);
    return {};
  }

  Result<std::unique_ptr<AccessToken>> consoleUserToken() override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    const SimSession& session = config.value().session;
    const SimUser* user = config.value().findUser(session.user);
    // Fails with NoToken when no user is logged on or the logged-on user is missing from the
    // configuration.
    if (session.user.empty() || user == nullptr) {
      return sysError(errc::NoToken);
    }
    // Only the system account may take another session's token.
    const std::string own = processSid();
    // A caller may take its own session's token; the SIDs are compared without regard to case.
    if (own != kSystemSid && !iequals(own, user->sid)) {
      return sysError(errc::PrivilegeNotHeld);
    }
    return std::unique_ptr<AccessToken>(std::make_unique<SimToken>(user->sid, session.shellPid));
  }

  Result<void> impersonate(const AccessToken& token) override {
    // Only a SimToken passes this check. Any other AccessToken gives InvalidHandle.
    if (dynamic_cast<const SimToken*>(&token) == nullptr) {
      return sysError(errc::InvalidHandle);
    }
    // Stores the token's user SID as the calling thread's identity. threadSid reads it back and
    // revertThread clears it.
    impersonateOnThread(machine_, token.userSid());
    return {};
  }

  void revertToSelf() override { revertThread(machine_); }

  std::string currentUserName() override {
    // A SID that cannot be mapped gives an empty name, not an error.
    return accountName(threadSid(machine_)).valueOr(std::string());
  }

  std::string currentUserSid() override { return threadSid(machine_); }

  Result<std::string> profilePath(std::string_view userName) override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    const SimUser* user = config.value().findUser(userName);
    if (user == nullptr) {
      return sysError(errc::UserNotFound);
    }
    return user->profilePath;
  }

  Result<std::unique_ptr<UserProfile>> loadUserProfile(const AccessToken& token, std::string_view,
                                                       std::string_view) override {
    // The two names are ignored. The call only checks that the token user's hive exists and
    // returns a profile that holds nothing.
    const auto hive = userHive(machine_, token.userSid());
    if (!hive || !hive->exists()) {
      return sysError(errc::FileNotFound);
    }
    return std::unique_ptr<UserProfile>(std::make_unique<SimUserProfile>());
  }

 private:
  // The session's shell, then every live process registered under run/proc.
  Result<std::vector<ProcessRecord>> processRecords() {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    std::vector<ProcessRecord> records;
    const SimSession& session = config.value().session;
    // The shell is listed only when both a user and a shell pid are set. Its SID is empty when the
    // user is not in the configuration.
    if (!session.user.empty() && session.shellPid != 0) {
      const SimUser* user = config.value().findUser(session.user);
      records.push_back(ProcessRecord{ProcessEntry{session.shellPid, nativeOf(session.shellImage),
                                                   fileNameOf(session.shellImage)},
                                      user == nullptr ? std::string() : user->sid});
    }
    std::vector<std::pair<std::uint32_t, fs::path>> files;
    std::error_code ec;
    // The error_code overloads do not throw. A missing or unreadable run/proc ends the loop,
    // leaving only the shell.
    for (fs::directory_iterator it(machine_.runDir() / "proc", ec), end; !ec && it != end;
         it.increment(ec)) {
      const auto pid = parseInteger(it->path().stem().string());
      // Only files named like "4321.ini" count, giving pid 4321. Names that are not integers, and
      // pids that are 0, negative or above 0x7FFFFFFF, are skipped.
      if (it->path().extension() == ".ini" && pid && *pid > 0 && *pid <= 0x7FFFFFFF) {
        files.emplace_back(static_cast<std::uint32_t>(*pid), it->path());
      }
    }
    // Sorting the pairs puts the recorded processes in pid order.
    std::sort(files.begin(), files.end());
    for (const auto& [pid, file] : files) {
      // An unreadable file parses as empty. Its Start value is then empty and never equals a real
      // start time, so the entry is skipped.
      const IniFile ini = IniFile::parse(readWholeFile(file).value_or(""));
      if (!stillRunning(pid, ini)) {
        continue;
      }
      const std::string image = ini.value("Process", "Image");
      // Processes of the local system account carry no SID.
      const std::string sid = ini.value("Process", "SID");
      records.push_back(ProcessRecord{ProcessEntry{pid, nativeOf(image), fileNameOf(image)},
                                      sid.empty() ? std::string(kSystemSid) : sid});
    }
    return records;
  }

  std::string nativeOf(const std::string& windowsPath) const {
    if (windowsPath.empty()) {
      return {};
    }
    // An image path that cannot be turned into a host path gives an empty string, as an empty
    // input does.
    auto host = machine_.paths().toHost(windowsPath);
    return host ? host.value().string() : std::string();
  }

  const Machine& machine_;
};

class SimInteractiveSession : public InteractiveSession {
 public:
  explicit SimInteractiveSession(const Machine& machine) : machine_(machine) {}

  Result<std::chrono::milliseconds> inputIdleTime() override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    const auto& c = config.value();
    // Idle time counts from the last input, or from boot when no input was ever recorded. With
    // lastInputMs 0, bootedMs 1000 and a clock of 61000, the answer is 60000 ms. A clock behind
    // the stamp gives 0.
    const std::int64_t last = c.session.lastInputMs != 0 ? c.session.lastInputMs : c.bootedMs;
    return std::chrono::milliseconds(std::max<std::int64_t>(0, utcNowMs() - last));
  }

  Result<std::vector<OtherSession>> otherSessions() override {
    auto config = machine_.config();
    if (!config) {
      return config.error();
    }
    return config.value().otherSessions;
  }

  Result<void> sendKey(std::uint16_t, bool) override {
    // The key and its direction are ignored; the only effect is a new last-input stamp, which
    // resets the idle time.
    return machine_.updateConfig([](MachineConfig& c) { c.session.lastInputMs = utcNowMs(); });
  }

  Result<void> allowDesktopAccess(const AccessToken& token) override {
    const fs::path file = machine_.runDir() / "desktop.ini";
    // The lock lives in a separate file and is held across the read, change and write, so grants
    // from processes running at the same time are not lost.
    FileLock lock(machine_.runDir() / "desktop.ini.lock", FileLock::Mode::Exclusive);
    IniFile ini = IniFile::parse(readWholeFile(file).value_or(""));
    // Access is granted to the token's logon SID, on both the window station and its default
    // desktop.
    ini.set("WinSta0", token.logonSid(), "allow");
    ini.set("WinSta0\\Default", token.logonSid(), "allow");
    return writeFileAtomically(file, ini.text());
  }

 private:
  const Machine& machine_;
};

}  // namespace

std::unique_ptr<Identity> makeSimIdentity(const Machine& machine) {
  return std::make_unique<SimIdentity>(machine);
}

std::unique_ptr<InteractiveSession> makeSimSession(const Machine& machine) {
  return std::make_unique<SimInteractiveSession>(machine);
}

}  // namespace dw::sim
