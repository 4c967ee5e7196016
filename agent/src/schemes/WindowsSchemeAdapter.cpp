/*
 * Moves the model's power scheme records to and from Windows through the power profile interface
 * and, where that is refused, through the registry's own policy keys. Reads fill a TPowerSchemes
 * list or one record. Writes retry once after resetting the user policies when Windows reports a
 * revision mismatch. Activation keeps the last failure's text. The administrator policy is widened
 * to a fixed range, and every step is written to the log.
 */
#include "WindowsSchemeAdapter.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "shared/WindowsFamily.h"

namespace dw {
namespace {

// Index as decimal text, for keys and log lines.
std::string indexText(std::uint32_t index) {
  return std::to_string(index);
}

// Values 0 to 7 map to words: 5 gives "Hibernate". Any larger value, such as 9, is logged as its
// number "9".
std::string sleepStateText(std::uint32_t state) {
  static constexpr std::array<std::string_view, 8> kWords = {
      "Unspecified", "Working", "Sleep1", "Sleep2", "Sleep3", "Hibernate", "Shutdown", "Maximum"};
  return state < kWords.size() ? std::string(kWords[state]) : std::to_string(state);
}

// Both bounds are cast to int for the %d fields. The 96-character buffer truncates longer output.
// Example: "%d - %d" with 0 and 999999999 gives "0 - 999999999".
std::string formatRange(const char* format, std::uint32_t low, std::uint32_t high) {
  std::array<char, 96> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, static_cast<int>(low),
                static_cast<int>(high));
  return buffer.data();
}

// The policy that lets every scheme's sleep states and time-outs take effect.
constexpr AdministratorPowerPolicy kWantedAdminPolicy{
    .MinSleep = PowerSystemSleeping1,
    .MaxSleep = PowerSystemHibernate,
    .MinVideoTimeout = 0,
    .MaxVideoTimeout = 999999999,
    .MinSpindownTimeout = 0,
    .MaxSpindownTimeout = 999999999,
};

// Copies the array's bytes into a binary registry value.
template <std::size_t N>
RegValue binary(const std::array<std::uint8_t, N>& bytes) {
  return RegValue::binaryValue({bytes.begin(), bytes.end()});
}

}  // namespace

// Indexes 0, 1, 2 and 5 give 6. The optional tells an empty list, which gives 0, from a list whose
// highest index is 0, which gives 1.
std::uint32_t NextSchemeIndex(const TPowerSchemes& schemes) {
  std::optional<std::uint32_t> highest;
  for (int i = 0; i < schemes.Count(); ++i) {
    const auto index = schemes.Item(i)->Index();
    highest = highest ? std::max(*highest, index) : index;
  }
  return highest ? *highest + 1 : 0;
}

WindowsSchemeAdapter::WindowsSchemeAdapter(PowerProfile& profile, Registry& registry,
                                           Identity& identity, LoggedOnUser& user,
                                           int windowsFamily, LogCallback log)
    : profile_(profile),
      registry_(registry),
      identity_(identity),
      user_(user),
      family_(windowsFamily),
      log_(std::move(log)) {}

void WindowsSchemeAdapter::logScheme(const std::string& line) const {
  if (log_) {
    log_("     " + line);
  }
}

void WindowsSchemeAdapter::logList(const std::string& line) const {
  if (log_) {
    log_("PowerSchemes: " + line);
  }
}

// A failed enumeration leaves the list empty. Records are marked unmodified because they match
// Windows as just read.
void WindowsSchemeAdapter::RefreshSchemes(TPowerSchemes& schemes) {
  schemes.Clear();
  // The reader captures this, so the list may call it only while this adapter lives. It drops the
  // profile's error and returns none when no active scheme can be read.
  schemes.SetActiveIndexReader([this]() -> std::optional<std::uint32_t> {
    const auto active = profile_.activeScheme();
    return active ? std::optional(active.value()) : std::nullopt;
  });
  if (const auto entries = profile_.enumSchemes()) {
    for (const auto& entry : entries.value()) {
      auto scheme = schemes.NewScheme();
      scheme->SetName(entry.name);
      scheme->SetDescription(entry.description);
      scheme->SetPolicy(entry.policy);
      scheme->SetIndex(entry.index);
      scheme->SetModified(false);
      schemes.Add(std::move(scheme));
    }
  }
  // The old active index is cleared before it is refreshed from Windows.
  schemes.SetActiveIndex(std::nullopt);
  schemes.RefreshActiveIndex();
}

// Gives none both when no scheme is active and when the active one cannot be read. The error is
// not kept.
std::optional<PowerPolicy> WindowsSchemeAdapter::readActivePolicy() {
  const auto active = profile_.activeScheme();
  if (!active) {
    return std::nullopt;
  }
  auto policy = profile_.readScheme(active.value());
  if (!policy) {
    return std::nullopt;
  }
  return policy.value();
}

// When the policy cannot be read, the record keeps its old policy but is still marked unmodified.
void WindowsSchemeAdapter::ReadActivePolicy(TPowerScheme& scheme) {
  if (const auto policy = readActivePolicy()) {
    scheme.SetPolicy(*policy);
  }
  scheme.SetModified(false);
}

