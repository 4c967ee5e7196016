/*
 * Tests the Firebird data module: connecting to a missing or non-database file, reading the schema
 * version, checking whether tables and fields exist, running the step-by-step schema upgrade, and
 * the shape and behaviour of the final schema. The DataModuleTest fixture adds helpers that read
 * the Firebird system catalog and query results as plain strings, so the expectations can be
 * written as literal lists. Most tests call openAt with a version first, which sets module_ for
 * exec, scalar, rows and columns. Upgrade tests then call UpgradeDatabase and check the version
 * stored in SYSINT, the steps reported to the callback, and what the schema holds afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>
#include <vector>

#include "StoreFixture.h"
#include "store/SqlSupport.h"

namespace dw::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// Extends StoreTest with ways to read column definitions, whole result rows and the stored
// version, each going through module_ or storage_.
class DataModuleTest : public StoreTest {
 protected:
  // The columns of a table in position order, as "NAME TYPE [DEFAULT ...] [NOT NULL]".
  std::vector<std::string> columns(const QString& table) {
    // Joins RDB$RELATION_FIELDS to RDB$FIELDS so that each column's field type, length, character
    // set, null flag and default source come back in declared position order.
    QSqlQuery q(module_->connection().database());
    QString error;
    // A failed catalog query is reported but does not stop the test, so the loop below then sees
    // no rows and the result is an empty list.
    EXPECT_TRUE(runSql(
        q,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                       "F.RDB$CHARACTER_LENGTH, F.RDB$CHARACTER_SET_ID, RF.RDB$NULL_FLAG, "
                       "RF.RDB$DEFAULT_SOURCE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? "
                       "ORDER BY RF.RDB$FIELD_POSITION"),
        {table}, error))
        << error.toStdString();
    std::vector<std::string> result;
    while (q.next()) {
      QString type;
      // Maps the RDB$FIELD_TYPE codes that appear in this schema to their SQL names; any other
      // code becomes "type N", so an unexpected type shows up readably in the failure output.
      switch (q.value(1).toInt()) {
        case 7:
          type = QStringLiteral("SMALLINT");
          break;
        case 8:
          type = QStringLiteral("INTEGER");
          break;
        case 12:
          type = QStringLiteral("DATE");
          break;
        case 16:
          type = QStringLiteral("BIGINT");
          break;
        case 35:
          type = QStringLiteral("TIMESTAMP");
          break;
        case 14:
          type = QStringLiteral("CHAR(%1)").arg(q.value(2).toInt());
          break;
        case 37:
          type = QStringLiteral("VARCHAR(%1)").arg(q.value(2).toInt());
          break;
        default:
          type = QStringLiteral("type %1").arg(q.value(1).toInt());
      }
      // Character set id 0 is shown explicitly for CHAR and VARCHAR columns only; the check on the
      // first letter keeps it off numeric and date types.
      if (q.value(3).toInt() == 0 && (type.startsWith('C') || type.startsWith('V'))) {
        type += QStringLiteral(" CHARACTER SET NONE");
      }
      QString text = q.value(0).toString() + ' ' + type;
      // The default source already holds the keyword, as the expected "DEFAULT 0" shows. Example:
      // AUTHCODE with type 37, length 64, set 0, default "DEFAULT ''" and null flag 1 becomes
      // "AUTHCODE VARCHAR(64) CHARACTER SET NONE DEFAULT '' NOT NULL".
      const QString def = QString::fromUtf8(q.value(5).toByteArray()).trimmed();
      if (!def.isEmpty()) {
        text += ' ' + def;
      }
      // The null flag is 1 only for columns declared NOT NULL; for other columns it reads as 0
      // here.
      if (q.value(4).toInt() == 1) {
        text += QStringLiteral(" NOT NULL");
      }
      result.push_back(text.toStdString());
    }
    return result;
  }

  // Runs a query and turns each result row into one string of its fields separated by spaces, so
  // multi-column results can be compared with literal strings.
  std::vector<std::string> rows(const QString& sql) {
    QSqlQuery q(module_->connection().database());
    EXPECT_TRUE(q.exec(sql)) << databaseMessage(q).toStdString();
    std::vector<std::string> result;
    while (q.next()) {
      QStringList fields;
      // Each value is trimmed, which drops the padding of CHAR columns; a NULL field turns into an
      // empty string.
      for (int i = 0; i < q.record().count(); ++i) {
        fields << q.value(i).toString().trimmed();
      }
      // The outer trim removes the separator left by an empty last field, for example the empty
      // NOTE in the holiday query.
      result.push_back(fields.join(' ').trimmed().toStdString());
    }
    return result;
  }

  // Reads the version through a second module on the same storage, so the result comes from a
  // separate connection rather than from module_'s own session.
  int versionOnFile() {
    TFirebirdDataModule fresh(storage_);
    EXPECT_TRUE(fresh.Connect());
    return fresh.GetDatabaseVersion();
  }
};

// Points storage_ at a path that does not exist and expects Connect to fail, name the file in its
// error, and leave no file behind.
TEST_F(DataModuleTest, MissingFileIsReportedAndNotCreated) {
  storage_.path = dir_.filePath(QStringLiteral("nowhere"));
  TFirebirdDataModule module(storage_);
  EXPECT_FALSE(module.Connect());
  EXPECT_EQ(module.LastError().toStdString(),
            "Cannot find storage file: " + module.databaseFile().toStdString());
  EXPECT_FALSE(QFile::exists(module.databaseFile()));
}

// Writes plain text where the database file is expected, so the file exists but cannot be opened
// as a database.
TEST_F(DataModuleTest, FileThatIsNoDatabaseFailsToConnect) {
  QFile file(QDir(storage_.path).filePath(QStringLiteral("Dozewell.fdb")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("not a database");
  file.close();
  TFirebirdDataModule module(storage_);
  EXPECT_FALSE(module.Connect());
  // Only the prefix is checked, because the text that follows comes from the database library.
  EXPECT_THAT(module.LastError().toStdString(), HasSubstr("Cannot connect to database ("));
}

// A version 0 database has no SYSINT table; GetDatabaseVersion returns 0 and explains this in
// LastError.
TEST_F(DataModuleTest, SuppliedFileIsVersionZero) {
  TFirebirdDataModule& module = openAt(0);
  EXPECT_EQ(module.GetDatabaseVersion(), 0);
  EXPECT_EQ(module.LastError(), QStringLiteral("System Table missing from Database"));
  // The lower-case and mixed-case names show that the existence checks ignore the case of the
  // names they are given.
  EXPECT_TRUE(module.TableExists(QStringLiteral("computers")));
  EXPECT_FALSE(module.TableExists(QStringLiteral("SYSINT")));
  EXPECT_TRUE(module.FieldExists(QStringLiteral("Schemes"), QStringLiteral("suspendafter")));
  // OVERRIDEAFTER appears in the final SCHEMES table but is absent at version 0, so a later step
  // adds it.
  EXPECT_FALSE(module.FieldExists(QStringLiteral("SCHEMES"), QStringLiteral("OVERRIDEAFTER")));
}

// Each name contains quote marks, SQL text or non-ASCII letters; a false result, together with
// COMPUTERS still existing afterwards, shows the name was compared as a value.
TEST_F(DataModuleTest, HostileNamesInExistenceChecksAreOnlyData) {
  TFirebirdDataModule& module = openAt(0);
  for (const char* name :
       {"COMPUTERS' OR '1'='1", "X'; DROP TABLE COMPUTERS; --", "COMPUTERS\") --", "ÄÖÜ"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(module.TableExists(QString::fromUtf8(name)));
    EXPECT_FALSE(module.FieldExists(QStringLiteral("COMPUTERS"), QString::fromUtf8(name)));
  }
  EXPECT_TRUE(module.TableExists(QStringLiteral("COMPUTERS")));
}

TEST_F(DataModuleTest, UpgradeFromEachVersionReachesTheFinalSchema) {
  // Version 1 has no state of its own: its step is that of version 0.
  for (int start : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(start);
    // Each start opens its own copy, so every upgrade in the loop begins from that version's
    // stored state.
    freshCopy();
    TFirebirdDataModule& module = openAt(start);
    EXPECT_EQ(module.GetDatabaseVersion(), start);
    std::vector<std::pair<int, int>> steps;
    // The callback receives each (from, to) pair in the order the steps run.
    ASSERT_TRUE(module.UpgradeDatabase([&](int from, int to) { steps.emplace_back(from, to); }))
        << module.LastError().toStdString();
    EXPECT_EQ(module.GetDatabaseVersion(), TFirebirdDataModule::kCurrentVersion);
    // After any upgrade, SYSINT holds exactly one row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSINT")).toInt(), 1);
    // Starting from 0, the first step goes straight to 2 and every later step advances by one.
    if (start == 0) {
      EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 2},
                                                         {2, 3},
                                                         {3, 4},
                                                         {4, 5},
                                                         {5, 6},
                                                         {6, 7},
                                                         {7, 8},
                                                         {8, 9},
                                                         {9, 10},
                                                         {10, 11},
                                                         {11, 12},
                                                         {12, 13},
                                                         {13, 14}}));
    }
    // Starting at the current version, no step runs and the callback is never called.
    if (start == TFirebirdDataModule::kCurrentVersion) {
      EXPECT_TRUE(steps.empty());
    }
  }
}

// Compares every column of every table with its expected definition, then the generators, triggers
// and key constraints, so any change to an upgrade step must be matched here.
TEST_F(DataModuleTest, FinalSchemaHasEveryTableColumnAndObject) {
  openAt(TFirebirdDataModule::kCurrentVersion);
  EXPECT_THAT(columns(QStringLiteral("COMPUTERS")),
              ElementsAreArray<std::string>({
                  "ID BIGINT NOT NULL",
                  "COMPUTER VARCHAR(255)",
                  "IPADDRESS VARCHAR(64)",
                  "MACADDRESS VARCHAR(64)",
                  "DISCOVERED TIMESTAMP",
                  "CONNECTED TIMESTAMP",
                  "LASTSCHEMENAME VARCHAR(255)",
                  "LASTSCHEMEDESC VARCHAR(1024)",
                  "APPLYSCHEMEID INTEGER",
                  "UPDATEREQD INTEGER",
                  "EXECSTATE BIGINT",
                  "SUPPORTSSUSPEND INTEGER",
                  "AUTH SMALLINT DEFAULT 0",
                  "AUTOWAKE SMALLINT DEFAULT 0 NOT NULL",
                  "WEEKDAYS SMALLINT DEFAULT 1 NOT NULL",
                  "WAKETIME CHAR(10) DEFAULT '' NOT NULL",
                  "DAY1SCHEMEID BIGINT NOT NULL",
                  "DAY2SCHEMEID BIGINT NOT NULL",
                  "DAY3SCHEMEID BIGINT NOT NULL",
                  "DAY4SCHEMEID BIGINT NOT NULL",
                  "DAY5SCHEMEID BIGINT NOT NULL",
                  "DAY6SCHEMEID BIGINT NOT NULL",
                  "DAY7SCHEMEID BIGINT NOT NULL",
                  "AUTHCODE VARCHAR(64) CHARACTER SET NONE DEFAULT '' NOT NULL",
                  "GROUPID BIGINT DEFAULT -1 NOT NULL",
                  "ISINSTALLED BIGINT DEFAULT 0 NOT NULL",
              }));
  EXPECT_THAT(columns(QStringLiteral("SCHEMES")), ElementsAreArray<std::string>({
                                                      "ID BIGINT NOT NULL",
                                                      "SCHEMENAME VARCHAR(255)",
                                                      "SCHEMEDESC VARCHAR(1024)",
                                                      "VIDEOAC BIGINT",
                                                      "VIDEODC BIGINT",
                                                      "DRIVEAC BIGINT",
                                                      "DRIVEDC BIGINT",
                                                      "IDLEACTIONAC INTEGER",
                                                      "IDLEACTIONDC INTEGER",
                                                      "IDLEOUTAC BIGINT",
                                                      "IDLEOUTDC BIGINT",
                                                      "HIBERNATEOUTAC BIGINT",
                                                      "HIBERNATEOUTDC BIGINT",
                                                      "REVISION INTEGER",
                                                      "IDLEACTIONFLAGSAC BIGINT",
                                                      "IDLEACTIONFLAGSDC BIGINT",
                                                      "AUTOSUSPEND INTEGER",
                                                      "OVERRIDEAFTER INTEGER",
                                                      "USERIDLE INTEGER",
                                                      "ONCEONLY SMALLINT DEFAULT 1 NOT NULL",
                                                      "AUTOSHUTDOWN SMALLINT DEFAULT 0 NOT NULL",
                                                      "AUTOHIBERNATE SMALLINT DEFAULT 0 NOT NULL",
                                                      "SETWPS SMALLINT DEFAULT 0",
                                                  }));
  EXPECT_THAT(columns(QStringLiteral("SCHEMETASKS")), ElementsAreArray<std::string>({
                                                          "SCHEMETASKID BIGINT NOT NULL",
                                                          "SCHEMEID BIGINT",
                                                          "TASKTYPE INTEGER",
                                                          "TASKTIME TIMESTAMP",
                                                          "TASKTIMEOFFSET BIGINT",
                                                          "USERIDLE BIGINT",
                                                          "TASKINFO CHAR(255)",
                                                          "REPEATTASK SMALLINT DEFAULT 0",
                                                      }));
  EXPECT_THAT(columns(QStringLiteral("PWREVENTS")), ElementsAreArray<std::string>({
                                                        "COMPUTERID BIGINT NOT NULL",
                                                        "ACTIONTYPE INTEGER",
                                                        "SLEEPDATETIME TIMESTAMP",
                                                        "WAKEDATETIME TIMESTAMP",
                                                        "DURATION TIMESTAMP",
                                                        "COMPLETED SMALLINT",
                                                    }));
  EXPECT_THAT(columns(QStringLiteral("PCJOBS")),
              ElementsAre("COMPUTERID BIGINT NOT NULL", "JOBTYPE INTEGER", "JOBFREQ INTEGER"));
  EXPECT_THAT(columns(QStringLiteral("GROUPS")),
              ElementsAre("GROUPID BIGINT NOT NULL", "GROUPNAME CHAR(255)"));
  EXPECT_THAT(columns(QStringLiteral("SYSINT")), ElementsAre("VERSION SMALLINT"));
  EXPECT_THAT(
      columns(QStringLiteral("HOLIDAYS")),
      ElementsAre("HOLIDAYID BIGINT NOT NULL", "FIRSTDAY DATE NOT NULL", "LASTDAY DATE NOT NULL",
                  "GROUPID BIGINT", "NOTE VARCHAR(255) DEFAULT '' NOT NULL"));
  EXPECT_THAT(columns(QStringLiteral("CLOSEDSCHEMES")),
              ElementsAre("GROUPID BIGINT NOT NULL", "SCHEMEID BIGINT NOT NULL"));
  EXPECT_THAT(columns(QStringLiteral("AWAKE")),
              ElementsAre("COMPUTERID BIGINT NOT NULL", "STARTTIME TIMESTAMP NOT NULL",
                          "ENDTIME TIMESTAMP NOT NULL", "CAUSE VARCHAR(255) NOT NULL"));
  EXPECT_THAT(columns(QStringLiteral("LEASES")),
              ElementsAre("NAME VARCHAR(31) NOT NULL", "TOKEN VARCHAR(40) DEFAULT '' NOT NULL",
                          "COMPUTER VARCHAR(255) DEFAULT '' NOT NULL",
                          "PROGRAM VARCHAR(31) DEFAULT '' NOT NULL",
                          "PID BIGINT DEFAULT 0 NOT NULL", "EXPIRES TIMESTAMP NOT NULL"));
  // The upgrade seeds LEASES with a row whose token is empty, so the concatenation is the lease
  // name alone.
  EXPECT_EQ(scalar(QStringLiteral("SELECT NAME || TOKEN FROM LEASES")),
            QStringLiteral("AUTOCHECK"));

  // RDB$SYSTEM_FLAG = 0 keeps only user-defined generators, sorted by name.
  EXPECT_THAT(rows(QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE "
                                  "RDB$SYSTEM_FLAG = 0 ORDER BY 1")),
              ElementsAre("COMPUTERS_ID_GEN", "GROUPS_GROUPID_GEN", "HOLIDAYS_HOLIDAYID_GEN",
                          "SCHEMES_ID_GEN", "SCHEMETASKS_SCHEMETASKID_GEN"));
  // Each expected string is the trigger name, its table, type, sequence and inactive flag; the
  // final 0 shows that none of the four is inactive.
  EXPECT_THAT(
      rows(QStringLiteral(
          "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, "
          "RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE "
          "RDB$SYSTEM_FLAG = 0 AND RDB$TRIGGER_NAME IN ('SCHEMETASKS_SET_SCHEMETASKID', "
          "'GROUPS_SET_GROUPID', 'HOLIDAYS_SET_HOLIDAYID', 'GROUPS_DROP_CLOSED') ORDER BY 1")),
      ElementsAre("GROUPS_DROP_CLOSED GROUPS 6 0 0", "GROUPS_SET_GROUPID GROUPS 1 0 0",
                  "HOLIDAYS_SET_HOLIDAYID HOLIDAYS 1 0 0",
                  "SCHEMETASKS_SET_SCHEMETASKID SCHEMETASKS 1 0 0"));
  // COALESCE turns the missing delete rule of a primary key into an empty string, which the
  // trimming in rows then removes, so only foreign keys end in a rule.
  EXPECT_THAT(
      rows(QStringLiteral(
          "SELECT C.RDB$CONSTRAINT_NAME, C.RDB$RELATION_NAME, C.RDB$CONSTRAINT_TYPE, "
          "COALESCE(R.RDB$DELETE_RULE, '') FROM RDB$RELATION_CONSTRAINTS C LEFT JOIN "
          "RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME WHERE "
          "C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY') ORDER BY 1")),
      ElementsAre("FK_AWAKE_COMPUTERS AWAKE FOREIGN KEY CASCADE",
                  "FK_PCJOBS_COMPUTERS PCJOBS FOREIGN KEY CASCADE",
                  "FK_PWREVENTS_COMPUTERS PWREVENTS FOREIGN KEY CASCADE",
                  "PK_CLOSEDSCHEMES_GROUPID CLOSEDSCHEMES PRIMARY KEY",
                  "PK_COMPUTERS COMPUTERS PRIMARY KEY", "PK_GROUPS_GROUPID GROUPS PRIMARY KEY",
                  "PK_HOLIDAYS_HOLIDAYID HOLIDAYS PRIMARY KEY", "PK_LEASES_NAME LEASES PRIMARY KEY",
                  "PK_SCHEMES SCHEMES PRIMARY KEY",
                  "PK_SCHEMETASKS_SCHEMETASKID SCHEMETASKS PRIMARY KEY"));
}

TEST_F(DataModuleTest, FinalSchemaBehaves) {
  openAt(TFirebirdDataModule::kCurrentVersion);
  exec(
      QStringLiteral("INSERT INTO COMPUTERS (COMPUTER, DAY1SCHEMEID, DAY2SCHEMEID, DAY3SCHEMEID, "
                     "DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, DAY7SCHEMEID) "
                     "VALUES ('PC1', -1, -1, -1, -1, -1, -1, -1)"));
  // No ID was supplied, so the expected 1 comes from numbering done by the database on insert.
  const qlonglong pc = scalar(QStringLiteral("SELECT ID FROM COMPUTERS")).toLongLong();
  EXPECT_EQ(pc, 1);
  exec(QStringLiteral("INSERT INTO PWREVENTS (COMPUTERID, ACTIONTYPE) VALUES (?, 1)"), {pc});
  exec(QStringLiteral("INSERT INTO PCJOBS (COMPUTERID, JOBTYPE, JOBFREQ) VALUES (?, 0, 2)"), {pc});
  exec(QStringLiteral("INSERT INTO GROUPS (GROUPNAME) VALUES ('G')"));
  exec(QStringLiteral("INSERT INTO GROUPS (GROUPID, GROUPNAME) VALUES (0, 'H')"));
  exec(QStringLiteral("INSERT INTO SCHEMETASKS (SCHEMEID) VALUES (1)"));
  // Two groups were inserted, one of them with an explicit GROUPID of 0, and the highest GROUPID
  // must be 2.
  EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(GROUPID) FROM GROUPS")).toLongLong(), 2);
  EXPECT_EQ(scalar(QStringLiteral("SELECT SCHEMETASKID FROM SCHEMETASKS")).toLongLong(), 1);

  exec(QStringLiteral("INSERT INTO AWAKE (COMPUTERID, STARTTIME, ENDTIME, CAUSE) VALUES (?, "
                      "'2026-12-14 18:00', '2026-12-14 18:30', 'unknown')"),
       {pc});
  // All three child tables have CASCADE foreign keys to COMPUTERS, so deleting the computer must
  // empty them.
  exec(QStringLiteral("DELETE FROM COMPUTERS WHERE ID = ?"), {pc});
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PWREVENTS")).toInt(), 0);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AWAKE")).toInt(), 0);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PCJOBS")).toInt(), 0);

  // A group's closed days and closed-day scheme go with the group; the office's stay.
  const qlonglong group = scalar(QStringLiteral("SELECT MIN(GROUPID) FROM GROUPS")).toLongLong();
  // The first holiday belongs to the group and the second has no group; only the first should go
  // when the group is deleted.
  exec(QStringLiteral("INSERT INTO HOLIDAYS (FIRSTDAY, LASTDAY, GROUPID) VALUES "
                      "('2026-12-24', '2026-12-26', ?)"),
       {group});
  exec(QStringLiteral(
      "INSERT INTO HOLIDAYS (FIRSTDAY, LASTDAY) VALUES ('2027-01-01', '2027-01-01')"));
  exec(QStringLiteral("INSERT INTO CLOSEDSCHEMES (GROUPID, SCHEMEID) VALUES (?, 4)"), {group});
  exec(QStringLiteral("DELETE FROM GROUPS WHERE GROUPID = ?"), {group});
  // The holiday left is the one without a group; it got id 2 because the group's holiday was
  // numbered first.
  EXPECT_THAT(rows(QStringLiteral("SELECT HOLIDAYID, FIRSTDAY, NOTE FROM HOLIDAYS")),
              ElementsAre("2 2027-01-01"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CLOSEDSCHEMES")).toInt(), 0);

  // DELETE_ALL is a stored procedure of the final schema; it is checked here by the groups and
  // scheme tasks it removes.
  exec(QStringLiteral("EXECUTE PROCEDURE DELETE_ALL"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GROUPS")).toInt(), 0);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCHEMETASKS")).toInt(), 0);
}

// The step from version 2 copies APPLYSCHEMEID into all seven day columns. A NULL value (computer
// C) becomes -1 like an explicit -1, and WEEKDAYS and GROUPID get 1 and -1.
TEST_F(DataModuleTest, DaySchemesTakeTheSingleAssignment) {
  openAt(2);
  exec(QStringLiteral("INSERT INTO COMPUTERS (COMPUTER, APPLYSCHEMEID) VALUES ('A', 5)"));
  exec(QStringLiteral("INSERT INTO COMPUTERS (COMPUTER, APPLYSCHEMEID) VALUES ('B', -1)"));
  exec(QStringLiteral("INSERT INTO COMPUTERS (COMPUTER) VALUES ('C')"));
  // Without a callback, UpgradeDatabase runs every step from version 2 up to the current version.
  ASSERT_TRUE(module_->UpgradeDatabase()) << module_->LastError().toStdString();
  EXPECT_THAT(rows(QStringLiteral("SELECT COMPUTER, DAY1SCHEMEID, DAY2SCHEMEID, DAY3SCHEMEID, "
                                  "DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, DAY7SCHEMEID, "
                                  "WEEKDAYS, GROUPID FROM COMPUTERS ORDER BY COMPUTER")),
              ElementsAre("A 5 5 5 5 5 5 5 1 -1", "B -1 -1 -1 -1 -1 -1 -1 1 -1",
                          "C -1 -1 -1 -1 -1 -1 -1 1 -1"));
}

// Each row makes one step fail through an object that is in its way, and names what the step
// would have added; after the failure the version and the schema are as before the step.
TEST_F(DataModuleTest, FailedStepLeavesTheVersionAndSchemaUnchanged) {
  // One failure scenario: the version to start from, the SQL run first to block a step, and the
  // table or field that step would have added.
  struct Case {
    int version;
    const char* obstacle;
    const char* table;
    const char* addedField;  // in table; empty when the table itself is new
  };
  // Each obstacle is an object the step would create itself, or for version 2 a trigger that makes
  // the step's update of COMPUTERS raise NO_CHANGE. In the version 4 row the index takes the name
  // of a constraint the step creates, after PWREVENTS has already been created.
  const Case cases[] = {
      {0, "ALTER TABLE COMPUTERS ADD AUTH INTEGER", "SYSINT", ""},
      {2,
       "CREATE TRIGGER NO_UPDATE FOR COMPUTERS ACTIVE BEFORE UPDATE AS BEGIN "
       "EXCEPTION NO_CHANGE; END",
       "COMPUTERS", "DAY1SCHEMEID"},
      {4, "CREATE INDEX FK_PCJOBS_COMPUTERS ON SCHEMES (ID)", "PWREVENTS", ""},
      {6, "CREATE TABLE SCHEMETASKS (X INTEGER)", "SCHEMETASKS", "SCHEMEID"},
      {9, "CREATE GENERATOR GROUPS_GROUPID_GEN", "COMPUTERS", "GROUPID"},
      {11, "CREATE TABLE CLOSEDSCHEMES (X INTEGER)", "HOLIDAYS", ""},
      // The index after the table: the table goes back with the step.
      {12, "CREATE INDEX IX_AWAKE_START ON SCHEMES (ID)", "AWAKE", ""},
      {13, "CREATE TABLE LEASES (X INTEGER)", "LEASES", "TOKEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    freshCopy();
    openAt(c.version);
    // The exception is created in every case, but only the version 2 trigger raises it.
    exec(QStringLiteral("CREATE EXCEPTION NO_CHANGE 'no change'"));
    // The trigger fires only when a row is updated, so version 2 needs a row for the step's data
    // fill to touch.
    if (c.version == 2) {
      exec(QStringLiteral("INSERT INTO COMPUTERS (COMPUTER) VALUES ('A')"));
    }
    exec(QString::fromUtf8(c.obstacle));
    EXPECT_FALSE(module_->UpgradeDatabase());
    EXPECT_THAT(module_->LastError().toStdString(), HasSubstr("Failed upgrading tables: "));
    // The version is read through a fresh connection, so it reflects what stayed on file after the
    // failure.
    EXPECT_EQ(versionOnFile(), c.version);
    // An empty addedField means the whole table is checked instead of one field.
    if (*c.addedField != '\0') {
      EXPECT_FALSE(module_->FieldExists(c.table, c.addedField));
    } else {
      EXPECT_FALSE(module_->TableExists(c.table));
    }
  }
}

// An existing but empty SYSINT table gives version 0, yet it makes the first step's creation of
// SYSINT fail.
TEST_F(DataModuleTest, EmptySystemTableStopsAtItsCreation) {
  openAt(0);
  exec(QStringLiteral("CREATE TABLE SYSINT (\"VERSION\" SMALLINT)"));
  EXPECT_EQ(module_->GetDatabaseVersion(), 0);
  // This message differs from the one for a missing SYSINT, so the two cases can be told apart
  // through LastError.
  EXPECT_EQ(module_->LastError(), QStringLiteral("Unable to determine DB version"));
  EXPECT_FALSE(module_->UpgradeDatabase());
  EXPECT_THAT(module_->LastError().toStdString(), HasSubstr("Failed creating SysInt table: "));
  // AUTH missing from COMPUTERS shows that no later step ran after the SysInt creation failed.
  EXPECT_FALSE(module_->FieldExists(QStringLiteral("COMPUTERS"), QStringLiteral("AUTH")));
}

// A stored version above the one this code knows makes UpgradeDatabase fail without running any
// step.
TEST_F(DataModuleTest, NewerDatabaseIsRefusedUntouched) {
  openAt(TFirebirdDataModule::kCurrentVersion);
  ASSERT_TRUE(module_->SetDatabaseVersion(15));
  EXPECT_FALSE(module_->UpgradeDatabase());
  EXPECT_THAT(module_->LastError().toStdString(), HasSubstr("version 15"));
  // The version on file is still 15, so the refusal did not rewrite SYSINT.
  EXPECT_EQ(versionOnFile(), 15);
}

// SetDatabaseVersion must work both when SYSINT is empty and when it already holds a row, without
// adding a second row.
TEST_F(DataModuleTest, SetDatabaseVersionKeepsOneRow) {
  openAt(2);
  // Emptying SYSINT first makes the first call start from no row at all.
  exec(QStringLiteral("DELETE FROM SYSINT"));
  ASSERT_TRUE(module_->SetDatabaseVersion(7));
  ASSERT_TRUE(module_->SetDatabaseVersion(8));
  // After two calls there is still a single row, and it holds the later value.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSINT")).toInt(), 1);
  EXPECT_EQ(module_->GetDatabaseVersion(), 8);
}

}  // namespace
}  // namespace dw::test
