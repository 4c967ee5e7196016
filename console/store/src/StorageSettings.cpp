/*
 * Builds the storage settings from two INI files and writes single keys back. The program folder's
 * settings file is read first, with the program folder as the default path. When a data folder is
 * given, its own config file is read over that, and each key falls back to what the first file
 * gave. Only the data folder file holds an enciphered password.
 */
#include <QDir>

#include "shared/IniFile.h"
#include "store/ConsoleSettings.h"
#include "store/Database.h"
#include "store/StoreText.h"

namespace dw {

namespace {

constexpr const char* kStorageSection = "Storage";

QString ConfigPath(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QLatin1String(kConfigFile));
}

void ReadStorage(const IniFile& ini, StorageSettings& settings) {
  const char* section = kStorageSection;
  settings.path = fromUtf8(ini.readString(section, "Path", toUtf8(settings.path)));
  settings.exclusive = ini.readBool(section, "Exclusive", settings.exclusive);
  settings.user = fromUtf8(ini.readString(section, "User", toUtf8(settings.user)));
  settings.password = fromUtf8(ini.readString(section, "Password", toUtf8(settings.password)));
  settings.port = ini.readInteger(section, "Port", settings.port);
  settings.hostName = fromUtf8(ini.readString(section, "HostName", toUtf8(settings.hostName)));
}

}  // namespace

StorageSettings LoadStorageSettings(const QString& programFolder, const QString& dataFolder) {
  StorageSettings settings;
  settings.path = programFolder;
  IniFile ini;
  (void)ini.loadFromFile(QDir(programFolder).filePath(QLatin1String(kSettingsFile)).toStdString());
  ReadStorage(ini, settings);
  if (dataFolder.isEmpty()) {
    return settings;
  }
  IniFile own;
  (void)own.loadFromFile(ConfigPath(dataFolder).toStdString());
  ReadStorage(own, settings);
  // Only a password that the data folder file itself holds is deciphered; one coming from the
  // program folder file is used as read.
  if (own.valueExists(kStorageSection, "Password")) {
    settings.password = PasswordCipher(LoadPasswordKey(programFolder)).decipher(settings.password);
  }
  return settings;
}

bool SaveStorageKey(const QString& programFolder, const QString& dataFolder, const QString& key,
                    const QString& value) {
  IniFile ini;
  const std::string file = ConfigPath(dataFolder).toStdString();
  (void)ini.loadFromFile(file);
  const std::string name = toUtf8(key);
  // An empty value removes the key, so the next load falls back to the program folder's value or
  // the default.
  if (value.isEmpty()) {
    ini.deleteKey(kStorageSection, name);
  } else if (key == QLatin1String("Password")) {
    ini.writeString(kStorageSection, name,
                    toUtf8(PasswordCipher(LoadPasswordKey(programFolder)).encipher(value)));
  } else {
    ini.writeString(kStorageSection, name, toUtf8(value));
  }
  return ini.saveToFile(file);
}

}  // namespace dw
