#include "store/EmbeddedEngine.h"

#include <ibase.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>

#include "shared/AtomicFile.h"

namespace dw {

namespace {

constexpr char kFolderPrefix[] = "engine-";
constexpr unsigned kShutdownMs = 10000;

bool processRuns(qint64 pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The folders of processes that were killed: their names carry the process id.
void removeLeftovers(const QDir& parent) {
  const QString prefix = QLatin1String(kFolderPrefix);
  for (const QFileInfo& entry :
       parent.entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isNumber = false;
    const qint64 pid =
        entry.fileName().mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
    if (isNumber && pid > 0 && pid != ::getpid() && !processRuns(pid)) {
      QDir(entry.absoluteFilePath()).removeRecursively();
    }
  }
}

// The installed engine's files, all but its configuration, linked into the folder.
bool linkEngine(const QDir& folder) {
  const QDir installed(QStringLiteral(DW_FIREBIRD_ROOT));
  if (!installed.exists()) {
    return false;
  }
  for (const QFileInfo& entry :
       installed.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    if (entry.fileName() != QStringLiteral("firebird.conf") &&
        !QFile::link(entry.absoluteFilePath(), folder.filePath(entry.fileName()))) {
      return false;
    }
  }
  // Super: one engine in the process holds the database file exclusively; Classic would let
  // several processes share it through shared memory in the lock folder.
  return writeFileAtomically(folder.filePath(QStringLiteral("firebird.conf")).toStdString(),
                             "ServerMode = Super\n")
      .ok();
}

}  // namespace

QString EmbeddedEngine::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/dozewell/firebird");
}

EmbeddedEngine::EmbeddedEngine(const QString& parentFolder) {
  QDir parent(parentFolder);
  if (!parent.mkpath(QStringLiteral("."))) {
    parent = QDir::temp();
  }
  removeLeftovers(parent);
  QByteArray path = QFile::encodeName(parent.filePath(
      QStringLiteral("%1%2-XXXXXX").arg(QLatin1String(kFolderPrefix)).arg(::getpid())));
  if (::mkdtemp(path.data()) == nullptr) {
    return;
  }
  folder_ = QFile::decodeName(path);
  const QDir folder(folder_);
  const QString lock = folder.filePath(QStringLiteral("lock"));
  if (!folder.mkdir(QStringLiteral("lock")) ||
      ::setenv("FIREBIRD_LOCK", QFile::encodeName(lock).constData(), 1) != 0) {
    return;
  }
  ready_ = linkEngine(folder) && ::setenv("FIREBIRD", path.constData(), 1) == 0;
  if (!ready_) {
    // Not a folder another process prepared, which may go away under this one.
    ::unsetenv("FIREBIRD");
  }
}

EmbeddedEngine::~EmbeddedEngine() {
  // The engine works in its lock folder until it has shut down; one that does not within the time
  // leaves the folder to the next start.
  if (fb_shutdown(kShutdownMs, fb_shutrsn_app_stopped) == 0 && !folder_.isEmpty()) {
    QDir(folder_).removeRecursively();
  }
}

}  // namespace dw
