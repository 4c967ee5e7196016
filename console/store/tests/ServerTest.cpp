#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "PrivateFirebird.h"
#include "StoreFixture.h"
#include "store/CheckLease.h"
#include "store/ComputerRecords.h"
#include "store/GroupRecords.h"

namespace dw::test {
namespace {

// A Firebird server of this test on a loopback port, stopped when the test ends.
class ServerTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (!PrivateFirebird::Installed()) {
      GTEST_SKIP() << "no Firebird server program installed";
    }
    ASSERT_TRUE(root_.isValid());
    const QString error = server_.Start(root_.path());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    storage_.hostName = QStringLiteral("127.0.0.1");
    storage_.port = server_.port();
    storage_.user = QLatin1String(PrivateFirebird::kUser);
    storage_.password = QLatin1String(PrivateFirebird::kPassword);
  }

  QTemporaryDir root_;
  PrivateFirebird server_;
};

TEST_F(ServerTest, SameCodeRunsAgainstALoopbackServer) {
  TFirebirdDataModule& module = openAt(TFirebirdDataModule::kCurrentVersion);
  EXPECT_EQ(module.GetDatabaseVersion(), TFirebirdDataModule::kCurrentVersion);

  // The data objects copy the main connection's settings, the port included.
  TFirebirdGroupList groups(module.connection());
  ASSERT_NE(groups.AddGroup(QStringLiteral("Büro 'A'")), nullptr)
      << groups.LastError().toStdString();
  TFirebirdComputerList computers(module.connection(), [] { return DateTime{46000}; });
  TFireBirdComputer& pc =
      computers.AddComputer(QStringLiteral("PC;1"), QStringLiteral("127.0.1.2"));
  ASSERT_GT(pc.ID(), 0) << pc.LastError().toStdString();
  EXPECT_EQ(pc.connection().settings().port, server_.port());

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

// Two consoles on one database: one holds the automatic checks until it lets go or its term runs
// out on the server's clock.
TEST_F(ServerTest, OneConsoleAtATimeHoldsTheAutomaticChecks) {
  TFirebirdDataModule& module = openAt(TFirebirdDataModule::kCurrentVersion);
  StoreConnection second;
  AssignConnection(second, module.connection());
  const LeaseHolder window{QStringLiteral("DESK-1"), QStringLiteral("window"), 41};
  const LeaseHolder serve{QStringLiteral("SERVER"), QStringLiteral("serve"), 42};
  CheckLease first(module.connection(), window, std::chrono::seconds(600));
  CheckLease other(second, serve, std::chrono::seconds(0));
  const auto holder = [&] {
    const auto held = other.Holder();
    return held ? held->computer + QLatin1Char(' ') + held->program + QLatin1Char(' ') +
                      QString::number(held->pid)
                : QString();
  };

  EXPECT_EQ(holder(), QString());
  EXPECT_TRUE(first.Renew());
  EXPECT_FALSE(other.Renew());
  EXPECT_TRUE(first.Renew());
  EXPECT_EQ(holder(), QStringLiteral("DESK-1 window 41"));
  // Letting go hands it on at the other's next try.
  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(holder(), QString());
  EXPECT_TRUE(other.Renew());
  // A term of nothing has run out at once, as a dead console's has after its term: nobody holds
  // it, and the first takes over.
  EXPECT_EQ(holder(), QString());
  EXPECT_TRUE(first.Renew());
  EXPECT_EQ(holder(), QStringLiteral("DESK-1 window 41"));
  EXPECT_FALSE(other.Renew());
  second.close();
}

}  // namespace
}  // namespace dw::test
