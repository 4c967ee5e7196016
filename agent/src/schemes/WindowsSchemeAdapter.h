#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "UserSessions.h"
#include "platform/Power.h"
#include "platform/Registry.h"
#include "shared/uPowerSchemes.h"

namespace dw {

// Registry keys of the power profile's own layout, which the agent writes directly where the
// profile functions may not be used.
inline constexpr std::string_view kUserPowerCfgKey = "\\Control Panel\\PowerCfg";
inline constexpr std::string_view kUserPoliciesKey = "\\Control Panel\\PowerCfg\\PowerPolicies";
inline constexpr std::string_view kMachinePoliciesKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\PowerPolicies";
// The user whose policies are reset together with the logged-on user's.
inline constexpr std::string_view kDefaultUserSid = ".DEFAULT";

// The index a new Windows scheme takes in the list: one more than the highest, 0 in an empty list.
[[nodiscard]] std::uint32_t NextSchemeIndex(const TPowerSchemes& schemes);

// The agent's boundary with the Windows power schemes: fills the model's records from the power
// profile and writes them back, always as the calling thread's identity (the logged-on user's
// schemes under impersonation, else the service account's). Lines about one record reach the log
// with five blanks in front, lines about a list with "PowerSchemes: ".
class WindowsSchemeAdapter : public ActivePolicySource {
 public:
  WindowsSchemeAdapter(PowerProfile& profile, Registry& registry, Identity& identity,
                       LoggedOnUser& user, int windowsFamily, LogCallback log);

  // Empties the list, then fills it with the Windows schemes and the active index.
  void RefreshSchemes(TPowerSchemes& schemes);
  // The active scheme's policy; none when it cannot be read.
  [[nodiscard]] std::optional<PowerPolicy> readActivePolicy() override;
  // Replaces the record's policy with the active scheme's and clears Modified.
  void ReadActivePolicy(TPowerScheme& scheme);
  // Logs each failure itself, so callers may ignore the result.
  [[nodiscard]] bool WriteWindowsScheme(TPowerScheme& scheme);
  // A new Windows scheme with the active scheme's settings, at the next free index; it joins the
  // list even when writing it failed.
  [[nodiscard]] bool CreateWindowsScheme(TPowerSchemes& schemes, std::string_view name,
                                         std::string_view description);
  [[nodiscard]] bool MakeSchemeActive(TPowerScheme& scheme);
  // The error text of the last failed activation.
  [[nodiscard]] const std::string& LastErrorText() const { return lastErrorText_; }
  // Widens the machine's administrator power policy so that the scheme's settings take effect.
  bool AdjustAdminPolicy(TPowerScheme& scheme);
  [[nodiscard]] bool CanUserWritePwrScheme();
  // Writes a scheme straight into the registry: into the logged-on user's hive (as the service
  // account) or the calling identity's, and the machine part into the machine's policies.
  [[nodiscard]] bool WriteSchemeToRegistry(std::uint32_t index, std::string_view name,
                                           std::string_view description, bool forLoggedOnUser,
                                           const PowerPolicy& policy, std::string& error);
  // Rewrites a user's (SID text or ".DEFAULT") power policies with the six default schemes.
  void ResetUserPowerPolicies(std::string_view sid);

 private:
  void logScheme(const std::string& line) const;
  void logList(const std::string& line) const;
  void logAdminPolicy(const AdministratorPowerPolicy& policy) const;

  PowerProfile& profile_;
  Registry& registry_;
  Identity& identity_;
  LoggedOnUser& user_;
  const int family_;
  LogCallback log_;
  std::string lastErrorText_;
};

}  // namespace dw
