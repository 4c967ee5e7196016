#include "ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace dw::ui {

namespace {

constexpr char kActivate[] = "Dozewell-Activate\n";

QString userName() {
  QString name = qEnvironmentVariable("USER");
  return name.isEmpty() ? qEnvironmentVariable("USERNAME") : name;
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key), lock_(QDir::temp().filePath(key + QStringLiteral(".lock"))) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::KeyFor(const QString& pcIdentity) {
  // Socket names are short and plain: the user and PC go in as a digest.
  const QByteArray digest =
      QCryptographicHash::hash((userName() + QLatin1Char('\n') + pcIdentity).toUtf8(),
                               QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  return QStringLiteral("dwAgentOut-") + QString::fromLatin1(digest);
}

bool SingleInstance::Claim() {
  // The lock file tells a live first console from a crashed one's leftovers.
  lock_.setStaleLockTime(0);
  if (!lock_.tryLock(0)) {
    return false;
  }
  QLocalServer::removeServer(key_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(key_)) {
    return true;  // still the only console; later starts then cannot bring it forward
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->canReadLine() && socket->readLine() == kActivate) {
          socket->write("OK\n");
          socket->flush();
          emit ActivationRequested();
        }
      });
    }
  });
  return true;
}

bool SingleInstance::ActivateFirst(int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(key_);
  if (!socket.waitForConnected(timeoutMs)) {
    return false;
  }
  socket.write(kActivate);
  if (!socket.waitForBytesWritten(timeoutMs)) {
    return false;
  }
  // The answer shows that the first console took the request.
  return socket.waitForReadyRead(timeoutMs) && socket.readLine() == "OK\n";
}

}  // namespace dw::ui
