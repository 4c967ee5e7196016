/*
 * Turns the installer's "/SETTINGS" words into install settings and writes them. Parsing stops at
 * the first bad word, so nothing is written unless every word passes. Only then is the file saved,
 * and if it then holds a site key, it is handed to the restriction callback.
 */
#include "SettingsSwitch.h"

#include <charconv>

#include "platform/TextCase.h"
#include "shared/SiteKey.h"

namespace dw {
namespace {

std::optional<std::int32_t> portOf(std::string_view text) {
  std::int32_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars rejects leading blanks and a plus sign and stops at the first non-digit. So "8080"
  // passes, while " 80", "80x" and "-5" fail on the error, the end check or the range.
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

}  // namespace

std::optional<InstallSettings> ParseSettingsSwitch(std::span<const std::string> words,
                                                   std::string& error) {
  InstallSettings settings;
  for (const auto& word : words) {
    const auto equals = word.find('=');
    const auto name = toUpper(std::string_view(word).substr(0, equals));
    const auto value = equals == std::string::npos ? std::string_view()
                                                   : std::string_view(word).substr(equals + 1);
    // Only the part before the first '=' is the name. So "port=80" is accepted, and "PORT=1=2"
    // gives the value "1=2", which then fails as a port.
    if (equals == std::string::npos || (name != "PORT" && name != "SITEKEY")) {
      error = "unknown setting \"" + word + "\" (PORT=n and SITEKEY=key are known)";
      return std::nullopt;
    }
    if (value.empty()) {
      continue;
    }
    if (name == "PORT") {
      settings.commsPort = portOf(value);
      if (!settings.commsPort) {
        error = "PORT must be a number from 1 to 65535";
        return std::nullopt;
      }
    } else {
      const auto bytes = FromHex(value);
      if (!bytes || bytes->size() != SiteKey().size()) {
        error = "SITEKEY must be 64 hex digits";
        return std::nullopt;
      }
      // The key is stored in lower case; a repeated name replaces the earlier value.
      settings.siteKey = toLower(value);
    }
  }
  return settings;
}

int RunSettingsSwitch(std::span<const std::string> words, const std::filesystem::path& settingsFile,
                      const std::function<bool(const std::filesystem::path&)>& restrictKey,
                      std::string& error) {
  const auto settings = ParseSettingsSwitch(words, error);
  if (!settings) {
    return kSettingsRejected;
  }
  if (!SaveInstallSettings(settingsFile, *settings)) {
    error = "cannot write " + settingsFile.string();
    return kSettingsNotWritten;
  }
  // The key is read back from the file, so a key written by an earlier installation also triggers
  // the restriction. If restricting fails, the settings stay written but the code is
  // kSettingsNotWritten.
  if (!LoadAgentSettings(settingsFile).siteKey.empty() && !restrictKey(settingsFile)) {
    error = "cannot restrict who may read " + settingsFile.string();
    return kSettingsNotWritten;
  }
  return kSettingsWritten;
}

}  // namespace dw
