#include "AgentSettings.h"

#include "shared/IniFile.h"

namespace dw {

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

bool SaveLoggingSettings(const std::filesystem::path& file, const AgentSettings& settings) {
  IniFile ini;
  // A missing file starts empty; an unreadable one must not be overwritten with only our keys.
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !ini.loadFromFile(file)) {
    return false;
  }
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
  return ini.saveToFile(file);
}

}  // namespace dw
