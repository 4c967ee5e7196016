/*
 * Keeps the site's agent keys in an INI file in the data folder, in one section holding the
 * current key, an optional previous key and a comma-separated pending list. LoadSiteKeys gives
 * nullopt when the file or its current key can't be read. SaveSiteKeys rebuilds the whole file and
 * replaces it through QSaveFile with owner-only permissions. SiteKeysOnFirstUse loads an existing
 * file, or else makes a random key and returns it only once it is saved.
 */
#include "management/agentclient/SiteKeyFile.h"

#include <QFile>
#include <QSaveFile>

#include "shared/IniFile.h"

namespace dw {

namespace {

constexpr std::string_view kSection = "Site Key";

QString pathIn(const QString& dataFolder) {
  return dataFolder + QLatin1String(kSiteKeyFile);
}

std::optional<SiteKey> keyOf(const IniFile& ini, std::string_view name) {
  return AuthBytesFromHex(ini.readString(kSection, name, ""));
}

}  // namespace

// Current comes first and previous, when set, second, so the list always holds one or two keys.
std::vector<SiteKey> SiteKeys::all() const {
  std::vector<SiteKey> keys{current};
  if (previous) {
    keys.push_back(*previous);
  }
  return keys;
}

bool HasSiteKeyFile(const QString& dataFolder) {
  return QFile::exists(pathIn(dataFolder));
}

std::optional<SiteKeys> LoadSiteKeys(const QString& dataFolder) {
  IniFile ini;
  if (!ini.loadFromFile(pathIn(dataFolder).toStdString())) {
    return std::nullopt;
  }
  const auto current = keyOf(ini, "Key");
  if (!current) {
    return std::nullopt;
  }
  // A missing or unreadable "Previous" entry only leaves previous empty; only the current key can
  // make the load fail.
  SiteKeys keys{*current, keyOf(ini, "Previous"), {}};
  const auto pending = QString::fromStdString(ini.readString(kSection, "Pending", ""));
  // SkipEmptyParts turns an empty entry into an empty list, and "a,,b" into two names.
  keys.pending = pending.split(QLatin1Char(','), Qt::SkipEmptyParts);
  return keys;
}

bool SaveSiteKeys(const QString& dataFolder, const SiteKeys& keys) {
  IniFile ini;
  ini.writeString(kSection, "Key", ToHex(keys.current));
  // Previous and Pending are written only together, so with no previous key the pending names are
  // not stored.
  if (keys.previous) {
    ini.writeString(kSection, "Previous", ToHex(*keys.previous));
    ini.writeString(kSection, "Pending", keys.pending.join(QLatin1Char(',')).toStdString());
  }
  QSaveFile file(pathIn(dataFolder));
  // Owner-only permissions are set before any key text is written; if opening or setting them
  // fails, nothing is written and false is returned.
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    return false;
  }
  const auto text = ini.text();
  file.write(text.data(), static_cast<qint64>(text.size()));
  // commit replaces the file only when every write succeeded; otherwise the old file stays and
  // false is returned.
  return file.commit();
}

std::optional<SiteKeys> SiteKeysOnFirstUse(const QString& dataFolder) {
  if (HasSiteKeyFile(dataFolder)) {
    return LoadSiteKeys(dataFolder);
  }
  const SiteKeys keys{RandomSiteKey(), std::nullopt, {}};
  // A key that could not be stored is never handed out.
  if (!SaveSiteKeys(dataFolder, keys)) {
    return std::nullopt;
  }
  return keys;
}

}  // namespace dw
