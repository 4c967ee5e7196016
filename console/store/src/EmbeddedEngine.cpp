#include "store/EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

#include "shared/AtomicFile.h"

namespace dw {

QString DefaultEngineFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/dozewell/firebird");
}

bool PrepareEmbeddedEngine(const QString& folder) {
  if (std::getenv("FIREBIRD") != nullptr) {
    return true;
  }
  const QDir installed(QStringLiteral(DW_FIREBIRD_ROOT));
  if (!installed.exists() || !QDir().mkpath(folder)) {
    return false;
  }
  const QDir root(folder);
  // Everything but the configuration is the installed engine's.
  for (const QFileInfo& entry :
       installed.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    const QString link = root.filePath(entry.fileName());
    if (entry.fileName() != QStringLiteral("firebird.conf") && !QFileInfo::exists(link)) {
      // Another console program may be making the same link: whoever is first wins.
      (void)QFile::link(entry.absoluteFilePath(), link);
    }
  }
  // Classic: one engine per process, all of them coordinated through the shared lock folder.
  const QString conf = root.filePath(QStringLiteral("firebird.conf"));
  if (!writeFileAtomically(conf.toStdString(), "ServerMode = Classic\n")) {
    return false;
  }
  return setenv("FIREBIRD", QFile::encodeName(root.absolutePath()).constData(), 1) == 0;
}

}  // namespace dw
