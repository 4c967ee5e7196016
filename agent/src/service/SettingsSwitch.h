#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "AgentSettings.h"

namespace dw {

// The installer's switch "/SETTINGS": the words after it, "PORT=n" and "SITEKEY=64 hex digits"
// (names in any letter case; an empty value sets nothing), as the settings to write.
// None, with the reason in error, for another word, a port outside 1 to 65535 or a key that is
// not 64 hex digits: an installation with a mistyped key must fail rather than leave the agent
// open.
[[nodiscard]] std::optional<InstallSettings> ParseSettingsSwitch(std::span<const std::string> words,
                                                                 std::string& error);

// Exit codes of the switch, so that the installer stops on a failure.
inline constexpr int kSettingsWritten = 0;
inline constexpr int kSettingsRejected = 1;
inline constexpr int kSettingsNotWritten = 2;

// Writes the switch's settings into the settings file; a file that now holds a key goes to
// restrictKey (which closes it to everyone but the system and administrators).
[[nodiscard]] int RunSettingsSwitch(
    std::span<const std::string> words, const std::filesystem::path& settingsFile,
    const std::function<bool(const std::filesystem::path&)>& restrictKey, std::string& error);

}  // namespace dw
