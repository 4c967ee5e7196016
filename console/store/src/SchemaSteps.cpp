/*
 * Defines the Firebird schema upgrades as a fixed table of SchemaStep records, one for each target
 * version from 2 to 14. Each record holds DDL statements, follow-up statements run after those
 * commit, and undo statements. Helpers build the repeated SQL: the DELETE_ALL procedure body, a
 * before-insert trigger that fills a key from a generator, the seven weekday scheme columns, and
 * the copy of each computer's applied scheme into them. schemaStepFrom maps a stored version to
 * the step starting there, whose target is one higher, or 2 from versions 0 and 1.
 */
#include "SchemaSteps.h"

#include <array>

namespace dw {

namespace {

// ALTER replaces the body of an existing procedure, so DELETE_ALL must already be in the database.
// withGroups adds the GROUPS delete once that table exists, as in the version 10 step.
QString deleteAllProcedure(bool withGroups) {
  QStringList lines{QStringLiteral("ALTER PROCEDURE DELETE_ALL"),
                    QStringLiteral("AS"),
                    QStringLiteral("BEGIN"),
                    QStringLiteral("  DELETE FROM Computers;"),
                    QStringLiteral("  DELETE FROM Schemes;"),
                    QStringLiteral("  DELETE FROM SchemeTasks;")};
  if (withGroups) {
    lines << QStringLiteral("  DELETE FROM Groups;");
  }
  lines << QStringLiteral("  SUSPEND;") << QStringLiteral("END");
  return lines.join(QLatin1Char('\n'));
}

QString idTrigger(const QString& trigger, const QString& table, const QString& column,
                  const QString& generator) {
  // When an insert leaves the key NULL or 0, it takes the generator's next value. Inserts can
  // therefore omit the key and read it back with RETURNING, as the group and holiday code does.
  return QStringList{QStringLiteral("CREATE TRIGGER %1 FOR %2").arg(trigger, table),
                     QStringLiteral("ACTIVE BEFORE INSERT"),
                     QStringLiteral("POSITION 0"),
                     QStringLiteral("AS"),
                     QStringLiteral("BEGIN"),
                     QStringLiteral("  if ((NEW.%1 is Null) or (New.%1=0)) then").arg(column),
                     QStringLiteral("    NEW.%1=GEN_ID(%2, 1);").arg(column, generator),
                     QStringLiteral("END")}
      .join(QLatin1Char('\n'));
}

// "PREFIX DAY1SCHEMEID SUFFIX, PREFIX DAY2SCHEMEID SUFFIX, ..." for the seven day columns.
QString dayColumns(const QString& prefix, const QString& suffix) {
  // For example, ("ADD", " BIGINT") gives "ADD DAY1SCHEMEID BIGINT, ..., ADD DAY7SCHEMEID BIGINT",
  // and ("DROP", "") gives "DROP DAY1SCHEMEID, ..., DROP DAY7SCHEMEID".
  QStringList parts;
  for (int day = 1; day <= 7; ++day) {
    parts << QStringLiteral("%1 DAY%2SCHEMEID%3").arg(prefix).arg(day).arg(suffix);
  }
  return parts.join(QStringLiteral(", "));
}

// The day columns take APPLYSCHEMEID; a column added NOT NULL to a table with rows is refused,
// so they are added without the constraint, filled, and then made NOT NULL.
QString copyApplySchemeId() {
  QStringList lines{QStringLiteral("UPDATE Computers SET ")};
  for (int day = 1; day <= 7; ++day) {
    // A computer with no ApplySchemeID gets -1 in all seven days. Only the seventh assignment
    // lacks a trailing comma, so the SET list stays valid.
    lines << QStringLiteral("Day%1SchemeID=COALESCE(ApplySchemeID, -1)%2")
                 .arg(day)
                 .arg(day < 7 ? QStringLiteral(",") : QString());
  }
  return lines.join(QLatin1Char('\n'));
}

// The array size must match the one in schemaStepFrom. Fields are, in order, target, statements,
// followUp, undo and systemTableStatements. Only the version 2 step marks one system-table
// statement (creating SYSINT), and only the steps for 2, 3 and 14 carry undo statements.
std::array<SchemaStep, 13> makeSteps() {
  // In the version 3 step, the day columns are added nullable alongside AUTOWAKE and the others;
  // the follow-up fills them and sets NOT NULL, and undo drops exactly what the first transaction
  // added. Version 4 renames SUSPENDONCE and SUSPENDAFTER to ONCEONLY and OVERRIDEAFTER, the names
  // the scheme column table reads. The version 14 lease row is a follow-up because the table must
  // be committed before rows can go into it.
  return {{
      {2,
       {QStringLiteral("CREATE TABLE SYSINT (\"VERSION\" SMALLINT)"),
        QStringLiteral("ALTER TABLE COMPUTERS ADD AUTH SMALLINT DEFAULT 0")},
       {},
       {QStringLiteral("ALTER TABLE COMPUTERS DROP AUTH"), QStringLiteral("DROP TABLE SYSINT")},
       1},
      {3,
       {QStringLiteral("ALTER TABLE COMPUTERS ADD AUTOWAKE SMALLINT DEFAULT 0 NOT NULL, "
                       "ADD WEEKDAYS SMALLINT DEFAULT 1 NOT NULL, "
                       "ADD WAKETIME CHAR(10) DEFAULT '' NOT NULL, ") +
            dayColumns(QStringLiteral("ADD"), QStringLiteral(" BIGINT")),
        QStringLiteral("ALTER TABLE SCHEMES ADD SUSPENDONCE SMALLINT DEFAULT 1 NOT NULL")},
       {copyApplySchemeId(),
        QStringLiteral("ALTER TABLE COMPUTERS ") +
            dayColumns(QStringLiteral("ALTER"), QStringLiteral(" SET NOT NULL"))},
       {QStringLiteral("ALTER TABLE COMPUTERS DROP AUTOWAKE, DROP WEEKDAYS, DROP WAKETIME, ") +
            dayColumns(QStringLiteral("DROP"), QString()),
        QStringLiteral("ALTER TABLE SCHEMES DROP SUSPENDONCE")}},
      {4,
       {QStringLiteral("ALTER TABLE SCHEMES ADD AUTOSHUTDOWN SMALLINT DEFAULT 0 NOT NULL, "
                       "ALTER COLUMN SUSPENDONCE TO ONCEONLY, "
                       "ALTER COLUMN SUSPENDAFTER TO OVERRIDEAFTER")},
       {},
       {}},
      {5,
       {QStringLiteral("CREATE TABLE PWREVENTS (COMPUTERID BIGINT NOT NULL, ACTIONTYPE INTEGER, "
                       "SLEEPDATETIME TIMESTAMP, WAKEDATETIME TIMESTAMP, DURATION TIMESTAMP, "
                       "COMPLETED SMALLINT)"),
        QStringLiteral("CREATE TABLE PCJOBS (COMPUTERID BIGINT NOT NULL, JOBTYPE INTEGER, "
                       "JOBFREQ INTEGER)"),
        QStringLiteral("ALTER TABLE PWREVENTS ADD CONSTRAINT FK_PWREVENTS_COMPUTERS FOREIGN KEY "
                       "(COMPUTERID) REFERENCES COMPUTERS(ID) ON DELETE CASCADE"),
        QStringLiteral("ALTER TABLE PCJOBS ADD CONSTRAINT FK_PCJOBS_COMPUTERS FOREIGN KEY "
                       "(COMPUTERID) REFERENCES COMPUTERS(ID) ON DELETE CASCADE")},
       {},
       {}},
      {6,
       {QStringLiteral("ALTER TABLE SCHEMES ADD AUTOHIBERNATE SMALLINT DEFAULT 0 NOT NULL")},
       {},
       {}},
      {7,
       {QStringLiteral("CREATE GENERATOR SCHEMETASKS_SCHEMETASKID_GEN"),
        QStringLiteral("CREATE TABLE SCHEMETASKS (SCHEMETASKID BIGINT NOT NULL, SCHEMEID BIGINT, "
                       "TASKTYPE INTEGER, TASKTIME TIMESTAMP, TASKTIMEOFFSET BIGINT, "
                       "USERIDLE BIGINT, TASKINFO CHAR(255))"),
        QStringLiteral("ALTER TABLE SCHEMETASKS ADD CONSTRAINT PK_SCHEMETASKS_SCHEMETASKID "
                       "PRIMARY KEY (SCHEMETASKID)"),
        deleteAllProcedure(false),
        idTrigger(QStringLiteral("SCHEMETASKS_SET_SCHEMETASKID"), QStringLiteral("SCHEMETASKS"),
                  QStringLiteral("SCHEMETASKID"), QStringLiteral("SCHEMETASKS_SCHEMETASKID_GEN"))},
       {},
       {}},
      {8, {QStringLiteral("ALTER TABLE SCHEMETASKS ADD REPEATTASK SMALLINT DEFAULT 0")}, {}, {}},
      {9,
       {QStringLiteral("ALTER TABLE SCHEMES ADD SETWPS SMALLINT DEFAULT 0"),
        QStringLiteral("ALTER TABLE COMPUTERS ADD AUTHCODE VARCHAR(64) CHARACTER SET NONE "
                       "DEFAULT '' NOT NULL COLLATE NONE")},
       {},
       {}},
      {10,
       {QStringLiteral("CREATE GENERATOR GROUPS_GROUPID_GEN"),
        QStringLiteral("CREATE TABLE GROUPS (GROUPID BIGINT NOT NULL, GROUPNAME CHAR(255))"),
        QStringLiteral("ALTER TABLE GROUPS ADD CONSTRAINT PK_GROUPS_GROUPID PRIMARY KEY (GROUPID)"),
        QStringLiteral("ALTER TABLE COMPUTERS ADD GROUPID BIGINT DEFAULT -1 NOT NULL"),
        deleteAllProcedure(true),
        idTrigger(QStringLiteral("GROUPS_SET_GROUPID"), QStringLiteral("GROUPS"),
                  QStringLiteral("GROUPID"), QStringLiteral("GROUPS_GROUPID_GEN"))},
       {},
       {}},
      {11,
       {QStringLiteral("ALTER TABLE COMPUTERS ADD ISINSTALLED BIGINT DEFAULT 0 NOT NULL")},
       {},
       {}},
      // Closed days, for the whole office (no group) or one group, and the scheme a group's PCs
      // keep on them (none stored: each PC's Sunday scheme).
      {12,
       {QStringLiteral("CREATE GENERATOR HOLIDAYS_HOLIDAYID_GEN"),
        QStringLiteral("CREATE TABLE HOLIDAYS (HOLIDAYID BIGINT NOT NULL, FIRSTDAY DATE NOT NULL, "
                       "LASTDAY DATE NOT NULL, GROUPID BIGINT, NOTE VARCHAR(255) DEFAULT '' NOT "
                       "NULL, CONSTRAINT PK_HOLIDAYS_HOLIDAYID PRIMARY KEY (HOLIDAYID), "
                       "CONSTRAINT CHK_HOLIDAYS_RANGE CHECK (LASTDAY >= FIRSTDAY))"),
        idTrigger(QStringLiteral("HOLIDAYS_SET_HOLIDAYID"), QStringLiteral("HOLIDAYS"),
                  QStringLiteral("HOLIDAYID"), QStringLiteral("HOLIDAYS_HOLIDAYID_GEN")),
        QStringLiteral("CREATE TABLE CLOSEDSCHEMES (GROUPID BIGINT NOT NULL, SCHEMEID BIGINT NOT "
                       "NULL, CONSTRAINT PK_CLOSEDSCHEMES_GROUPID PRIMARY KEY (GROUPID))"),
        // A deleted group's closed days would otherwise turn up under no name.
        QStringList{QStringLiteral("CREATE TRIGGER GROUPS_DROP_CLOSED FOR GROUPS"),
                    QStringLiteral("ACTIVE AFTER DELETE"), QStringLiteral("POSITION 0"),
                    QStringLiteral("AS"), QStringLiteral("BEGIN"),
                    QStringLiteral("  DELETE FROM HOLIDAYS WHERE GROUPID = OLD.GROUPID;"),
                    QStringLiteral("  DELETE FROM CLOSEDSCHEMES WHERE GROUPID = OLD.GROUPID;"),
                    QStringLiteral("END")}
            .join(QLatin1Char('\n'))},
       {},
       {}},
      // What kept each PC on past its idle time-out: one row per cause of each stretch of
      // minutes the agent noted, found again by its start when the stretch grows.
      {13,
       {QStringLiteral("CREATE TABLE AWAKE (COMPUTERID BIGINT NOT NULL, STARTTIME TIMESTAMP NOT "
                       "NULL, ENDTIME TIMESTAMP NOT NULL, CAUSE VARCHAR(255) NOT NULL, "
                       "CONSTRAINT FK_AWAKE_COMPUTERS FOREIGN KEY (COMPUTERID) REFERENCES "
                       "COMPUTERS(ID) ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX IX_AWAKE_START ON AWAKE (COMPUTERID, STARTTIME)")},
       {},
       {}},
      // Which of the consoles sharing a database on a server runs the automatic checks: one row,
      // free until a console takes it.
      {14,
       {QStringLiteral("CREATE TABLE LEASES (NAME VARCHAR(31) NOT NULL, TOKEN VARCHAR(40) "
                       "DEFAULT '' NOT NULL, COMPUTER VARCHAR(255) DEFAULT '' NOT NULL, PROGRAM "
                       "VARCHAR(31) DEFAULT '' NOT NULL, PID BIGINT DEFAULT 0 NOT NULL, EXPIRES "
                       "TIMESTAMP NOT NULL, CONSTRAINT PK_LEASES_NAME PRIMARY KEY (NAME))")},
       {QStringLiteral("INSERT INTO LEASES (NAME, EXPIRES) VALUES ('AUTOCHECK', TIMESTAMP "
                       "'2000-01-01 00:00:00')")},
       {QStringLiteral("DROP TABLE LEASES")}},
  }};
}

}  // namespace

const SchemaStep* schemaStepFrom(int version) {
  // Built once, on the first call.
  static const std::array<SchemaStep, 13> steps = makeSteps();
  // Versions 0 and 1 both start at the first step, whose target is 2.
  if (version == 0 || version == 1) {
    return &steps[0];
  }
  // The step from version v sits at index v-1 with target v+1; for example, version 5 gives
  // steps[4] with target 6. Version 13 gives the last step, and anything higher or negative
  // returns nullptr.
  if (version >= 2 && version <= 13) {
    return &steps[static_cast<std::size_t>(version - 1)];
  }
  return nullptr;
}

}  // namespace dw
