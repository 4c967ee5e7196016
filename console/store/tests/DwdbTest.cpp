/*
 * Runs the dwdb command-line program as a child process against the fixture's database file and
 * checks its exit code, standard output and standard error for the upgrade, version and
 * import-events commands. The dwdb helper starts the program and collects the exit code and both
 * streams. file() names the database inside the fixture's storage folder, and writeLog puts
 * crafted power-action logs into the test folder. A test that opens the database in-process with
 * openAt must reset module_ before running the program, because the program cannot connect while
 * another process holds the file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "StoreFixture.h"
#include "shared/PowerActions.h"
#include "store/ComputerRecords.h"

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
  // Waits up to sixty seconds; on a timeout the expectation fails but the test still goes on with
  // whatever code and output the process had.
  Result dwdb(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(DW_DWDB), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }
  QString file() const { return QDir(storage_.path).filePath(QStringLiteral("Dozewell.fdb")); }
  // Writes the bytes into a file of the test folder and gives its path.
  QString writeLog(const QString& name, const std::vector<std::uint8_t>& bytes) {
    const QString path = dir_.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
};

// A file that has never been opened starts at version 0. The first upgrade prints one line per
// step up to 14, and a later upgrade has no step to print, so it gives only the version line
// twice.
TEST_F(DwdbTest, UpgradesPrintingEachStep) {
  const Result upgrade = dwdb({QStringLiteral("upgrade"), file()});
  EXPECT_EQ(upgrade.code, 0) << upgrade.err;
  EXPECT_THAT(upgrade.out, HasSubstr("upgrading from version 0 to 2\n"));
  EXPECT_THAT(upgrade.out, HasSubstr("upgrading from version 13 to 14\nversion 14\n"));
  EXPECT_EQ(dwdb({QStringLiteral("version"), file()}).out, "14\n");
  EXPECT_EQ(dwdb({QStringLiteral("upgrade"), file()}).out, "version 14\nversion 14\n");
}

// One process at a time has a database file: another program cannot open it beside this one,
// and can as soon as this one has let go.
TEST_F(DwdbTest, ASecondProcessCannotOpenTheFileBesideTheFirst) {
  // Opening the file in this process holds it, which is what makes the child's connection fail.
  openAt(TFirebirdDataModule::kCurrentVersion);
  const Result refused = dwdb({QStringLiteral("version"), file()});
  EXPECT_EQ(refused.code, 1);
  EXPECT_THAT(refused.err, HasSubstr("Cannot connect to database")) << refused.out;
  // Releasing the module lets go of the file, so the next run connects.
  module_.reset();
  const Result opened = dwdb({QStringLiteral("version"), file()});
  EXPECT_EQ(opened.out, "14\n") << opened.err;
}

// Each program run prepares its engine in a folder of its own and removes it when it ends; the
// folders of runs that were killed go with the next run.
TEST_F(DwdbTest, EngineFoldersOfEndedRunsAreRemoved) {
  // A process that has already ended gives a pid that no running program owns, so a folder named
  // after it looks like the leftover of a killed run.
  QProcess ended;
  ended.start(QStringLiteral("true"), QStringList());
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 endedPid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  const QString cache = dir_.filePath(QStringLiteral("cache"));
  const QDir engines(cache + QStringLiteral("/dozewell/firebird"));
  // Engine folders are named engine-<pid>-<suffix>; the lock subfolder makes this one look like a
  // run that was in use when it died.
  const QString killed = QStringLiteral("engine-%1-AbCdEf").arg(endedPid);
  ASSERT_TRUE(QDir().mkpath(engines.filePath(killed + QStringLiteral("/lock"))));

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Points the program's cache at the test folder, so the engine folders it makes and cleans up
  // are the ones checked below.
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(DW_DWDB), {QStringLiteral("version"), file()});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.readAllStandardOutput(), "0\n") << process.readAllStandardError().constData();
  // An empty listing shows both the stale folder and the run's own folder were removed.
  EXPECT_EQ(engines.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')),
            QString());
}

TEST_F(DwdbTest, ImportsOnlyEventsNewerThanTheStoredOnes) {
  openAt(TFirebirdDataModule::kCurrentVersion);
  {
    // The clock lambda gives a fixed DateTime of 1 for anything the list stamps with the current
    // time.
    TFirebirdComputerList computers(module_->connection(), [] { return DateTime{1}; });
    ASSERT_GT(computers.AddComputer(QStringLiteral("Büro 1"), QString()).ID(), 0);
  }
  module_.reset();
  TActionLogStreamWriter writer;
  writer.Append(kActionSuspend, 46000.25);
  writer.Append(kActionWakeUp, 46000.5);
  writer.Append(kActionShutdown, 46001.0);
  const QString logFile = writeLog(QStringLiteral("DWActions.dat"), writer.bytes());

  // The lowercase name still finds "Büro 1", and the output then shows the name as stored.
  const QStringList import{QStringLiteral("import-events"), file(), QStringLiteral("büro 1"),
                           logFile};
  Result first = dwdb(import);
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "imported 2 of 2 events for Büro 1\n");
  // A second import of the same log finds every event no newer than those already stored and
  // imports none.
  Result again = dwdb(import);
  EXPECT_THAT(again.out, testing::StartsWith("imported 0 of 2 events for Büro 1\n"));
  EXPECT_THAT(again.out, HasSubstr("2 already stored"));

  Result unknown = dwdb({QStringLiteral("import-events"), file(), QStringLiteral("X"), logFile});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_THAT(unknown.err, HasSubstr("no computer named X"));
  // An unknown command exits with 2, unlike the 1 of a failed command.
  EXPECT_EQ(dwdb({QStringLiteral("bogus"), file()}).code, 2);
}

// Crafted logs: one that is not whole or holds a time the database cannot store imports nothing
// and fails; records without a start time are skipped, and the output says so.
TEST_F(DwdbTest, CraftedLogsImportWholeOrNotAtAll) {
  // Each case builds a three-record log whose second record is middle, then appends cutBytes
  // filler bytes so the file can end partway through a record. code, out, said and err are what
  // the run must give, and rows is how many events must end up stored for that case's computer. An
  // empty out, said or err matches any output, so it leaves that stream unchecked.
  struct Case {
    const char* name;
    TDWAction middle;
    std::size_t cutBytes;
    int code;
    const char* out;   // first line
    const char* said;  // anywhere in the output
    const char* err;
    int rows;
  };
  const Case cases[] = {
      {"cut in a record",
       {kActionShutdown, 46001.0, 0},
       10,
       1,
       "",
       "",
       "Invalid power action file received",
       0},
      {"start beyond the range",
       {kActionShutdown, 3'000'000, 0},
       0,
       1,
       "",
       "",
       "outside the database's range",
       0},
      {"start of 0",
       {kActionShutdown, 0, 46001.5},
       0,
       0,
       "imported 2 of 3 events for PC2\n",
       "1 without a start time",
       "",
       2},
  };
  openAt(TFirebirdDataModule::kCurrentVersion);
  {
    TFirebirdComputerList computers(module_->connection(), [] { return DateTime{1}; });
    // One computer per case, PC0, PC1 and PC2, keeps each case's stored rows apart for the count
    // at the end.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      ASSERT_GT(computers.AddComputer(QStringLiteral("PC%1").arg(i), QString()).ID(), 0);
    }
  }
  // Released before the loop so each child process can open the file.
  module_.reset();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    TActionLogStreamWriter writer;
    writer.AppendRecord({kActionSuspend, 46000.25, 46000.5});
    writer.AppendRecord(c.middle);
    writer.AppendRecord({kActionHibernate, 46002.0, 0});
    std::vector<std::uint8_t> bytes = writer.bytes();
    // Ten filler bytes leave the log ending inside a record. A cutBytes of 0 appends nothing.
    bytes.resize(bytes.size() + c.cutBytes, 0x40);
    const QString logFile = writeLog(QStringLiteral("crafted%1.dat").arg(i), bytes);

    const Result result =
        dwdb({QStringLiteral("import-events"), file(), QStringLiteral("PC%1").arg(i), logFile});
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_THAT(result.out, testing::StartsWith(c.out));
    EXPECT_THAT(result.out, HasSubstr(c.said));
    EXPECT_THAT(result.err, HasSubstr(c.err));
  }
  // Reopened after all runs to count what each case left. The two failing cases must leave 0 rows,
  // and the start-of-0 case stores its 2 other records.
  openAt(TFirebirdDataModule::kCurrentVersion);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PWREVENTS E JOIN COMPUTERS C ON "
                                    "C.ID = E.COMPUTERID WHERE C.COMPUTER = ?"),
                     {QStringLiteral("PC%1").arg(i)})
                  .toInt(),
              cases[i].rows);
  }
}

}  // namespace
}  // namespace dw::test