// Tries the write once. On the 9x family, or on any error other than a revision mismatch, it logs
// and fails. On a mismatch it resets the logged-on user's policies, when a SID is found, and the
// default user's, then writes once more.
bool WindowsSchemeAdapter::WriteWindowsScheme(TPowerScheme& scheme) {
  const auto write = [&] {
    return profile_.writeScheme(scheme.Index(), scheme.Name(), scheme.Description(),
                                scheme.Policy());
  };
  const auto first = write();
  if (first) {
    return true;
  }
  if (IsWindows9x(family_)) {
    logScheme("WritePwrSchemeA Failed with error: " + errorText(first.error()));
    return false;
  }
  if (first.error().code != errc::RevisionMismatch) {
    logScheme("WritePwrSchemeW Failed with error: " + errorText(first.error()));
    return false;
  }
  logScheme(">> Revision Level Error: Attempting to reset Power Policies <<");
  if (const auto sid = user_.GetLoggedOnUserSid()) {
    ResetUserPowerPolicies(*sid);
  }
  ResetUserPowerPolicies(kDefaultUserSid);
  const auto second = write();
  if (second) {
    logScheme("2nd Attempt successful");
    return true;
  }
  logScheme("2nd Attempt WritePwrSchemeW Failed with error: " + errorText(second.error()));
  return false;
}

// Example: the SID ".DEFAULT" gives "\.DEFAULT\Control Panel\PowerCfg" and its PowerPolicies
// subkey under the users root. Only a failure to create the first key ends the reset early.
void WindowsSchemeAdapter::ResetUserPowerPolicies(std::string_view sid) {
  const std::string userKey = "\\" + std::string(sid) + std::string(kUserPowerCfgKey);
  const std::string policiesKey = "\\" + std::string(sid) + std::string(kUserPoliciesKey);
  // Each part that cannot be written is left missing, no more; one line tells of it.
  bool written = true;
  // Once any step fails, written stays false, and the later steps still run.
  const auto note = [&written](bool ok) { written = written && ok; };
  if (registry_.keyExists(RegRoot::Users, policiesKey)) {
    note(registry_.deleteKey(RegRoot::Users, policiesKey).ok());
  }
  if (!registry_.createKey(RegRoot::Users, userKey)) {
    logScheme("Error resetting the power policies of " + std::string(sid));
    return;
  }
  // The active policy is set to "0", the position of the first default written below.
  note(registry_.writeValue(RegRoot::Users, userKey, "CurrentPowerPolicy", RegValue::string("0"))
           .ok());
  const auto& defaults = defaultUserPowerSchemes();
  // Each default goes under a subkey named by its position, so the defaults take indexes 0, 1, 2
  // and so on.
  for (std::size_t index = 0; index < defaults.size(); ++index) {
    const std::string key = policiesKey + "\\" + std::to_string(index);
    if (!registry_.createKey(RegRoot::Users, key)) {
      written = false;
      continue;
    }
    note(registry_.writeValue(RegRoot::Users, key, "Name", RegValue::string(defaults[index].name))
             .ok());
    note(registry_
             .writeValue(RegRoot::Users, key, "Description",
                         RegValue::string(defaults[index].description))
             .ok());
    note(registry_
             .writeValue(RegRoot::Users, key, "Policies", binary(defaults[index].policy.toBytes()))
             .ok());
  }
  if (!written) {
    logScheme("Error resetting the power policies of " + std::string(sid));
  }
}

bool WindowsSchemeAdapter::CanUserWritePwrScheme() {
  return profile_.canUserWriteSchemes();
}

// The index comes from the list passed in, so that list must already hold every Windows scheme.
// Otherwise the new scheme may take an index already in use. Example: a list with indexes 0 to 5
// creates the scheme at 6.
bool WindowsSchemeAdapter::CreateWindowsScheme(TPowerSchemes& schemes, std::string_view name,
                                               std::string_view description) {
  logList("========");
  if (family_ == kWin95 || family_ == kWinNT4) {
    logList("OS does not support Power Schemes - Cannot create");
    return false;
  }
  if (!CanUserWritePwrScheme()) {
    logList("Not permitted to write power schemes - cannot create");
    return false;
  }
  const auto index = NextSchemeIndex(schemes);
  logList("Creating using index: " + indexText(index));
  auto scheme = schemes.NewScheme();
  logList("CreateAsNewWindowsPowerScheme Routine Starting");
  scheme->SetName(name);
  scheme->SetDescription(description);
  scheme->SetIndex(index);
  // The new record copies the active scheme's settings. If those cannot be read, it keeps the
  // policy NewScheme gave it.
  ReadActivePolicy(*scheme);
  const bool written = WriteWindowsScheme(*scheme);
  logList("CreateAsNewWindowsPowerSchemeRoutine Ending");
  logList(written ? "Scheme Created Successfully" : "Failed in CreateAsNewWindowsPowerScheme");
  schemes.Add(std::move(scheme));
  logList("========");
  return written;
}

