#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlatformFakes.h"
#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/Sessions.h"

namespace dw::fakes {

// Files of which only the search path and short names are used.
class FakeFiles : public Files {
 public:
  std::string windowsDirectory() override { return windowsDir; }
  // Both systemDirectory and tempDirectory are built from windowsDir, so setting that one field
  // moves all three folders.
  std::string systemDirectory() override { return windowsDir + "/System32"; }
  std::string tempDirectory() override { return windowsDir + "/Temp"; }
  std::string programPath() override { return "C:\\WINDOWS\\dwAgent.exe"; }
  std::string commonAppDataFolder() override { return {}; }
  // Both conversions return their input unchanged, so callers get back the same text they passed
  // in.
  Result<std::string> nativePath(std::string_view path) override { return std::string(path); }
  Result<std::string> systemPath(std::string_view path) override { return std::string(path); }
  // Succeeds only for a name whose folded form was put in found; any other name fails as file not
  // found, which is how a test takes a program off the search path.
  Result<std::string> searchPath(std::string_view fileName) override {
    const auto it = found.find(folded(fileName));
    if (it == found.end()) {
      return sysError(errc::FileNotFound);
    }
    return it->second;
  }
  // A path with no entry in shortNames fails as not found, so a test can leave a path without a
  // short form.
  Result<std::string> shortPath(std::string_view path) override {
    const auto it = shortNames.find(folded(path));
    if (it == shortNames.end()) {
      return sysError(errc::FileNotFound);
    }
    return it->second;
  }
  // Always fails as not supported, whatever the path.
  Result<FileVersion> fileVersion(std::string_view) override {
    return sysError(errc::NotSupported);
  }
  // Returns an empty list; setAccessList and copyFile below succeed without changing anything.
  Result<AccessList> accessList(std::string_view) override { return AccessList{}; }
  Result<void> setAccessList(std::string_view, const AccessList&) override { return {}; }
  Result<void> copyFile(std::string_view, std::string_view, bool) override { return {}; }
  std::vector<Drive> logicalDrives() override { return {}; }

  std::string windowsDir = "/nonexistent";
  std::map<std::string, std::string> found;       // folded file name -> full path
  std::map<std::string, std::string> shortNames;  // folded path -> short path
};

// A machine with processes, one possible console user and a per-thread identity.
class FakeIdentity : public NoIdentity {
 public:
  // Keeps a reference to the thread whose identity impersonate and revertToSelf change, so that
  // thread must outlive this object.
  explicit FakeIdentity(FakeThread& thread) : thread_(thread) {}

  Result<std::vector<ProcessEntry>> processes() override { return processList; }
  // A pid with no entry in owners fails as access denied.
  Result<std::string> processUserSid(std::uint32_t pid) override {
    const auto it = owners.find(pid);
    if (it == owners.end()) {
      return sysError(errc::AccessDenied);
    }
    return it->second;
  }
  // A SID missing from accounts fails as none mapped.
  Result<std::string> accountName(std::string_view sid) override {
    const auto it = accounts.find(std::string(sid));
    if (it == accounts.end()) {
      return sysError(errc::NoneMapped);
    }
    return it->second;
  }
  // Never fails, and it appends each name in call order, duplicates included, so a test can
  // compare the exact sequence.
  Result<void> enablePrivilege(std::string_view name) override {
    privileges.emplace_back(name);
    return {};
  }
  // With no consoleSid the call fails as no token; otherwise it returns a FakeToken that carries
  // that SID.
  Result<std::unique_ptr<AccessToken>> consoleUserToken() override {
    if (!consoleSid) {
      return sysError(errc::NoToken);
    }
    return std::unique_ptr<AccessToken>(std::make_unique<FakeToken>(*consoleSid));
  }
  // When refused, the thread keeps its current identity; otherwise it takes on the token's SID.
  Result<void> impersonate(const AccessToken& token) override {
    if (refuseImpersonation) {
      return sysError(errc::AccessDenied);
    }
    thread_.identity = token.userSid();
    return {};
  }
  void revertToSelf() override { thread_.identity.clear(); }
  std::string currentUserName() override {
    // An empty thread identity reports SYSTEM. Otherwise operator[] on accounts yields the mapped
    // name, and a SID with no entry is added with an empty name, which is what gets returned.
    return thread_.identity.empty() ? "SYSTEM" : accounts[thread_.identity];
  }
  Result<std::unique_ptr<dw::UserProfile>> loadUserProfile(const AccessToken&, std::string_view,
                                                           std::string_view) override {
    // profileLoads counts every attempt, failed ones included, while profilesLoaded counts only
    // the Profile objects still alive.
    ++profileLoads;
    if (!profileLoadSucceeds) {
      return sysError(errc::AccessDenied);
    }
    // The Profile raises profilesLoaded when built and lowers it when destroyed, so the count is
    // back to zero once every profile is released.
    return std::unique_ptr<dw::UserProfile>(std::make_unique<Profile>(profilesLoaded));
  }

