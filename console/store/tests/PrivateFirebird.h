#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <thread>

namespace dw::test {

// A Firebird server program of a test on a loopback port, with its own configuration, security
// database and lock folder in a folder of the test; stopped when it goes.
class PrivateFirebird {
 public:
  static constexpr const char* kUser = "SYSDBA";
  static constexpr const char* kPassword = "loopback-pw";

  ~PrivateFirebird() {
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(10000)) {
        server_.kill();
        server_.waitForFinished(5000);
      }
    }
  }

  // Whether this PC has the server's programs; a test without them is skipped.
  [[nodiscard]] static bool Installed() { return !program().isEmpty() && !isql().isEmpty(); }

  // Starts the server on a free loopback port with its files in the folder; an empty text when
  // it listens, else what went wrong.
  [[nodiscard]] QString Start(const QString& folder) {
    port_ = freeLoopbackPort();
    const QString security = QDir(folder).filePath(QStringLiteral("security3.fdb"));
    QFile conf(QDir(folder).filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
      return QStringLiteral("cannot write firebird.conf");
    }
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\nAuthServer = Srp\nUserManager = Srp\n")
                   .arg(port_)
                   .arg(security)
                   .toUtf8());
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), folder);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(folder).filePath(QStringLiteral("lock")));

    QProcess init;
    init.setProcessEnvironment(env);
    init.start(isql(), {QStringLiteral("-q"), QStringLiteral("-user"), QLatin1String(kUser)});
    if (!init.waitForStarted(10000)) {
      return QStringLiteral("isql-fb did not start");
    }
    init.write(QStringLiteral("CREATE DATABASE '%1'; CREATE USER %2 PASSWORD '%3' USING "
                              "PLUGIN Srp; COMMIT; EXIT;\n")
                   .arg(security, QLatin1String(kUser), QLatin1String(kPassword))
                   .toUtf8());
    init.closeWriteChannel();
    if (!init.waitForFinished(30000) || init.exitCode() != 0) {
      return QStringLiteral("the security database was not made: ") +
             QString::fromLocal8Bit(init.readAllStandardError());
    }
    server_.setProcessEnvironment(env);
    server_.start(program(), {});
    if (!server_.waitForStarted(10000)) {
      return QStringLiteral("the server did not start");
    }
    // The server needs a moment before it accepts; wait for it, at most ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fd = -1;
    while ((fd = connectLoopback(port_)) < 0 && std::chrono::steady_clock::now() < deadline &&
           server_.state() == QProcess::Running) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fd < 0) {
      return QStringLiteral("the server did not start listening");
    }
    close(fd);
    return {};
  }

  [[nodiscard]] quint16 port() const { return port_; }

 private:
  static QString program() {
    return QStandardPaths::findExecutable(QStringLiteral("firebird"),
                                          {QStringLiteral("/usr/sbin")});
  }
  static QString isql() { return QStandardPaths::findExecutable(QStringLiteral("isql-fb")); }

  // A TCP connection to 127.0.0.1:port, or -1.
  static int connectLoopback(quint16 port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      return fd;
    }
    if (fd >= 0) {
      close(fd);
    }
    return -1;
  }

  // A loopback port that nothing listens on now.
  static quint16 freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
  }

  QProcess server_;
  quint16 port_ = 0;
};

}  // namespace dw::test
