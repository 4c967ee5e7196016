/*
 * Reads and writes the agent's INI settings file from the table of setting keys. Loading fills
 * only the keys marked for start-up, each by its member's type, and falls back to defaults. Each
 * save first loads the current file, writes only its own keys, and saves the file again, so all
 * other keys are kept.
 */
#include "AgentSettings.h"

#include "shared/IniFile.h"

namespace dw {

// A missing or unreadable file gives the default settings.
AgentSettings LoadAgentSettings(const std::filesystem::path& file) {
  AgentSettings settings;
  IniFile ini;
  if (!ini.loadFromFile(file)) {
    return settings;
  }
  for (const auto& entry : kAgentSettingKeys) {
    if (!entry.readAtStart) {
      continue;
    }
    // The visitor picks the reader by the member's type: bool, 32-bit integer, or otherwise
    // string. The member's current default is passed in as the value for an absent key.
    std::visit(
        [&](auto member) {
          auto& value = settings.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) {
            value = ini.readBool(kSettingsSection, entry.key, value);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            value = ini.readInteger(kSettingsSection, entry.key, value);
          } else {
            value = ini.readString(kSettingsSection, entry.key, value);
          }
        },
        entry.member);
  }
  return settings;
}

namespace {

// Writes only the entries marked as saved by the log, with the writer chosen by type as in
// loading.
void writeLoggingKeys(IniFile& ini, const AgentSettings& settings) {
  for (const auto& entry : kAgentSettingKeys) {
    if (!entry.savedByLog) {
      continue;
    }
    std::visit(
        [&](auto member) {
          const auto& value = settings.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) {
            ini.writeBool(kSettingsSection, entry.key, value);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            ini.writeInteger(kSettingsSection, entry.key, value);
          } else {
            ini.writeString(kSettingsSection, entry.key, value);
          }
        },
        entry.member);
  }
}

// Loads the file, lets the change write its keys and saves it; a missing file starts empty, an
// unreadable one must not be overwritten with only our keys.
template <class Change>
bool updateSettings(const std::filesystem::path& file, Change change) {
  IniFile ini;
  std::error_code ec;
  // A file that exists but fails to load returns false and is left untouched.
  if (std::filesystem::exists(file, ec) && !ini.loadFromFile(file)) {
    return false;
  }
  change(ini);
  return ini.saveToFile(file);
}

}  // namespace

bool SaveLoggingSettings(const std::filesystem::path& file, const AgentSettings& settings) {
  return updateSettings(file, [&](IniFile& ini) { writeLoggingKeys(ini, settings); });
}

bool SaveSiteKey(const std::filesystem::path& file, std::string_view keyText) {
  return updateSettings(
      file, [&](IniFile& ini) { ini.writeString(kSettingsSection, "Site Key", keyText); });
}

// Only the values present are written. An absent port or site key keeps what the file already has.
bool SaveInstallSettings(const std::filesystem::path& file, const InstallSettings& settings) {
  return updateSettings(file, [&](IniFile& ini) {
    if (settings.commsPort) {
      ini.writeInteger(kSettingsSection, "Comms Port", *settings.commsPort);
    }
    if (settings.siteKey) {
      ini.writeString(kSettingsSection, "Site Key", *settings.siteKey);
    }
  });
}

}  // namespace dw
