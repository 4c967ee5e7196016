#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dw {

inline constexpr std::int32_t kDefaultCommsPort = 5960;
inline constexpr std::int32_t kDefaultDebugFileSize = 512000;

// The agent's settings file, section "Settings".
struct AgentSettings {
  std::int32_t commsPort = kDefaultCommsPort;
  bool debug = false;
  std::int32_t debugFileSize = kDefaultDebugFileSize;
  std::string debugFile;
  // The office's site key as 64 hex digits; empty leaves the protocol open as it always was.
  std::string siteKey;
};

struct AgentSettingKey {
  std::string_view key;
  std::variant<std::int32_t AgentSettings::*, bool AgentSettings::*, std::string AgentSettings::*>
      member;
  bool readAtStart;  // taken from the file when the service starts
  bool savedByLog;   // written when debug logging is switched remotely
};

inline constexpr std::string_view kSettingsSection = "Settings";

inline constexpr AgentSettingKey kAgentSettingKeys[] = {
    {"Comms Port", &AgentSettings::commsPort, true, false},
    {"Debug", &AgentSettings::debug, true, true},
    {"DebugFileSize", &AgentSettings::debugFileSize, true, true},
    {"DebugFile", &AgentSettings::debugFile, false, true},
    {"Site Key", &AgentSettings::siteKey, true, false},
};

// The settings the service starts with; a missing file or key, or a value that is not a
// number, gives the default.
[[nodiscard]] AgentSettings LoadAgentSettings(const std::filesystem::path& file);

// Writes the logging keys into the file, keeping everything else in it; written atomically.
[[nodiscard]] bool SaveLoggingSettings(const std::filesystem::path& file,
                                       const AgentSettings& settings);

// Writes the site key into the file, keeping everything else in it; written atomically.
[[nodiscard]] bool SaveSiteKey(const std::filesystem::path& file, std::string_view keyText);

// What an installation sets: the port and the site key, each only when given.
struct InstallSettings {
  std::optional<std::int32_t> commsPort;
  std::optional<std::string> siteKey;
};

// Writes the given install settings into the file, keeping everything else in it; written
// atomically.
[[nodiscard]] bool SaveInstallSettings(const std::filesystem::path& file,
                                       const InstallSettings& settings);

}  // namespace dw
