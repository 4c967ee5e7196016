#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Sessions.h"

namespace dw {

// The user at the PC as the agent's features need to know it.
class LoggedOnUser {
 public:
  virtual ~LoggedOnUser() = default;
  // The shell test: a user counts as logged on exactly when the shell program runs.
  [[nodiscard]] virtual bool UserLoggedOn() = 0;
  // The SID text of the shell's user; none when nobody is logged on or it cannot be read.
  [[nodiscard]] virtual std::optional<std::string> GetLoggedOnUserSid() = 0;
};

// The shell test and the user and privilege look-ups, over the machine's registry, files and
// identities.
class UserLookup : public LoggedOnUser {
 public:
  UserLookup(Registry& registry, Files& files, Identity& identity, int windowsFamily);

  // The first running process of the configured shell program.
  [[nodiscard]] std::optional<ProcessEntry> FindShellProcess();
  [[nodiscard]] bool UserLoggedOn() override;
  [[nodiscard]] std::optional<std::string> GetLoggedOnUserSid() override;
  // The account name of a SID, else the name the user's hive or the machine remembers; empty
  // when none is found.
  [[nodiscard]] std::string UserNameFromSid(std::string_view sid);
  [[nodiscard]] bool EnablePrivilege(std::string_view name);
  // True only when every privilege was enabled.
  [[nodiscard]] bool EnablePrivilege(std::initializer_list<std::string_view> names);

 private:
  [[nodiscard]] std::optional<std::string> shellProgramName();

  Registry& registry_;
  Files& files_;
  Identity& identity_;
  const int family_;
};

// Acting as the logged-on user on the calling thread, as the scheme writing and the session copy
// need it. Destruction reverts.
class UserImpersonation {
 public:
  virtual ~UserImpersonation() = default;
  [[nodiscard]] virtual bool Start() = 0;
  virtual void Revert() = 0;
  [[nodiscard]] virtual bool Impersonating() const = 0;
  [[nodiscard]] virtual std::string UserName() const = 0;
  // The user's token; null before a successful Start (and always on the 9x family).
  [[nodiscard]] virtual const AccessToken* Token() const = 0;
};

// Makes a fresh impersonation object for each use.
class ImpersonationFactory {
 public:
  virtual ~ImpersonationFactory() = default;
  [[nodiscard]] virtual std::unique_ptr<UserImpersonation> NewImpersonation() = 0;
};

// The logged-on user's token, loaded profile and thread impersonation.
class TImpersonation : public UserImpersonation {
 public:
  TImpersonation(Identity& identity, UserLookup& users, int windowsFamily);
  ~TImpersonation() override;
  TImpersonation(const TImpersonation&) = delete;
  TImpersonation& operator=(const TImpersonation&) = delete;

  [[nodiscard]] bool Start() override;
  void Revert() override;
  [[nodiscard]] bool Impersonating() const override { return impersonating_; }
  [[nodiscard]] std::string UserName() const override { return userName_; }
  [[nodiscard]] const AccessToken* Token() const override { return token_.get(); }

 private:
  void loadProfile();

  Identity& identity_;
  UserLookup& users_;
  const int family_;
  bool impersonating_ = false;
  std::string userName_;
  std::unique_ptr<AccessToken> token_;
  std::unique_ptr<UserProfile> profile_;  // unloaded on destruction
};

// Impersonations of the logged-on user through the machine's identities.
class ImpersonationMaker : public ImpersonationFactory {
 public:
  ImpersonationMaker(Identity& identity, UserLookup& users, int windowsFamily);
  [[nodiscard]] std::unique_ptr<UserImpersonation> NewImpersonation() override;

 private:
  Identity& identity_;
  UserLookup& users_;
  const int family_;
};

}  // namespace dw
