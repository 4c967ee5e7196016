/*
 * Keeps a weekly scheme file on disk and turns today's entry in it into a Windows power scheme.
 * Received week lines are saved first. ApplyCorrectScheme then reads today's scheme and writes it
 * into the logged-on user's profile under impersonation, or by force when the user lacks rights,
 * and into the system's profile. It then swaps the scheme with the user's active one and activates
 * it by name. The protocol-facing methods at the end answer requests from the same file and from
 * the schemes windows_ reports, logging through log_, which may be empty.
 */
#include "SchemeConfiguration.h"

#include "ReceivedFiles.h"
#include "shared/AtomicFile.h"
#include "shared/IniFile.h"

namespace dw {
namespace {

// Breaks on CR, LF or a CR LF pair, counting the pair as one break: "a\r\nb\nc" gives a, b, c. A
// trailing break adds no empty last line, but "a\n\nb" keeps the empty middle line.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

// True for empty text and for text made only of blanks and tabs.
bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

std::string inSingleQuotes(const std::string& name) {
  return "'" + name + "'";
}

std::string schemeAndIndex(const TPowerScheme& scheme) {
  return scheme.Name() + " (" + std::to_string(scheme.Index()) + ")";
}

// Takes the other record's content but keeps this record's Windows index.
void copyKeepingIndex(TPowerScheme& target, const TPowerScheme& source) {
  // The index is read before CopyFrom and restored after it, so the record stays at its own
  // Windows slot whatever CopyFrom does with the index.
  const auto index = target.Index();
  target.CopyFrom(source);
  target.SetIndex(index);
}

// The user part of one record over the machine part of the record whose index it goes to. Every
// identity's scheme of an index shares that index's machine part, and our index also holds the
// machine's own copy of our scheme, made active for the machine: moving the previously active
// scheme into our index must not hand that copy the old scheme's machine settings.
PowerPolicy keepingMachinePart(const TPowerScheme& content, const TPowerScheme& atIndex) {
  return {.user = content.Policy().user, .mach = atIndex.Policy().mach};
}

}  // namespace

SchemeConfiguration::SchemeConfiguration(std::filesystem::path weekFile, std::function<int()> today,
                                         WindowsSchemeAdapter& windows,
                                         ImpersonationFactory& impersonations, UserIdle& idle,
                                         LogCallback log)
    : weekFile_(std::move(weekFile)),
      today_(std::move(today)),
      windows_(windows),
      impersonations_(impersonations),
      idle_(idle),
      log_(std::move(log)) {}

void SchemeConfiguration::log(const std::string& line) const {
  // With no callback set, log lines are simply dropped.
  if (log_) {
    log_(line);
  }
}

bool SchemeConfiguration::LoadWeek(std::vector<std::string>& lines) const {
  // Cleared first, so a caller that ignores the false result still sees an empty week.
  lines.clear();
  // Reading is capped at IniFile::kMaxFileSize; when no text comes back the week counts as absent.
  const auto text = readFileLimited(weekFile_, IniFile::kMaxFileSize);
  if (!text) {
    return false;
  }
  lines = splitLines(*text);
  return true;
}

void SchemeConfiguration::SaveWeek(const std::vector<std::string>& lines) {
  log("Saving the scheme details to file");
  // A failed write is only logged; configureScheme still goes on to ApplyCorrectScheme, which
  // reads whatever file is on disk.
  if (!StoreReceivedLines(weekFile_, lines)) {
    log("Error writing the weekly scheme file: " + weekFile_.string());
  }
}

void SchemeConfiguration::readToday(const std::vector<std::string>& week, TPowerScheme& scheme) {
  // today_ is called on every read, so each read takes the day's entry as of that moment.
  scheme.LoadDayFromWeek(week, today_(), windows_);
}

void SchemeConfiguration::LogSchemeDetails(const TPowerScheme& scheme) {
  log("Details for our Scheme: ");
  std::vector<std::string> lines;
  scheme.Describe(lines);
  for (const auto& line : lines) {
    log("   " + line);
  }
  log("--");
}

void SchemeConfiguration::ApplyCorrectScheme() {
  log("=== Applying Correct Scheme ===");
  std::vector<std::string> week;
  if (!LoadWeek(week)) {
    log("No active scheme settings to apply");
    return;
  }
  TPowerScheme scheme;
  readToday(week, scheme);
  // An empty name means the week holds no entry for today; nothing is then written, swapped or
  // activated.
  if (scheme.Name().empty()) {
    log("No Scheme settings for today");
    return;
  }
  log("Loaded details for scheme: " + scheme.Name());
  LogSchemeDetails(scheme);
  // The profiles are written first so that the lookups by name in the swap and activation steps
  // can find a scheme of today's name.
  WriteSchemeToProfiles(week);
  SwapActiveSchemeForUser(scheme.Name());
  log("Activating Windows Power Scheme");
  switch (ActivateWindowsScheme(scheme.Name())) {
    case ActivateResult::NotFound:
      log("Windows Power Scheme Not found");
      break;
    case ActivateResult::Failed:
      log("Error Activating Windows Power Scheme: " + lastActivationError_);
      break;
    case ActivateResult::Activated:
      log("Windows Power Scheme Activated");
      break;
  }
}

void SchemeConfiguration::WriteSchemeToProfiles(const std::vector<std::string>& week) {
  log("-----");
  log("Writing Windows power scheme details to Windows profiles");
  log("Starting Impersonation");
  const auto impersonation = impersonations_.NewImpersonation();
  // A failed Start means there is no user to impersonate; only the system write below then runs.
  if (impersonation->Start()) {
    log("Impersonation OK.  Checking the current user: " + impersonation->UserName());
    if (windows_.CanUserWritePwrScheme()) {
      log("User has sufficient privileges to write power schemes");
      ConfigureWindowsScheme(week);
    } else {
      log("This user is not permitted to write power schemes.  Reverting..");
      // Impersonation is dropped before the forced write, so ForceInstallWindowsScheme runs in the
      // agent's own context.
      impersonation->Revert();
      log("Force Installing scheme");
      ForceInstallWindowsScheme(week);
    }
  } else {
    log("No user logged on - not writing for the current user");
  }
  log("Reverting to System Context");
  // Revert is called on every path, including the one that already reverted above, so the system
  // write runs outside any impersonation.
  impersonation->Revert();
  log("Writing for system");
  // The system's profile receives the scheme whichever branch ran above.
  ConfigureWindowsScheme(week);
  log("Windows power scheme details written to Windows profiles");
  log("-----");
}

void SchemeConfiguration::ConfigureWindowsScheme(const std::vector<std::string>& week) {
  TPowerSchemes schemes;
  windows_.RefreshSchemes(schemes);
  TPowerScheme ours;
  readToday(week, ours);
  log("  Configuring Windows Power Scheme: " + inSingleQuotes(ours.Name()));
  // A scheme of the same name is overwritten in place at its own index instead of being
  // duplicated.
  if (auto* existing = schemes.FindByName(ours.Name())) {
    log("  A Scheme of that name already exists - adjusting settings");
    copyKeepingIndex(*existing, ours);
    log("  Saving Scheme as Windows Scheme");
    (void)windows_.WriteWindowsScheme(*existing);
    return;
  }
  log("  No scheme of this name exists - creating");
  // After creation the record is looked up again in schemes to reach it at its new index; if it
  // cannot be found, the failure is logged and nothing is written.
  if (!windows_.CreateWindowsScheme(schemes, ours.Name(), ours.Description())) {
    log("  Failed creating new Windows Power scheme - cannot continue");
    return;
  }
  auto* created = schemes.FindByName(ours.Name());
  if (created == nullptr) {
    log("  *** Failed finding the scheme we just created ***");
    return;
  }
  log("  Applying Settings");
  copyKeepingIndex(*created, ours);
  log("  Saving Scheme as Windows Scheme");
  (void)windows_.WriteWindowsScheme(*created);
}

void SchemeConfiguration::ForceInstallWindowsScheme(const std::vector<std::string>& week) {
  TPowerSchemes schemes;
  windows_.RefreshSchemes(schemes);
  TPowerScheme ours;
  readToday(week, ours);
  log("  Force-Installing Windows Power Scheme: " + inSingleQuotes(ours.Name()));
  std::string error;
  // Without write rights the scheme goes straight to the registry: at the existing index for a
  // known name, otherwise at the index NextSchemeIndex picks.
  if (const auto* existing = schemes.FindByName(ours.Name())) {
    log("  A Windows Power Scheme of that name already exists - adjusting settings");
    if (windows_.WriteSchemeToRegistry(existing->Index(), ours.Name(), ours.Description(), true,
                                       ours.Policy(), error)) {
      log("  Scheme Installed ok");
    } else {
      log("  Error writing Power Scheme details: " + error);
    }
    return;
  }
  log("  No Windows Power Scheme of this name exists - creating");
  const auto index = NextSchemeIndex(schemes);
  log("Creating using index: " + std::to_string(index));
  if (windows_.WriteSchemeToRegistry(index, ours.Name(), ours.Description(), true, ours.Policy(),
                                     error)) {
    log("  Windows Power Scheme Installed ok");
  } else {
    log("  Error writing Power Scheme details: " + error);
  }
}

void SchemeConfiguration::SwapActiveSchemeForUser(const std::string& name) {
  log("Swapping Active Windows Power Scheme Details for logged on user");
  log("Starting Impersonation");
  const auto impersonation = impersonations_.NewImpersonation();
  if (!impersonation->Start()) {
    log("Impersonation failed.  No user logged on");
    return;
  }
  log("Impersonation OK.  Swapping Windows Power scheme details for user: " +
      impersonation->UserName());
  TPowerSchemes schemes;
  windows_.RefreshSchemes(schemes);
  // ActiveIndex may be absent or may name a record that is not in the list; either way active
  // falls back to ours, so the swap becomes a plain rewrite of our scheme.
  TPowerScheme* active =
      schemes.ActiveIndex() ? schemes.FindByIndex(*schemes.ActiveIndex()) : nullptr;
  TPowerScheme* ours = schemes.FindByName(name);
  if (active == nullptr) {
    log("Could not find the currently active windows power scheme");
    active = ours;
  }
  // When our scheme is not found nothing is written, even if an active scheme exists.
  if (ours == nullptr) {
    log("Could not find our windows power scheme");
  } else {
    log("Active Scheme is: " + schemeAndIndex(*active));
    log("Our Scheme is: " + schemeAndIndex(*ours));
    log("Swapping Details");
    if (windows_.CanUserWritePwrScheme()) {
      log("User has rights to alter windows power schemes");
      // With ours at index 3 and active at 0: previous saves our content, index 3 takes the active
      // record's content and index 0 takes ours, each keeping its index. Index 3 then gets back
      // its own machine part from previous under the active record's user part.
      if (active != ours) {
        // The copy is needed because ours is overwritten before active receives our old content.
        TPowerScheme previous;
        previous.CopyFrom(*ours);
        copyKeepingIndex(*ours, *active);
        copyKeepingIndex(*active, previous);
        ours->SetPolicy(keepingMachinePart(*ours, previous));
      }
      (void)windows_.WriteWindowsScheme(*ours);
      (void)windows_.WriteWindowsScheme(*active);
      log("Swapped");
    } else {
      log("User does not have rights to alter windows power schemes - reverting");
      impersonation->Revert();
      std::string error;
      log("Force writing our windows power scheme as the active windows power scheme");
      // The forced path does the same swap directly in the registry: our scheme with its full
      // policy goes to the active index, and the active scheme goes to our index over our index's
      // machine part.
      if (!windows_.WriteSchemeToRegistry(active->Index(), ours->Name(), ours->Description(), true,
                                          ours->Policy(), error)) {
        log("Error writing our windows power scheme as the active windows power scheme: " + error);
      }
      log("Force writing the previously active windows power scheme as our windows power "
          "scheme");
      if (!windows_.WriteSchemeToRegistry(ours->Index(), active->Name(), active->Description(),
                                          true, keepingMachinePart(*active, *ours), error)) {
        log("Error writing the active windows power scheme as our windows power scheme: " + error);
      }
    }
  }
  // Checked because the no-rights branch has already reverted before its registry writes.
  if (impersonation->Impersonating()) {
    log("Reverting to System Context");
    impersonation->Revert();
  }
}

ActivateResult SchemeConfiguration::ActivateWindowsScheme(const std::string& name) {
  const std::string dashes(25, '-');
  log(dashes);
  log("DoActivateWindowsPowerScheme Started");
  // Cleared on each call so that an error from an earlier Failed result is not reported again.
  lastActivationError_.clear();
  TPowerSchemes schemes;
  windows_.RefreshSchemes(schemes);
  ActivateResult result = ActivateResult::NotFound;
  if (auto* scheme = schemes.FindByName(name)) {
    log("Windows Power Scheme Found.  Index is: " + std::to_string(scheme->Index()));
    windows_.AdjustAdminPolicy(*scheme);
    if (windows_.MakeSchemeActive(*scheme)) {
      log("Windows Power Scheme Activated Successfully");
      result = ActivateResult::Activated;
    } else {
      // The error text is kept in lastActivationError_, which callers put into the log or into the
      // protocol reply.
      lastActivationError_ = windows_.LastErrorText();
      result = ActivateResult::Failed;
    }
  } else {
    log("Windows Power Scheme not found... known schemes are:");
    // The known names are logged with their positions so that a name mismatch can be seen in the
    // log.
    for (int p = 0; p < schemes.Count(); ++p) {
      log("   " + std::to_string(p) + ") " + schemes.Item(p)->Name());
    }
  }
  log("DoActivateWindowsPowerScheme Complete");
  log(dashes);
  return result;
}

SchemeName SchemeConfiguration::activeSchemeInfo() {
  const std::string dashes(48, '-');
  log(dashes);
  log("GetCurrentSchemeInfo Routine Starting");
  log("Returning the expected scheme details");
  // Each half defaults to "None" and is replaced only by a non-blank value, so a missing file, no
  // entry for today, or a blank name or description all answer "None".
  SchemeName reply{"None", "None"};
  std::vector<std::string> week;
  if (LoadWeek(week)) {
    TPowerScheme scheme;
    readToday(week, scheme);
    if (!isBlank(scheme.Name())) {
      reply.first = scheme.Name();
    }
    if (!isBlank(scheme.Description())) {
      reply.second = scheme.Description();
    }
  }
  log("Returning Scheme Name: " + reply.first);
  log("Returning Scheme Desc: " + reply.second);
  log("Reply Sent");
  log("GetCurrentSchemeInfo Routine Complete");
  log(dashes);
  return reply;
}

void SchemeConfiguration::configureScheme(const std::vector<std::string>& weekFile) {
  const std::string dashes(29, '-');
  log(dashes);
  log("Received ConfigScheme Command");
  log("Scheme Details for the week:");
  log("   Settings: ");
  for (const auto& line : weekFile) {
    log("     " + line);
  }
  // Saved before applying because ApplyCorrectScheme reads the week back from the file, not from
  // weekFile.
  SaveWeek(weekFile);
  ApplyCorrectScheme();
  log("Replying to console");
  log("ConfigScheme complete");
  log(dashes);
}

std::string SchemeConfiguration::activateScheme() {
  const std::string dashes(31, '-');
  log(dashes);
  log("Received ActivateScheme Command");
  std::vector<std::string> week;
  std::string name;
  if (LoadWeek(week)) {
    TPowerScheme scheme;
    readToday(week, scheme);
    name = scheme.Name();
  }
  // The idle timers are reset on every ActivateScheme request, even when nothing is configured for
  // today.
  idle_.ResetIdleTimers();
  // The reply stays "OK" when nothing is configured or when activation succeeds; otherwise it
  // becomes "Not found" or "Error Activating: " followed by the error text.
  std::string reply = "OK";
  if (name.empty()) {
    log("No scheme configured for today - nothing to activate");
  } else {
    log("Daily Scheme to activate: " + inSingleQuotes(name));
    SwapActiveSchemeForUser(name);
    log("Attempting to activate windows power scheme for the system");
    switch (ActivateWindowsScheme(name)) {
      case ActivateResult::NotFound:
        reply = "Not found";
        break;
      case ActivateResult::Failed:
        reply = "Error Activating: " + lastActivationError_;
        break;
      case ActivateResult::Activated:
        break;
    }
  }
  log("ActivateScheme Complete");
  log(dashes);
  return reply;
}

std::vector<SchemeName> SchemeConfiguration::listSchemes() {
  TPowerSchemes schemes;
  windows_.RefreshSchemes(schemes);
  std::vector<SchemeName> names;
  for (int i = 0; i < schemes.Count(); ++i) {
    // Pairs of name and description keep the order in which Item returns the schemes.
    names.emplace_back(schemes.Item(i)->Name(), schemes.Item(i)->Description());
  }
  return names;
}

std::vector<SchemeName> SchemeConfiguration::schemeNames(bool loggedOnUser) {
  // The machine's list is returned without impersonation and without logging.
  if (!loggedOnUser) {
    return listSchemes();
  }
  const std::string dashes(39, '-');
  log(dashes);
  log("GetLoggedOnSchemeNames Routine Starting");
  const auto impersonation = impersonations_.NewImpersonation();
  // Without a user to impersonate, the service account's schemes are listed.
  (void)impersonation->Start();
  auto names = listSchemes();
  // Revert runs even when Start failed, so the context is restored on both paths.
  impersonation->Revert();
  log("GetLoggedOnSchemeNames Routine Complete");
  log(dashes);
  return names;
}

std::optional<std::vector<std::string>> SchemeConfiguration::schemeSettings(std::string_view name) {
  TPowerSchemes schemes;
  windows_.RefreshSchemes(schemes);
  const auto* scheme = schemes.FindByName(name);
  if (scheme == nullptr) {
    // An unknown name gives nullopt, which is distinct from a found scheme that has no settings.
    return std::nullopt;
  }
  constexpr std::string_view kSection = "General";
  IniFile ini;
  // The scheme is written into a local IniFile that is never saved, then read back as key=value
  // lines in keyNames order.
  scheme->SaveToIniSection(ini, kSection);
  std::vector<std::string> lines;
  for (const auto& key : ini.keyNames(kSection)) {
    lines.push_back(key + "=" + ini.readString(kSection, key, ""));
  }
  return lines;
}

}  // namespace dw