// The record is told it was activated whether or not Windows accepted it. A success leaves the
// stored error text as it was, so LastErrorText still gives the most recent failure.
bool WindowsSchemeAdapter::MakeSchemeActive(TPowerScheme& scheme) {
  logScheme("======");
  logScheme("Activate called for scheme: " + scheme.Name());
  const auto activated = profile_.setActiveScheme(scheme.Index());
  if (activated) {
    logScheme("Scheme Activated OK");
  } else {
    lastErrorText_ = errorText(activated.error());
    logScheme("Failed activating scheme: " + indexText(scheme.Index()) +
              " Error is: " + lastErrorText_);
  }
  scheme.NotifyActivated();
  logScheme("======");
  return activated.ok();
}

void WindowsSchemeAdapter::logAdminPolicy(const AdministratorPowerPolicy& policy) const {
  logScheme(formatRange("       Video Timeout Range: %d - %d", policy.MinVideoTimeout,
                        policy.MaxVideoTimeout));
  logScheme(formatRange("       Disk Spindown Range: %d - %d", policy.MinSpindownTimeout,
                        policy.MaxSpindownTimeout));
  logScheme("           Min Sleep: " + sleepStateText(policy.MinSleep));
  logScheme("           Max Sleep: " + sleepStateText(policy.MaxSleep));
}

// The scheme argument is not used, and the result is always true. The whole policy is compared, so
// a difference in any one field leads to a write of the full wanted policy. The policy is then
// read again, only to log the result.
bool WindowsSchemeAdapter::AdjustAdminPolicy(TPowerScheme&) {
  logScheme("---------");
  logScheme("Getting the Admin Power Policy");
  const auto current = profile_.administratorPolicy();
  if (!current) {
    logScheme("Failed to get the Admin Power Policy.  Error is: " + errorText(current.error()));
  } else {
    logScheme("Current Admin Settings");
    logAdminPolicy(current.value());
    if (!(current.value() == kWantedAdminPolicy)) {
      logScheme("Adjusting Admin Power Policy");
      logScheme("Setting the Admin Power Policy for user: " + identity_.currentUserName());
      const auto set = profile_.setAdministratorPolicy(kWantedAdminPolicy);
      if (set) {
        logScheme("Successfully set the Admin Power Policy");
      } else {
        const auto code = set.error().code;
        // Status codes are logged as signed 32-bit numbers.
        const auto signedCode = std::to_string(static_cast<std::int32_t>(code));
        if (code == errc::StatusAccessDenied) {
          logScheme("Failed to set the Admin Power Policy.  Access Denied. ErrorCode is: " +
                    signedCode);
        } else if (code == errc::StatusBufferTooSmall) {
          logScheme("Failed to set the Admin Power Policy.  Buffer is too small. ErrorCode is: " +
                    signedCode);
        } else {
          logScheme("Failed to set the Admin Power Policy.  Error is: " + errorText(set.error()));
        }
      }
      logScheme("Reading the Admin Power Policy Again");
      if (const auto again = profile_.administratorPolicy()) {
        logAdminPolicy(again.value());
      } else {
        logScheme("Failed on 2nd reading");
      }
    }
  }
  logScheme("---------");
  return true;
}

// Example: index 3 for the logged-on user with SID S writes to "\S\Control
// Panel\PowerCfg\PowerPolicies\3" under the users root. Without that flag it writes the same path,
// minus the SID, under the current user. The first failure returns with its text in error, and
// parts already written are kept.
bool WindowsSchemeAdapter::WriteSchemeToRegistry(std::uint32_t index, std::string_view name,
                                                 std::string_view description, bool forLoggedOnUser,
                                                 const PowerPolicy& policy, std::string& error) {
  RegRoot root = RegRoot::CurrentUser;
  std::string key = std::string(kUserPoliciesKey) + "\\" + indexText(index);
  if (forLoggedOnUser) {
    const auto sid = user_.GetLoggedOnUserSid();
    if (!sid) {
      error = "Can't get the User SID";
      return false;
    }
    root = RegRoot::Users;
    key = "\\" + *sid + key;
  }
  if (const auto created = registry_.createKey(root, key); !created) {
    error = errorText(created.error());
    return false;
  }
  for (const auto& [valueName, value] :
       {std::pair<std::string_view, RegValue>{"Description",
                                              RegValue::string(std::string(description))},
        {"Name", RegValue::string(std::string(name))},
        {"Policies", binary(policy.user.toBytes())}}) {
    // Writes Description, Name, then the user part of the policy, and stops at the first value
    // that fails.
    if (const auto written = registry_.writeValue(root, key, valueName, value); !written) {
      error = errorText(written.error());
      return false;
    }
  }
  // The machine part always goes under the local machine key with the same index, whichever user
  // part was written.
  const std::string machineKey = std::string(kMachinePoliciesKey) + "\\" + indexText(index);
  if (!registry_.createKey(RegRoot::LocalMachine, machineKey)) {
    error = "Error opening machine policy key";
    return false;
  }
  if (const auto written = registry_.writeValue(RegRoot::LocalMachine, machineKey, "Policies",
                                                binary(policy.mach.toBytes()));
      !written) {
    error = errorText(written.error());
    return false;
  }
  return true;
}

}  // namespace dw
