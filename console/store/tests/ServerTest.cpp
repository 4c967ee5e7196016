#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "StoreFixture.h"
#include "store/ComputerRecords.h"
#include "store/GroupRecords.h"

namespace dw::test {
namespace {

// A TCP connection to 127.0.0.1:port, or -1.
int connectLoopback(quint16 port) {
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
quint16 freeLoopbackPort() {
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

// A Firebird server of this test on a loopback port, with its own configuration, security
// database and lock folder; stopped when the test ends.
class ServerTest : public StoreTest {
 protected:
  static constexpr const char* kPassword = "loopback-pw";

  void SetUp() override {
    StoreTest::SetUp();
    const QString server =
        QStandardPaths::findExecutable(QStringLiteral("firebird"), {QStringLiteral("/usr/sbin")});
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (server.isEmpty() || isql.isEmpty()) {
      GTEST_SKIP() << "no Firebird server program installed";
    }
    ASSERT_TRUE(root_.isValid());
    port_ = freeLoopbackPort();
    const QString security = root_.filePath(QStringLiteral("security3.fdb"));
    QFile conf(root_.filePath(QStringLiteral("firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\nAuthServer = Srp\nUserManager = Srp\n")
                   .arg(port_)
                   .arg(security)
                   .toUtf8());
    conf.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root_.filePath(QStringLiteral("lock")));

    QProcess init;
    init.setProcessEnvironment(env);
    init.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    ASSERT_TRUE(init.waitForStarted(10000));
    init.write(QStringLiteral("CREATE DATABASE '%1'; CREATE USER SYSDBA PASSWORD '%2' USING "
                              "PLUGIN Srp; COMMIT; EXIT;\n")
                   .arg(security, QLatin1String(kPassword))
                   .toUtf8());
    init.closeWriteChannel();
    ASSERT_TRUE(init.waitForFinished(30000));
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();

    server_.setProcessEnvironment(env);
    server_.start(server, {});
    ASSERT_TRUE(server_.waitForStarted(10000));
    // The server needs a moment before it accepts; wait for it, at most ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fd = -1;
    while ((fd = connectLoopback(port_)) < 0 && std::chrono::steady_clock::now() < deadline &&
           server_.state() == QProcess::Running) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GE(fd, 0) << "the server did not start listening";
    close(fd);

    storage_.hostName = QStringLiteral("127.0.0.1");
    storage_.port = port_;
    storage_.user = QStringLiteral("SYSDBA");
    storage_.password = QLatin1String(kPassword);
  }

  void TearDown() override {
    StoreTest::TearDown();
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(10000)) {
        server_.kill();
        server_.waitForFinished(5000);
      }
    }
  }

  QTemporaryDir root_;
  QProcess server_;
  quint16 port_ = 0;
};

TEST_F(ServerTest, SameCodeRunsAgainstALoopbackServer) {
  TFirebirdDataModule& module = openAt(13);
  EXPECT_EQ(module.GetDatabaseVersion(), 13);

  // The data objects copy the main connection's settings, the port included.
  TFirebirdGroupList groups(module.connection());
  ASSERT_NE(groups.AddGroup(QStringLiteral("Büro 'A'")), nullptr)
      << groups.LastError().toStdString();
  TFirebirdComputerList computers(module.connection(), [] { return DateTime{46000}; });
  TFireBirdComputer& pc =
      computers.AddComputer(QStringLiteral("PC;1"), QStringLiteral("127.0.1.2"));
  ASSERT_GT(pc.ID(), 0) << pc.LastError().toStdString();
  EXPECT_EQ(pc.connection().settings().port, port_);

  TFirebirdComputerList loaded(module.connection(), [] { return DateTime{0}; });
  ASSERT_TRUE(loaded.Load()) << loaded.LastError().toStdString();
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.Item(0)->ComputerName(), QStringLiteral("PC;1"));
}

TEST_F(ServerTest, ServerRefusalsAreReported) {
  struct Case {
    const char* name;
    QString password;
    QString folder;
  };
  const Case cases[] = {
      {"wrong password", QStringLiteral("wrong"), storage_.path},
      {"file missing on the server", storage_.password, root_.filePath(QStringLiteral("none"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StorageSettings storage = storage_;
    storage.password = c.password;
    storage.path = c.folder;
    TFirebirdDataModule module(storage);
    EXPECT_FALSE(module.Connect());
    EXPECT_THAT(module.LastError().toStdString(),
                testing::HasSubstr("Cannot connect to database ("));
  }
  EXPECT_FALSE(QFile::exists(root_.filePath(QStringLiteral("none/Dozewell.fdb"))));
}

}  // namespace
}  // namespace dw::test
