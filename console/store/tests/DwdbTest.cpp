#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "StoreFixture.h"
#include "shared/PowerActions.h"
#include "store/MPComputersFireBird.h"

namespace dw::test {
namespace {

using testing::HasSubstr;

class DwdbTest : public StoreTest {
 protected:
  struct Result {
    int code;
    std::string out;
    std::string err;
  };
  Result dwdb(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(DW_DWDB), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }
  QString file() const { return QDir(storage_.path).filePath(QStringLiteral("Dozewell.fdb")); }
};

TEST_F(DwdbTest, UpgradesPrintingEachStep) {
  const Result upgrade = dwdb({QStringLiteral("upgrade"), file()});
  EXPECT_EQ(upgrade.code, 0) << upgrade.err;
  EXPECT_THAT(upgrade.out, HasSubstr("upgrading from version 0 to 2\n"));
  EXPECT_THAT(upgrade.out, HasSubstr("upgrading from version 10 to 11\nversion 11\n"));
  EXPECT_EQ(dwdb({QStringLiteral("version"), file()}).out, "11\n");
  EXPECT_EQ(dwdb({QStringLiteral("upgrade"), file()}).out, "version 11\nversion 11\n");
}

TEST_F(DwdbTest, ImportsOnlyEventsNewerThanTheStoredOnes) {
  openAt(11);
  {
    TFirebirdComputerList computers(module_->ZConnection1(), [] { return DateTime{1}; });
    ASSERT_GT(computers.AddComputer(QStringLiteral("Büro 1"), QString()).ID(), 0);
  }
  module_.reset();
  TActionLogStreamWriter writer;
  writer.Append(kActionSuspend, 46000.25);
  writer.Append(kActionWakeUp, 46000.5);
  writer.Append(kActionShutdown, 46001.0);
  const QString logFile = dir_.filePath(QStringLiteral("DWActions.dat"));
  QFile out(logFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(reinterpret_cast<const char*>(writer.bytes().data()),
            static_cast<qint64>(writer.bytes().size()));
  out.close();

  const QStringList import{QStringLiteral("import-events"), file(), QStringLiteral("büro 1"),
                           logFile};
  Result first = dwdb(import);
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "imported 2 of 2 events for Büro 1\n");
  EXPECT_EQ(dwdb(import).out, "imported 0 of 2 events for Büro 1\n");

  Result unknown = dwdb({QStringLiteral("import-events"), file(), QStringLiteral("X"), logFile});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_THAT(unknown.err, HasSubstr("no computer named X"));
  EXPECT_EQ(dwdb({QStringLiteral("bogus"), file()}).code, 2);
}

}  // namespace
}  // namespace dw::test