  std::vector<ProcessEntry> processList;
  std::map<std::uint32_t, std::string> owners;
  std::map<std::string, std::string> accounts;
  std::optional<std::string> consoleSid;
  std::vector<std::string> privileges;
  bool refuseImpersonation = false;
  bool profileLoadSucceeds = true;
  int profileLoads = 0;
  int profilesLoaded = 0;  // loaded and not yet unloaded

 private:
  // Holds a reference to its owner's counter, so it must not outlive the FakeIdentity that made
  // it.
  struct Profile : dw::UserProfile {
    explicit Profile(int& loaded) : loaded_(loaded) { ++loaded_; }
    ~Profile() override { --loaded_; }
    int& loaded_;
  };
  FakeThread& thread_;
};

// The interactive session: a fixed idle time, recorded keys and desktop grants.
class FakeSession : public InteractiveSession {
 public:
  Result<std::chrono::milliseconds> inputIdleTime() override {
    // An empty idle makes the call fail as procedure not found; the default is zero milliseconds.
    if (!idle) {
      return sysError(errc::ProcNotFound);
    }
    return *idle;
  }
  Result<void> sendKey(std::uint16_t virtualKey, bool keyUp) override {
    // Each press is recorded as text such as "down 13" or "up 13", in call order.
    keys.push_back((keyUp ? "up " : "down ") + std::to_string(virtualKey));
    return {};
  }
  Result<void> allowDesktopAccess(const AccessToken& token) override {
    // When desktopError is set, that code is returned and no grant is recorded.
    if (desktopError) {
      return sysError(*desktopError);
    }
    grantedTo.push_back(token.userSid());
    return {};
  }
  Result<std::vector<OtherSession>> otherSessions() override { return others; }

  std::optional<std::chrono::milliseconds> idle = std::chrono::milliseconds(0);
  std::vector<std::string> keys;
  std::optional<std::uint32_t> desktopError;
  std::vector<std::string> grantedTo;
  std::vector<OtherSession> others;
};

// Records each start; a started program has ended when waited for.
class FakeLauncher : public ProcessLauncher {
 public:
  struct Started {
    std::string program;
    std::string arguments;
    std::string user;  // empty: as the agent
  };

  // A set error fails the call before anything is recorded. Otherwise onStart runs after the entry
  // is appended, so starts.back() is the current start.
  Result<std::unique_ptr<Process>> start(const ProcessStart& request) override {
    if (error) {
      return sysError(*error);
    }
    // Records the token's SID, or an empty string when the request has no user.
    starts.push_back({request.program, request.arguments,
                      request.user != nullptr ? request.user->userSid() : std::string()});
    if (onStart) {
      onStart(starts.back());
    }
    // The returned process always reports pid 77 and is never running.
    return std::unique_ptr<Process>(std::make_unique<Ended>(waits));
  }

  std::optional<std::uint32_t> error;
  std::vector<Started> starts;
  std::function<void(const Started&)> onStart;
  int waits = 0;

 private:
  struct Ended : Process {
    explicit Ended(int& waits) : waits_(waits) {}
    std::uint32_t pid() const override { return 77; }
    // Returns exit code 0 at once and counts the wait in the launcher's waits field.
    Result<std::uint32_t> wait() override {
      ++waits_;
      return 0u;
    }
    bool running() override { return false; }
    int& waits_;
  };
};

}  // namespace dw::fakes
