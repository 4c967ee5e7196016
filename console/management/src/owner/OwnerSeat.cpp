#include "management/owner/OwnerSeat.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/Database.h"

namespace dw {

QString SeatDatabase(const StorageSettings& storage) {
  if (!storage.hostName.isEmpty()) {
    return {};
  }
  const QFileInfo file(QDir(storage.path).filePath(storage.fileName));
  const QString canonical = file.canonicalFilePath();
  return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

QString SeatHolder::description() const {
  const auto tr = [](const char* text) { return QCoreApplication::translate("OwnerSeat", text); };
  if (kind == QLatin1String("window")) {
    return tr("the console's window (process %1)").arg(pid);
  }
  if (kind == QLatin1String("serve")) {
    return tr("dwctl serve (process %1)").arg(pid);
  }
  return tr("%1 (process %2)").arg(kind).arg(pid);
}

QString OwnerSeat::DefaultFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? QDir::tempPath() + QStringLiteral("/dozewell-%1").arg(::getuid())
                           : runtime + QStringLiteral("/dozewell");
}

OwnerSeat::OwnerSeat(const QString& database, const QString& folder)
    : folder_(folder),
      // Socket paths are short: the database goes in as a digest.
      key_(QString::fromLatin1(
          QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha1).toHex().left(20))) {
}

OwnerSeat::~OwnerSeat() {
  if (lock_ >= 0) {
    ::close(lock_);
  }
}

bool OwnerSeat::privateFolder() const {
  // Only the user may reach the seats: whoever can enter the folder can give the owner commands.
  // A folder of that name that someone else made (in a shared temporary folder) is not used.
  const QByteArray path = QFile::encodeName(folder_);
  (void)QDir().mkpath(folder_);
  struct stat info {};
  return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && ::chmod(path.constData(), 0700) == 0;
}

QString OwnerSeat::lockFile() const {
  return QDir(folder_).filePath(key_ + QStringLiteral(".lock"));
}

QString OwnerSeat::socketName() const {
  return QDir(folder_).filePath(key_ + QStringLiteral(".socket"));
}

bool OwnerSeat::take(const QString& kind) {
  if (lock_ >= 0) {
    return true;
  }
  if (!privateFolder()) {
    return false;
  }
  // Not inherited by the programs the console starts, which would hold the seat after it ends.
  const int fd =
      ::open(QFile::encodeName(lockFile()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  const QByteArray who = kind.toUtf8() + ' ' + QByteArray::number(::getpid()) + '\n';
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, who.constData(), who.size(), 0) != who.size()) {
    ::close(fd);
    return false;
  }
  lock_ = fd;
  return true;
}

std::optional<SeatHolder> OwnerSeat::holder() const {
  QFile file(lockFile());
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QList<QByteArray> words = file.read(256).trimmed().split(' ');
  bool isNumber = false;
  const qint64 pid = words.value(1).toLongLong(&isNumber);
  if (words.size() != 2 || !isNumber) {
    return std::nullopt;
  }
  return SeatHolder{QString::fromUtf8(words[0]), pid};
}

}  // namespace dw
