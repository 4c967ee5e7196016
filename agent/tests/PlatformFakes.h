/*
 * In-memory implementations of the platform's registry, power, session and identity interfaces, so
 * tests can run agent code and then inspect what it wrote. FakeThread is the state the power and
 * impersonation fakes share. FakeImpersonation puts the logged-on user's SID into it on Start and
 * clears it on Revert, and FakePowerProfile picks the store for that identity on every call. As a
 * result, power reads and writes land in the user's profile only while impersonating. Registry
 * paths and value names are folded to lower case, and public counters and error fields let tests
 * inject failures and count writes.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UserSessions.h"
#include "platform/Power.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/Sessions.h"
#include "platform/TextCase.h"

namespace dw::fakes {

// Every key path and value name goes through this, so lookups ignore case.
inline std::string folded(std::string_view text) {
  return toLower(text);
}

// A registry in memory: keys by root and folded path, values by folded name.
class FakeRegistry : public Registry {
 public:
  // Builds the root number, a backslash, then the folded path without its leading backslashes. For
  // example, "\SYSTEM\X" becomes "<root>\system\x".
  static std::string keyOf(RegRoot root, std::string_view path) {
    std::string key = std::to_string(static_cast<int>(root));
    std::string_view rest = path;
    while (!rest.empty() && rest.front() == '\\') {
      rest.remove_prefix(1);
    }
    return key + "\\" + folded(rest);
  }

  Result<void> createKey(RegRoot root, std::string_view path) override {
    // Refused paths are matched against the folded path as given, before leading backslashes are
    // stripped.
    if (failCreate.contains(folded(path))) {
      return sysError(errc::AccessDenied);
    }
    std::string key = keyOf(root, path);
    // Parents exist too, so that subKeys can list them.
    for (auto slash = key.find('\\', key.find('\\') + 1); slash != std::string::npos;
         slash = key.find('\\', slash + 1)) {
      keys_.try_emplace(key.substr(0, slash));
    }
    keys_.try_emplace(key);
    return {};
  }
  bool keyExists(RegRoot root, std::string_view path) override {
    return keys_.contains(keyOf(root, path));
  }
  Result<void> deleteKey(RegRoot root, std::string_view path) override {
    const auto key = keyOf(root, path);
    if (!keys_.contains(key)) {
      return sysError(errc::FileNotFound);
    }
    // The prefix includes the trailing backslash, so deleting "\a" removes its descendants but not
    // a sibling "\ab".
    std::erase_if(keys_, [&](const auto& entry) {
      return entry.first == key || entry.first.starts_with(key + "\\");
    });
    return {};
  }
  Result<std::vector<std::string>> subKeys(RegRoot root, std::string_view path) override {
    const auto key = keyOf(root, path);
    if (!keys_.contains(key)) {
      return sysError(errc::FileNotFound);
    }
    std::vector<std::string> names;
    for (const auto& [name, values] : keys_) {
      // Only direct children count: names under the key with no further backslash. They come back
      // folded and in sorted order.
      if (name.starts_with(key + "\\") && name.find('\\', key.size() + 1) == std::string::npos) {
        names.push_back(name.substr(key.size() + 1));
      }
    }
    return names;
  }
  Result<std::vector<std::string>> valueNames(RegRoot root, std::string_view path) override {
    const auto it = keys_.find(keyOf(root, path));
    if (it == keys_.end()) {
      return sysError(errc::FileNotFound);
    }
    std::vector<std::string> names;
    // Names are the folded forms, in sorted order.
    for (const auto& [name, value] : it->second) {
      names.push_back(name);
    }
    return names;
  }
  Result<RegValue> readValue(RegRoot root, std::string_view path, std::string_view name) override {
    const auto it = keys_.find(keyOf(root, path));
    if (it == keys_.end() || !it->second.contains(folded(name))) {
      return sysError(errc::FileNotFound);
    }
    return it->second.at(folded(name));
  }
  // The key must already exist. The writes counter counts only writes that succeed.
  Result<void> writeValue(RegRoot root, std::string_view path, std::string_view name,
                          const RegValue& value) override {
    const auto it = keys_.find(keyOf(root, path));
    if (it == keys_.end()) {
      return sysError(errc::FileNotFound);
    }
    ++writes;
    it->second[folded(name)] = value;
    return {};
  }
  Result<void> deleteValue(RegRoot root, std::string_view path, std::string_view name) override {
    const auto it = keys_.find(keyOf(root, path));
    if (it == keys_.end() || it->second.erase(folded(name)) == 0) {
      return sysError(errc::FileNotFound);
    }
    return {};
  }

  // Test helpers.
  void set(RegRoot root, std::string_view path, std::string_view name, RegValue value) {
    (void)createKey(root, path);
    (void)writeValue(root, path, name, std::move(value));
  }
  // Any read failure becomes an empty optional.
  std::optional<RegValue> get(RegRoot root, std::string_view path, std::string_view name) {
    auto value = readValue(root, path, name);
    return value ? std::optional(value.value()) : std::nullopt;
  }

  // Tests fill failCreate and read writes directly.
  std::set<std::string> failCreate;  // folded paths whose creation is refused
  int writes = 0;

 private:
  std::map<std::string, std::map<std::string, RegValue>> keys_;
};

// Carries only the user SID it is given; the logon SID and session id are fixed.
class FakeToken : public AccessToken {
 public:
  explicit FakeToken(std::string sid) : sid_(std::move(sid)) {}
  std::string userSid() const override { return sid_; }
  std::string logonSid() const override { return "S-1-5-5-0-1"; }
  std::uint32_t sessionId() const override { return 0; }

 private:
  std::string sid_;
};

// The thread identity of the fakes: empty for the service account, else the user's SID.
struct FakeThread {
  // Fakes hold this by reference, so it must outlive them.
  std::string identity;
};

// The power profile of each identity, kept in memory.
class FakePowerProfile : public PowerProfile {
 public:
  // One profile per identity: its schemes by index, the active index, and whether writes are
  // allowed.
  struct Store {
    std::map<std::uint32_t, PowerSchemeEntry> schemes;
    std::uint32_t active = 0;
    bool canWrite = true;
  };

  explicit FakePowerProfile(FakeThread& thread) : thread_(thread) {}

  // An identity's store is created empty on first use; the empty identity is the service account.
  Store& store(const std::string& identity = {}) { return stores_[identity]; }
  Store& current() { return stores_[thread_.identity]; }

  Result<std::vector<PowerSchemeEntry>> enumSchemes() override {
    std::vector<PowerSchemeEntry> entries;
    for (const auto& [index, entry] : current().schemes) {
      entries.push_back(entry);
    }
    return entries;
  }
  Result<std::uint32_t> activeScheme() override { return current().active; }
  Result<PowerPolicy> readScheme(std::uint32_t index) override {
    if (!current().schemes.contains(index)) {
      return sysError(errc::FileNotFound);
    }
    return current().schemes.at(index).policy;
  }
  // Each attempt is logged as "identity:index:name" before any check, so failed writes appear too.
  // revisionMismatches fails that many calls first, ahead of the canWrite check.
  Result<void> writeScheme(std::uint32_t index, const std::string& name,
                           const std::string& description, const PowerPolicy& policy) override {
    writeLog.push_back(thread_.identity + ":" + std::to_string(index) + ":" + name);
    if (revisionMismatches > 0) {
      --revisionMismatches;
      return sysError(errc::RevisionMismatch);
    }
    if (!current().canWrite) {
      return sysError(errc::AccessDenied);
    }
    current().schemes[index] = PowerSchemeEntry{index, name, description, policy};
    return {};
  }
  Result<void> setActiveScheme(std::uint32_t index) override {
    // An injected activation error wins over the check for an unknown scheme index.
    if (activateError) {
      return sysError(*activateError);
    }
    if (!current().schemes.contains(index)) {
      return sysError(errc::InvalidParameter);
    }
    current().active = index;
    return {};
  }
  bool canUserWriteSchemes() override { return current().canWrite; }
  Result<PowerCapabilities> capabilities() override { return PowerCapabilities{}; }
  Result<AdministratorPowerPolicy> administratorPolicy() override {
    if (adminReadError) {
      return sysError(*adminReadError);
    }
    return admin;
  }
  Result<void> setAdministratorPolicy(const AdministratorPowerPolicy& policy) override {
    // Counts attempts, including those that fail.
    ++adminWrites;
    if (adminWriteError) {
      return sysError(*adminWriteError);
    }
    admin = policy;
    return {};
  }
  // Fixed answers, apart from the requests and battery fields tests can set.
  Result<std::uint32_t> systemExecutionState() override { return 0u; }
  Result<std::vector<PowerRequest>> powerRequests() override { return requests; }
  Result<bool> runsOnBattery() override { return onBattery; }

  int revisionMismatches = 0;
  std::optional<std::uint32_t> activateError;
  std::vector<std::string> writeLog;
  AdministratorPowerPolicy admin;
  std::optional<std::uint32_t> adminReadError;
  std::optional<std::uint32_t> adminWriteError;
  int adminWrites = 0;
  std::vector<PowerRequest> requests;
  bool onBattery = false;

 private:
  FakeThread& thread_;
  std::map<std::string, Store> stores_;
};

class FakeLoggedOnUser : public LoggedOnUser {
 public:
  // A user counts as logged on exactly when sid holds a value.
  bool UserLoggedOn() override { return sid.has_value(); }
  std::optional<std::string> GetLoggedOnUserSid() override { return sid; }

  std::optional<std::string> sid;
};

// Impersonates the logged-on user of a FakeLoggedOnUser on the FakeThread.
class FakeImpersonation : public UserImpersonation {
 public:
  FakeImpersonation(FakeThread& thread, FakeLoggedOnUser& user) : thread_(thread), user_(user) {}
  // Reverting in the destructor clears the identity even when a test never calls Revert.
  ~FakeImpersonation() override { Revert(); }
  bool Start() override {
    // Without a logged-on user, Start fails and leaves the thread identity unchanged.
    if (!user_.sid) {
      return false;
    }
    token_ = std::make_unique<FakeToken>(*user_.sid);
    thread_.identity = *user_.sid;
    return true;
  }
  // Clears the identity whether or not Start succeeded; the token is kept.
  void Revert() override { thread_.identity.clear(); }
  bool Impersonating() const override { return !thread_.identity.empty(); }
  // A fixed name while impersonating, and empty otherwise.
  std::string UserName() const override { return Impersonating() ? "alice" : ""; }
  const AccessToken* Token() const override { return token_.get(); }

 private:
  FakeThread& thread_;
  FakeLoggedOnUser& user_;
  std::unique_ptr<FakeToken> token_;
};

class FakeImpersonations : public ImpersonationFactory {
 public:
  FakeImpersonations(FakeThread& thread, FakeLoggedOnUser& user) : thread_(thread), user_(user) {}
  // Every impersonation shares the same thread and user, so they all act on one identity.
  std::unique_ptr<UserImpersonation> NewImpersonation() override {
    return std::make_unique<FakeImpersonation>(thread_, user_);
  }

 private:
  FakeThread& thread_;
  FakeLoggedOnUser& user_;
};

// The service account alone: no processes, users or tokens.
class NoIdentity : public Identity {
 public:
  Result<std::vector<ProcessEntry>> processes() override { return sysError(errc::NotSupported); }
  Result<std::string> processUserSid(std::uint32_t) override {
    return sysError(errc::NotSupported);
  }
  Result<std::string> accountName(std::string_view) override {
    return sysError(errc::NotSupported);
  }
  // Privilege and impersonation calls succeed without effect, and the current user is always the
  // service account.
  Result<void> enablePrivilege(std::string_view) override { return {}; }
  Result<std::unique_ptr<AccessToken>> consoleUserToken() override {
    return sysError(errc::NoToken);
  }
  Result<void> impersonate(const AccessToken&) override { return {}; }
  void revertToSelf() override {}
  std::string currentUserName() override { return "SYSTEM"; }
  std::string currentUserSid() override { return "S-1-5-18"; }
  Result<std::string> profilePath(std::string_view) override { return std::string(); }
  Result<std::unique_ptr<dw::UserProfile>> loadUserProfile(const AccessToken&, std::string_view,
                                                           std::string_view) override {
    return sysError(errc::NotSupported);
  }
};

// Collects log lines.
struct LogLines {
  std::vector<std::string> lines;
  // The callable captures this, so the LogLines must outlive it.
  auto sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  // Matches a whole line exactly.
  bool has(std::string_view line) const { return std::ranges::find(lines, line) != lines.end(); }
};

}  // namespace dw::fakes
