#include <QDir>

#include "shared/IniFile.h"
#include "store/Database.h"
#include "store/StoreText.h"

namespace dw {

StorageSettings LoadStorageSettings(const QString& programFolder) {
  StorageSettings settings;
  IniFile ini;
  (void)ini.loadFromFile(
      QDir(programFolder).filePath(QStringLiteral("Settings.ini")).toStdString());
  constexpr const char* section = "Storage";
  settings.path = fromUtf8(ini.readString(section, "Path", toUtf8(programFolder)));
  settings.exclusive = ini.readBool(section, "Exclusive", settings.exclusive);
  settings.user = fromUtf8(ini.readString(section, "User", toUtf8(settings.user)));
  settings.password = fromUtf8(ini.readString(section, "Password", toUtf8(settings.password)));
  settings.port = ini.readInteger(section, "Port", settings.port);
  settings.hostName = fromUtf8(ini.readString(section, "HostName", toUtf8(settings.hostName)));
  return settings;
}

}  // namespace dw
