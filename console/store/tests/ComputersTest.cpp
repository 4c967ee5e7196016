/*
 * Tests the computer list and its records against a database prepared by openAt(12), using a fixed
 * clock. They cover field round trips and defaults, change flags, saves that leave other consoles'
 * changes alone, refresh, jobs, and lookups by ID. They also cover saves from worker threads on
 * their own connections or through a shared StoreThread, deletion, and the import and read-back of
 * power events. list() gives a list that has read nothing, loaded() one read from the rows, and
 * count() the number of rows in a table.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "StoreFixture.h"
#include "store/ComputerRecords.h"

namespace dw::test {
namespace {

using testing::ElementsAre;

// Every list in these tests is given this clock, so the Discovered time of a computer added in a
// test equals it exactly.
constexpr DateTime kNow = 46000.5;  // 2025-12-09 12:00

class ComputersTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    openAt(12);
  }
  std::unique_ptr<TFirebirdComputerList> list() {
    // The lambda is the list's clock; the list starts empty and reads no rows.
    return std::make_unique<TFirebirdComputerList>(module_->connection(), [] { return kNow; });
  }
  std::unique_ptr<TFirebirdComputerList> loaded() {
    auto computers = list();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // the list is returned even when Load failed.
    EXPECT_TRUE(computers->Load()) << computers->LastError().toStdString();
    return computers;
  }
  int count(const char* table) {
    // The table name is pasted into the SQL, so only the fixed table names used by these tests
    // belong here.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
  }
};

TEST_F(ComputersTest, EveryStoredFieldRoundTrips) {
  struct Case {
    const char* name;
    const char* text;  // used for every other text field
  };
  // Quotes, an SQL fragment, format and placeholder signs and non-Latin text check that every
  // value is bound rather than pasted into SQL, and that it survives UTF-8 both ways.
  const Case cases[] = {
      {"PC-1", "plain"},
      {"O'Brien", "x'); DELETE FROM COMPUTERS; --"},
      {"Büro-Ärger 東京", "Ελλάδα;\"quoted\" %s ?"},
  };
  auto computers = list();
  for (const Case& c : cases) {
    TFireBirdComputer& pc =
        computers->AddComputer(QString::fromUtf8(c.name), QStringLiteral("127.0.1.5"));
    // A positive ID shows that AddComputer inserted the row at once.
    ASSERT_GT(pc.ID(), 0) << pc.LastError().toStdString();
    const QString text = QString::fromUtf8(c.text);
    pc.SetMACAddress(text);
    pc.SetConnected(kNow + 0.25);
    pc.SetActiveSchemeName(text);
    pc.SetActiveSchemeDesc(text + text);
    for (int day = 1; day <= 7; ++day) {
      // Distinct values from 10 to 70, so a day stored in the wrong column shows up.
      pc.SetDayScheme(day, day * 10);
    }
    pc.SetExecState(0x80000003u);
    pc.SetSupportsSuspend(false);
    pc.SetIsInstalled(true);
    pc.SetGroupID(42);
    pc.SetAuth(true);
    pc.SetAuthCode(QStringLiteral("code'1"));
    pc.SetAutoWake(true);
    pc.SetWeekDays(false);
    pc.SetWakeTime(QStringLiteral("07:30"));
    ASSERT_TRUE(pc.Save()) << pc.LastError().toStdString();
    // Save clears the modified flag.
    EXPECT_FALSE(pc.Modified());
  }
  auto again = loaded();
  ASSERT_EQ(again->Count(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lower-cased name still finds the record, so lookup by name ignores case.
    const TFireBirdComputer* pc = again->FindComputer(QString::fromUtf8(c.name).toLower());
    ASSERT_NE(pc, nullptr);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(pc->ComputerName(), QString::fromUtf8(c.name));
    EXPECT_EQ(pc->IPAddress(), QStringLiteral("127.0.1.5"));
    EXPECT_EQ(pc->MACAddress(), text);
    // Discovered is the clock value taken when the computer was added.
    EXPECT_DOUBLE_EQ(pc->Discovered(), kNow);
    EXPECT_DOUBLE_EQ(pc->Connected(), kNow + 0.25);
    EXPECT_EQ(pc->ActiveSchemeName(), text);
    EXPECT_EQ(pc->ActiveSchemeDesc(), text + text);
    for (int day = 1; day <= 7; ++day) {
      EXPECT_EQ(pc->DayScheme(day), day * 10);
    }
    EXPECT_EQ(pc->ExecState(), 0x80000003u);
    EXPECT_FALSE(pc->SupportsSuspend());
    EXPECT_TRUE(pc->IsInstalled());
    EXPECT_EQ(pc->GroupID(), 42);
    EXPECT_TRUE(pc->Auth());
    EXPECT_EQ(pc->AuthCode(), QStringLiteral("code'1"));
    EXPECT_TRUE(pc->AutoWake());
    EXPECT_FALSE(pc->WeekDays());
    EXPECT_EQ(pc->WakeTime(), QStringLiteral("07:30"));
    // After the day schemes are set and saved, the send flag is set in what is read back.
    EXPECT_TRUE(pc->SchemesToSend());
    EXPECT_FALSE(pc->Modified());
  }
  // An empty name and an index past the end both give null rather than failing.
  EXPECT_EQ(again->FindComputer(QString()), nullptr);
  EXPECT_EQ(again->Item(3), nullptr);
}

TEST_F(ComputersTest, NewComputerHasTheDefaults) {
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QStringLiteral("1.2.3.4"));
  ASSERT_GT(pc.ID(), 0);
  // The record was already stored by AddComputer, so it is not modified, and the row read back
  // carries the defaults checked below.
  EXPECT_FALSE(pc.Modified());
  auto again = loaded();
  const TFireBirdComputer& stored = *again->Item(0);
  EXPECT_EQ(stored.ActiveSchemeName(), QStringLiteral("Unknown"));
  EXPECT_DOUBLE_EQ(stored.Discovered(), kNow);
  EXPECT_DOUBLE_EQ(stored.Connected(), 0);
  EXPECT_EQ(stored.DayScheme(1), -1);
  EXPECT_EQ(stored.GroupID(), -1);
  EXPECT_TRUE(stored.SupportsSuspend());
  EXPECT_TRUE(stored.WeekDays());
  EXPECT_FALSE(stored.SchemesToSend());
  EXPECT_EQ(scalar(QStringLiteral("SELECT APPLYSCHEMEID FROM COMPUTERS")).toInt(), -1);
}

TEST_F(ComputersTest, LoadingLeavesRecordsUnmodifiedAndSendFlagFromTheRow) {
  for (int updateReqd : {0, 1}) {
    // Rows written by raw SQL with UPDATEREQD 0 and 1 and a NULL DISCOVERED, named PC0 and PC1.
    exec(QStringLiteral("INSERT INTO COMPUTERS (COMPUTER, UPDATEREQD, DAY1SCHEMEID, DAY2SCHEMEID, "
                        "DAY3SCHEMEID, DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, DAY7SCHEMEID, "
                        "DISCOVERED) VALUES (?, ?, 3, 3, 3, 3, 3, 3, 3, NULL)"),
         {QStringLiteral("PC%1").arg(updateReqd), updateReqd});
  }
  auto computers = loaded();
  ASSERT_EQ(computers->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TFireBirdComputer& pc = *computers->FindComputer(QStringLiteral("pc%1").arg(i));
    EXPECT_FALSE(pc.Modified());
    // The send flag follows UPDATEREQD, and a NULL DISCOVERED reads as 0.
    EXPECT_EQ(pc.SchemesToSend(), i == 1);
    EXPECT_EQ(pc.DayScheme(3), 3);
    EXPECT_DOUBLE_EQ(pc.Discovered(), 0);
  }
}

TEST_F(ComputersTest, DaySchemeSettersMarkWhatMustBeDone) {
  struct Case {
    qint32 scheme;
    bool modified;
    bool send;
  };
  // Changing day 3 from 5 marks the record modified in both cases; only a real scheme, 7, also
  // asks for the schemes to be sent, while -1 does not.
  for (const Case& c : {Case{7, true, true}, Case{-1, true, false}}) {
    SCOPED_TRACE(c.scheme);
    TFireBirdComputer pc(module_->connection());
    pc.SetDayScheme(3, 5);
    pc.SetSchemesToSend(false);
    pc.SetModified(false);
    pc.SetDayScheme(3, c.scheme);
    EXPECT_EQ(pc.Modified(), c.modified);
    EXPECT_EQ(pc.SchemesToSend(), c.send);
    pc.SetModified(false);
    // Setting the same value again, or setting day 8, changes nothing.
    pc.SetDayScheme(3, c.scheme);
    pc.SetDayScheme(8, 1);
    EXPECT_FALSE(pc.Modified());
  }
}

TEST_F(ComputersTest, UnmodifiedRecordWritesNoRow) {
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QString());
  // A change made behind the record's back; because the record is not modified, Save must leave it
  // alone.
  exec(QStringLiteral("UPDATE COMPUTERS SET IPADDRESS = 'changed elsewhere'"));
  ASSERT_TRUE(pc.Save());
  EXPECT_EQ(scalar(QStringLiteral("SELECT IPADDRESS FROM COMPUTERS")).toString(),
            QStringLiteral("changed elsewhere"));
}

// Two consoles on one server, each with the rows loaded before the other changed them.
TEST_F(ComputersTest, ASaveLeavesTheFieldsAnotherConsoleChangedAlone) {
  list()->AddComputer(QStringLiteral("PC"), QStringLiteral("127.0.1.5"));
  auto first = loaded();
  auto second = loaded();
  second->Item(0)->SetDayScheme(1, 7);
  second->Item(0)->SetMACAddress(QStringLiteral("00-11-22-33-44-55"));
  ASSERT_TRUE(second->Item(0)->Save());
  first->Item(0)->SetIPAddress(QStringLiteral("127.0.1.6"));
  first->Item(0)->SetMACAddress(QStringLiteral("66-77-88-99-AA-BB"));
  // The first list still holds the row as it was before the second save. Only the fields it
  // changed are written, so the day scheme from the second list survives.
  ASSERT_TRUE(first->Item(0)->Save());

  const auto again = loaded();
  const TFireBirdComputer* pc = again->Item(0);
  EXPECT_EQ(pc->DayScheme(1), 7);
  EXPECT_TRUE(pc->SchemesToSend());
  EXPECT_EQ(pc->IPAddress(), QStringLiteral("127.0.1.6"));
  // Both changed it: the later save holds.
  EXPECT_EQ(pc->MACAddress(), QStringLiteral("66-77-88-99-AA-BB"));
}

TEST_F(ComputersTest, RefreshTakesWhatOthersChangedAndKeepsWhatIsNotSavedYet) {
  auto computers = list();
  computers->AddComputer(QStringLiteral("KEPT"), QStringLiteral("127.0.1.5"));
  computers->AddComputer(QStringLiteral("GONE"), QStringLiteral("127.0.1.6"));
  auto mine = loaded();
  int changes = 0;
  // Counts onChange calls, because the refresh below must report once however many records it adds
  // or removes.
  mine->setOnChange([&] { ++changes; });
  TFireBirdComputer* kept = mine->FindComputer(QStringLiteral("KEPT"));
  kept->SetMACAddress(QStringLiteral("00-11-22-33-44-55"));  // not saved yet

  auto theirs = loaded();
  TFireBirdComputer* changed = theirs->FindComputer(QStringLiteral("KEPT"));
  changed->SetDayScheme(2, 9);
  changed->SetActiveSchemeName(QStringLiteral("Night"));
  changed->SetJobFrequency(0, kJobWeekly);
  ASSERT_TRUE(changed->Save());
  ASSERT_TRUE(theirs->DeleteComputer(theirs->FindComputer(QStringLiteral("GONE"))));
  theirs->AddComputer(QStringLiteral("NEW"), QStringLiteral("127.0.1.7"));

  // Refresh drops GONE, adds NEW and merges the other list's saved changes into KEPT in place,
  // keeping KEPT's unsaved MAC address and modified flag.
  ASSERT_TRUE(mine->Refresh()) << mine->LastError().toStdString();
  EXPECT_EQ(mine->Count(), 2);
  EXPECT_EQ(mine->FindComputer(QStringLiteral("GONE")), nullptr);
  ASSERT_NE(mine->FindComputer(QStringLiteral("NEW")), nullptr);
  EXPECT_EQ(changes, 1);
  // The same object, not a new one, so pointers held elsewhere stay valid.
  ASSERT_EQ(mine->FindComputer(QStringLiteral("KEPT")), kept);
  EXPECT_EQ(kept->DayScheme(2), 9);
  EXPECT_TRUE(kept->SchemesToSend());
  EXPECT_EQ(kept->ActiveSchemeName(), QStringLiteral("Night"));
  EXPECT_EQ(kept->Jobs()[0].Frequency(), kJobWeekly);
  EXPECT_TRUE(kept->JobsToSend());
  EXPECT_EQ(kept->MACAddress(), QStringLiteral("00-11-22-33-44-55"));
  EXPECT_TRUE(kept->Modified());

  // Saving after the refresh writes the kept MAC address without undoing the day scheme taken from
  // the other list.
  ASSERT_TRUE(kept->Save());
  const auto again = loaded();
  const TFireBirdComputer* stored = again->FindComputer(QStringLiteral("KEPT"));
  EXPECT_EQ(stored->MACAddress(), QStringLiteral("00-11-22-33-44-55"));
  EXPECT_EQ(stored->DayScheme(2), 9);
}

TEST_F(ComputersTest, JobAndSchemeChangesAreSavedTogether) {
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QString());
  // A job change marks the record modified, the jobs as changed and the jobs as to be sent.
  pc.SetJobFrequency(0, kJobWeekly);
  EXPECT_TRUE(pc.Modified());
  EXPECT_TRUE(pc.JobsChanged());
  EXPECT_TRUE(pc.JobsToSend());
  pc.SetDayScheme(1, 9);
  // SaveAll writes the job and the day scheme together and clears the job flags.
  ASSERT_TRUE(computers->SaveAll()) << pc.LastError().toStdString();
  EXPECT_FALSE(pc.JobsChanged());
  EXPECT_FALSE(pc.Jobs()[0].Modified());
  pc.SetJobFrequency(0, kJobMonthly);
  ASSERT_TRUE(pc.Save());
  // The second change updated the existing job row rather than adding another one.
  EXPECT_EQ(count("PCJOBS"), 1);

  auto again = loaded();
  EXPECT_EQ(again->Item(0)->Jobs()[0].Frequency(), kJobMonthly);
  EXPECT_FALSE(again->Item(0)->Jobs()[0].Modified());
  EXPECT_EQ(again->Item(0)->DayScheme(1), 9);
  EXPECT_TRUE(again->Item(0)->SchemesToSend());
}

TEST_F(ComputersTest, UnknownJobRowsAreIgnored) {
  auto computers = list();
  const qint32 id = computers->AddComputer(QStringLiteral("PC"), QString()).ID();
  // Pairs of JOBTYPE and JOBFREQ inserted directly; none of them makes job 0 read back as anything
  // but kJobNever.
  for (auto [type, frequency] : {std::pair{0, 4}, std::pair{1, 2}, std::pair{0, -1}}) {
    exec(QStringLiteral("INSERT INTO PCJOBS (COMPUTERID, JOBTYPE, JOBFREQ) VALUES (?, ?, ?)"),
         {id, type, frequency});
  }
  auto again = loaded();
  EXPECT_EQ(again->Item(0)->Jobs()[0].Frequency(), kJobNever);
}

// The id lookup follows the list as records come, go, and get their id.
TEST_F(ComputersTest, FindByIDFollowsTheList) {
  auto computers = list();
  const TFireBirdComputer& first = computers->AddComputer(QStringLiteral("A"), QString());
  const qint64 firstID = first.ID();
  EXPECT_EQ(computers->FindByID(firstID), &first);
  // A 300-character name makes the insert fail, leaving the record in the list with ID -1.
  TFireBirdComputer& unsaved = computers->AddComputer(QString(300, QLatin1Char('n')), QString());
  ASSERT_EQ(unsaved.ID(), -1);
  // ID -1 is never found, even though a record holds it.
  EXPECT_EQ(computers->FindByID(-1), nullptr);
  EXPECT_EQ(computers->FindByID(firstID + 1000), nullptr);
  unsaved.SetComputerName(QStringLiteral("B"));
  ASSERT_TRUE(unsaved.Save()) << unsaved.LastError().toStdString();
  // After a successful Save, the lookup finds the record under its new ID.
  EXPECT_EQ(computers->FindByID(unsaved.ID()), &unsaved);

  const qint64 secondID = unsaved.ID();
  ASSERT_TRUE(computers->DeleteComputer(&unsaved));
  EXPECT_EQ(computers->FindByID(secondID), nullptr);
  EXPECT_EQ(computers->FindByID(firstID), &first);

  auto other = loaded();
  const TFireBirdComputer& added = other->AddComputer(QStringLiteral("C"), QString());
  // A computer added through another list is found by ID after Refresh.
  ASSERT_TRUE(computers->Refresh()) << computers->LastError().toStdString();
  const TFireBirdComputer* seen = computers->FindByID(added.ID());
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->ComputerName(), QStringLiteral("C"));
  auto again = loaded();
  ASSERT_NE(again->FindByID(firstID), nullptr);
  EXPECT_EQ(again->FindByID(firstID)->ComputerName(), QStringLiteral("A"));
}

TEST_F(ComputersTest, FailedInsertIsRetriedBySave) {
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QString(300, QLatin1Char('n')), QString());
  EXPECT_EQ(pc.ID(), -1);
  // The failed insert is reported through the list's LastError, and the record is kept for a later
  // Save.
  EXPECT_FALSE(computers->LastError().isEmpty());
  EXPECT_EQ(computers->Count(), 1);
  pc.SetComputerName(QStringLiteral("Short"));
  // With a name that fits, Save inserts the row that the first insert could not.
  ASSERT_TRUE(pc.Save()) << pc.LastError().toStdString();
  EXPECT_GT(pc.ID(), 0);
  EXPECT_EQ(loaded()->Item(0)->ComputerName(), QStringLiteral("Short"));
}

// Records made on the main thread are saved and import events on worker threads, each through
// its own connection, as the console's checks do.
TEST_F(ComputersTest, RecordsAreSavedFromWorkerThreads) {
  auto computers = list();
  std::vector<TFireBirdComputer*> records;
  for (int i = 0; i < 4; ++i) {
    records.push_back(&computers->AddComputer(QStringLiteral("PC%1").arg(i), QString()));
  }
  std::vector<std::thread> workers;
  std::atomic<int> failures{0};
  for (TFireBirdComputer* pc : records) {
    // Each worker saves a record made on the main thread over three rounds, storing one new event
    // in each round.
    workers.emplace_back([pc, &failures] {
      for (int round = 1; round <= 3; ++round) {
        pc->SetExecState(static_cast<quint32>(round));
        TActionLogStreamWriter events;
        events.Append(kActionSuspend, kNow + round);
        TActionLogReader log;
        log.LoadFromStream(events.bytes());
        if (!pc->Save() || !pc->StoreEvents(log)) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  EXPECT_EQ(failures, 0);
  auto again = loaded();
  ASSERT_EQ(again->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    // The last round wins: exec state 3 and last event kNow + 3. Four records times three rounds
    // give 12 event rows.
    EXPECT_EQ(again->Item(i)->ExecState(), 3u);
    EXPECT_DOUBLE_EQ(again->Item(i)->LastEventTime(), kNow + 3);
  }
  EXPECT_EQ(count("PWREVENTS"), 12);
}

// Workers lend the one store thread to the records they check: the records read and write
// there, and open no connection of their own.
TEST_F(ComputersTest, RecordsOfManyWorkersShareTheStoreThread) {
  auto computers = list();
  std::vector<TFireBirdComputer*> records;
  for (int i = 0; i < 6; ++i) {
    records.push_back(&computers->AddComputer(QStringLiteral("PC%1").arg(i), QString()));
  }
  StoreThread store(module_->connection());
  std::vector<std::thread> workers;
  for (TFireBirdComputer* pc : records) {
    workers.emplace_back([pc, &store] {
      // The store is lent before any database use and taken back before the worker ends; all
      // workers are joined before the store is destroyed.
      pc->UseStoreThread(&store);
      TActionLogStreamWriter events;
      // kNow + ID gives each record a distinct event time.
      events.Append(kActionSuspend, kNow + pc->ID());
      TActionLogReader log;
      log.LoadFromStream(events.bytes());
      EXPECT_EQ(pc->LastEventTime(), 0);
      EXPECT_TRUE(pc->StoreEvents(log)) << pc->LastError().toStdString();
      EXPECT_DOUBLE_EQ(pc->LastEventTime(), kNow + pc->ID());
      pc->SetExecState(7);
      pc->SetJobFrequency(0, kJobWeekly);
      EXPECT_TRUE(pc->Save()) << pc->LastError().toStdString();
      EXPECT_FALSE(pc->Modified());
      // The record's own connection is not open on this worker, because all of its work went
      // through the store thread.
      EXPECT_FALSE(pc->connection().isOpen());
      pc->UseStoreThread(nullptr);
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  auto again = loaded();
  ASSERT_EQ(again->Count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(again->Item(i)->ExecState(), 7u);
    EXPECT_EQ(again->Item(i)->Jobs()[0].Frequency(), kJobWeekly);
    EXPECT_DOUBLE_EQ(again->Item(i)->LastEventTime(), kNow + again->Item(i)->ID());
  }
}

// A save is one transaction: when the row cannot be written, the job settings are not written
// either, and the record stays modified for the next save; on its own connection and on the
// store thread alike.
TEST_F(ComputersTest, FailedSaveWritesNothingAndStaysModified) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "store thread" : "own connection");
    // Rows are cleared first because both rounds add a computer named PC.
    exec(QStringLiteral("DELETE FROM COMPUTERS"));
    auto computers = list();
    TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QString());
    // Declared after computers, so it is destroyed first, once the record no longer uses it.
    StoreThread store(module_->connection());
    pc.UseStoreThread(shared ? &store : nullptr);
    pc.SetJobFrequency(0, kJobWeekly);
    // A 300-character name makes the row write fail after the job change was made.
    pc.SetComputerName(QString(300, QLatin1Char('n')));
    EXPECT_FALSE(pc.Save());
    EXPECT_FALSE(pc.LastError().isEmpty());
    // No job row was written, and every change flag is still set for the next try.
    EXPECT_EQ(count("PCJOBS"), 0);
    EXPECT_TRUE(pc.Modified());
    EXPECT_TRUE(pc.JobsChanged());
    EXPECT_TRUE(pc.Jobs()[0].Modified());

    pc.SetComputerName(QStringLiteral("PC"));
    ASSERT_TRUE(pc.Save()) << pc.LastError().toStdString();
    EXPECT_EQ(count("PCJOBS"), 1);
    EXPECT_FALSE(pc.Modified());
    pc.UseStoreThread(nullptr);
  }
}

// Records saved together share one transaction on the store thread, yet one that cannot be
// written fails alone, keeps its changes for the next save and undoes nothing of the others; a
// record listed twice is written once.
TEST_F(ComputersTest, RecordsSavedTogetherFailAlone) {
  auto computers = list();
  TFireBirdComputer& changed = computers->AddComputer(QStringLiteral("CHANGED"), QString());
  TFireBirdComputer& unwritable = computers->AddComputer(QStringLiteral("LONG"), QString());
  TFireBirdComputer& jobs = computers->AddComputer(QStringLiteral("JOBS"), QString());
  TFireBirdComputer& unchanged = computers->AddComputer(QStringLiteral("SAME"), QString());
  TFireBirdComputer& unsaved = computers->AddComputer(QString(300, QLatin1Char('n')), QString());
  ASSERT_EQ(unsaved.ID(), -1);
  unsaved.SetComputerName(QStringLiteral("NEW"));
  StoreThread store(module_->connection());
  // Every record uses the store thread, so SaveTogether can run them in one shared transaction.
  for (TFireBirdComputer* pc : {&changed, &unwritable, &jobs, &unchanged, &unsaved}) {
    pc->UseStoreThread(&store);
  }
  changed.SetExecState(5);
  unwritable.SetComputerName(QString(300, QLatin1Char('n')));
  unwritable.SetJobFrequency(0, kJobWeekly);
  jobs.SetJobFrequency(0, kJobMonthly);

  // unsaved and changed are each listed twice, yet each is written once.
  const auto failed = TFireBirdComputer::SaveTogether(
      {&changed, &unwritable, &jobs, &unchanged, &unsaved, &unsaved, &changed});
  // Only the record whose row cannot be written is returned; the others are committed.
  EXPECT_THAT(failed, ElementsAre(&unwritable));
  EXPECT_FALSE(unwritable.LastError().isEmpty());
  EXPECT_TRUE(unwritable.Modified());
  EXPECT_TRUE(unwritable.Jobs()[0].Modified());
  for (TFireBirdComputer* pc : {&changed, &jobs, &unsaved}) {
    EXPECT_FALSE(pc->Modified()) << pc->ComputerName().toStdString();
  }
  EXPECT_GT(unsaved.ID(), 0);

  auto again = loaded();
  ASSERT_EQ(again->Count(), 5);
  EXPECT_EQ(again->FindComputer(QStringLiteral("CHANGED"))->ExecState(), 5u);
  EXPECT_EQ(again->FindComputer(QStringLiteral("JOBS"))->Jobs()[0].Frequency(), kJobMonthly);
  // The failed record's job change was not stored: its job reads 0, and the single PCJOBS row
  // belongs to JOBS.
  EXPECT_EQ(again->FindComputer(QStringLiteral("LONG"))->Jobs()[0].Frequency(), 0);
  EXPECT_EQ(count("PCJOBS"), 1);
  for (TFireBirdComputer* pc : {&changed, &unwritable, &jobs, &unchanged, &unsaved}) {
    pc->UseStoreThread(nullptr);
  }
}

// Overrides the hooks so a test can make the record busy and watch markDeleting calls and debug
// text.
class BusyComputer : public TFireBirdComputer {
 public:
  using TFireBirdComputer::TFireBirdComputer;
  bool isBusy() const override { return busy; }
  void markDeleting(bool deleting) override { marks.push_back(deleting); }
  void WriteDebug(const QString& text) override { debug << text; }
  bool busy = false;
  std::vector<bool> marks;
  QStringList debug;
};

TEST_F(ComputersTest, DeleteRemovesRowEventsAndJobsUnlessBusy) {
  // The factory makes the list create BusyComputer records.
  auto computers = std::make_unique<TFirebirdComputerList>(
      module_->connection(), [] { return kNow; },
      [](const StoreConnection& c) { return std::make_unique<BusyComputer>(c); });
  int changes = 0;
  computers->setOnChange([&] { ++changes; });
  auto& pc = static_cast<BusyComputer&>(computers->AddComputer(QStringLiteral("PC"), QString()));
  pc.SetJobFrequency(0, kJobDaily);
  ASSERT_TRUE(pc.Save());
  TActionLogStreamWriter events;
  events.Append(kActionSuspend, kNow);
  TActionLogReader log;
  log.LoadFromStream(events.bytes());
  ASSERT_TRUE(pc.StoreEvents(log));

  pc.busy = true;
  // A busy record is not deleted: its row stays and onChange is not called.
  EXPECT_FALSE(computers->DeleteComputer(&pc));
  EXPECT_EQ(count("COMPUTERS"), 1);
  EXPECT_EQ(changes, 0);

  pc.busy = false;
  // The refused delete made no markDeleting call.
  EXPECT_THAT(pc.marks, ElementsAre());
  // Deleting removes the record from the list along with its row, its events and its jobs, and
  // reports the change once.
  ASSERT_TRUE(computers->DeleteComputer(&pc));
  EXPECT_EQ(computers->Count(), 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(count("COMPUTERS"), 0);
  EXPECT_EQ(count("PWREVENTS"), 0);
  EXPECT_EQ(count("PCJOBS"), 0);
}

class EventsTest : public ComputersTest {
 protected:
  // Builds a log through Append, the same way the agent writes it.
  static TActionLogReader logOf(const std::vector<std::pair<std::uint8_t, DateTime>>& entries) {
    TActionLogStreamWriter writer;
    for (auto [code, when] : entries) {
      writer.Append(code, when);
    }
    TActionLogReader log;
    log.LoadFromStream(writer.bytes());
    return log;
  }
  // The records exactly as given, followed by a cut-off record of cutBytes bytes.
  static std::vector<std::uint8_t> bytesOf(const std::vector<TDWAction>& records,
                                           std::size_t cutBytes = 0) {
    TActionLogStreamWriter writer;
    for (const TDWAction& record : records) {
      writer.AppendRecord(record);
    }
    std::vector<std::uint8_t> bytes = writer.bytes();
    // Filler bytes appended after the last whole record form a record that is cut off; for
    // example, cutBytes 10 adds 10 bytes.
    bytes.resize(bytes.size() + cutBytes, 0x40);
    return bytes;
  }
  static TActionLogReader readerOf(const std::vector<TDWAction>& records,
                                   std::size_t cutBytes = 0) {
    TActionLogReader log;
    log.LoadFromStream(bytesOf(records, cutBytes));
    return log;
  }
};

TEST_F(EventsTest, ImportedEventsReadBackAsHistory) {
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QString());
  TFireBirdComputer& other = computers->AddComputer(QStringLiteral("Other"), QString());
  EXPECT_DOUBLE_EQ(pc.LastEventTime(), 0);
  TActionLogReader empty;
  ASSERT_TRUE(pc.ReadHistory(empty));
  // With nothing stored, reading the history succeeds and yields no records.
  EXPECT_EQ(empty.Count(), 0u);

  const TActionLogReader log = logOf({{kActionSuspend, kNow},
                                      {kActionWakeUp, kNow + 0.125},
                                      {kActionHibernate, kNow + 1},
                                      {kActionAutoShutdown, kNow + 2}});
  // The four appended entries read back as three records.
  ASSERT_EQ(log.Count(), 3u);
  ASSERT_TRUE(pc.StoreEvents(log)) << pc.LastError().toStdString();
  ASSERT_TRUE(other.StoreEvents(logOf({{kActionShutdown, kNow + 5}})));
  // The last event time is the latest stored start time, kNow + 2.
  EXPECT_DOUBLE_EQ(pc.LastEventTime(), kNow + 2);

  // Two of the stored events have no completion and a zero duration.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PWREVENTS WHERE COMPUTERID = ? AND "
                                  "COMPLETED = 0 AND DURATION = '1899-12-30 00:00:00'"),
                   {pc.ID()})
                .toInt(),
            2);
  // The completed event lasted 0.125 of a day, and 0.125 × 24 = 3 hours.
  EXPECT_EQ(scalar(QStringLiteral("SELECT DURATION FROM PWREVENTS WHERE COMPLETED = 1"))
                .toDateTime()
                .time()
                .hour(),
            3);

  TActionLogReader history;
  ASSERT_TRUE(pc.ReadHistory(history));
  ASSERT_EQ(history.Count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The history returns the records in order with the same codes, start times and wake times,
    // and the other computer's event is not among them.
    EXPECT_EQ(history.Item(i)->code, log.Item(i)->code);
    EXPECT_DOUBLE_EQ(history.Item(i)->actionTime, log.Item(i)->actionTime);
    EXPECT_DOUBLE_EQ(history.Item(i)->wakeTime, log.Item(i)->wakeTime);
  }
}

TEST_F(EventsTest, ImportOfTheNewerPartOnlyAddsNothingTwice) {
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QString());
  TActionLogReader agentLog = logOf({{kActionSuspend, kNow}, {kActionShutdown, kNow + 1}});
  for (int round = 0; round < 2; ++round) {
    TActionLogStreamWriter reply;
    // Each round sends only what is newer than the last stored event, so the second round adds
    // nothing and 2 rows remain.
    AppendActionsSince(agentLog, pc.LastEventTime(), reply);
    TActionLogReader newer;
    newer.LoadFromStream(reply.bytes());
    ASSERT_TRUE(pc.StoreEvents(newer));
  }
  EXPECT_EQ(count("PWREVENTS"), 2);
}

TEST_F(EventsTest, FailedImportStoresNothing) {
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QString());
  exec(QStringLiteral("CREATE EXCEPTION BAD_EVENT 'bad event'"));
  // The trigger makes the insert of one entry fail partway through the import.
  exec(
      QStringLiteral("CREATE TRIGGER NO_HIBERNATE FOR PWREVENTS BEFORE INSERT AS BEGIN "
                     "IF (NEW.ACTIONTYPE = 8) THEN EXCEPTION BAD_EVENT; END"));
  EXPECT_FALSE(pc.StoreEvents(
      logOf({{kActionSuspend, kNow}, {kActionShutdown, kNow + 1}, {kActionHibernate, kNow + 2}})));
  EXPECT_THAT(pc.LastError().toStdString(), testing::HasSubstr("bad event"));
  // The whole import is rolled back: the last event time stays 0, and the server's message reaches
  // LastError.
  EXPECT_EQ(count("PWREVENTS"), 0);
  EXPECT_DOUBLE_EQ(pc.LastEventTime(), 0);
}

// A log that is not whole, or a record whose time the database cannot hold, stores nothing at
// all: a row with a NULL time would be counted as imported and come again with every import.
TEST_F(EventsTest, LogThatCannotBeStoredWholeStoresNothing) {
  // A day number far outside what the database can hold, used as a start time, a wake time or,
  // negated, a wake time below the range.
  constexpr DateTime kBeyond = 3'000'000;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    TDWAction bad;
    std::size_t cutBytes;
    const char* error;
  };
  const Case cases[] = {
      {"cut in a record", {kActionShutdown, kNow + 2, 0}, 10, "Invalid power action file received"},
      {"start beyond the range", {kActionSuspend, kBeyond, 0}, 0, "outside the database's range"},
      {"wake beyond the range",
       {kActionSuspend, kNow + 2, kBeyond},
       0,
       "outside the database's range"},
      {"wake before the range",
       {kActionSuspend, kNow + 2, -kBeyond},
       0,
       "outside the database's range"},
      {"start not a number", {kActionSuspend, nan, 0}, 0, "outside the database's range"},
  };
  auto computers = list();
  TFireBirdComputer& pc = computers->AddComputer(QStringLiteral("PC"), QString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good record comes before and after the bad one, and neither may be stored.
    const TActionLogReader log = readerOf(
        {{kActionSuspend, kNow, kNow + 0.5}, c.bad, {kActionShutdown, kNow + 3, 0}}, c.cutBytes);
    EXPECT_FALSE(pc.StoreEvents(log));
    EXPECT_THAT(pc.LastError().toStdString(), testing::HasSubstr(c.error));
    // Every case leaves the table empty.
    EXPECT_EQ(count("PWREVENTS"), 0);
  }
}

TEST_F(EventsTest, RecordsWithoutAStartTimeAreSkippedAndSaidSo) {
  auto computers = std::make_unique<TFirebirdComputerList>(
      module_->connection(), [] { return kNow; },
      [](const StoreConnection& c) { return std::make_unique<BusyComputer>(c); });
  auto& pc = static_cast<BusyComputer&>(computers->AddComputer(QStringLiteral("PC"), QString()));
  // The records with start times 0 and -2 are skipped, and the other two are stored.
  ASSERT_TRUE(pc.StoreEvents(readerOf({{kActionSuspend, kNow, kNow + 0.5},
                                       {kActionShutdown, 0, kNow + 1},
                                       {kActionShutdown, -2, 0},
                                       {kActionHibernate, kNow + 2, 0}})))
      << pc.LastError().toStdString();
  EXPECT_EQ(count("PWREVENTS"), 2);
  // The debug text reports how many records were skipped.
  EXPECT_THAT(pc.debug.join(QLatin1Char('\n')).toStdString(),
              testing::HasSubstr("2 without a start time"));
}

}  // namespace
}  // namespace dw::test
