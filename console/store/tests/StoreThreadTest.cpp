#include <gtest/gtest.h>

#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "StoreFixture.h"
#include "store/SqlSupport.h"
#include "store/StoreThread.h"

namespace dw::test {
namespace {

class StoreThreadTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    openAt(12);
    exec(QStringLiteral("CREATE TABLE MARKS (N INTEGER)"));
  }
  // Work that inserts n, counting its runs; a negative n names a table that does not exist.
  static StoreThread::Work insert(int n, std::atomic<int>& runs) {
    return [n, &runs](QSqlDatabase& db, QString& error) {
      ++runs;
      QSqlQuery query(db);
      return runSql(query,
                    n < 0 ? QStringLiteral("INSERT INTO NO_SUCH_TABLE (N) VALUES (?)")
                          : QStringLiteral("INSERT INTO MARKS (N) VALUES (?)"),
                    {n}, error);
    };
  }
  // Work that inserts n once release_ is set, run by the store for a thread of its own; started_
  // tells when it has begun.
  std::future<bool> runHeld(StoreThread& store, int n, std::atomic<int>& runs) {
    return std::async(std::launch::async, [this, &store, n, &runs] {
      QString error;
      return store.Run(
          [&](QSqlDatabase& db, QString& e) {
            started_ = true;
            released_.wait();
            return insert(n, runs)(db, e);
          },
          error);
    });
  }
  [[nodiscard]] QString marks() {
    return scalar(QStringLiteral("SELECT LIST(N, ',') FROM (SELECT N FROM MARKS ORDER BY N)"))
        .toString();
  }

  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  std::atomic<bool> started_{false};
};

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

// Work queued while a transaction runs shares the next one; when one of them fails, the others
// run again each in a transaction of its own, so the failure undoes nothing of theirs.
TEST_F(StoreThreadTest, AFailureInASharedTransactionUndoesOnlyItsOwnWork) {
  StoreThread store(module_->connection());
  std::atomic<int> firstRuns{0};
  auto first = runHeld(store, 1, firstRuns);
  ASSERT_TRUE(eventually([&] { return started_.load(); }));

  struct Case {
    int n;
    bool ok;
  };
  const Case cases[] = {{2, true}, {-1, false}, {3, true}};
  std::atomic<int> runs[3]{};
  std::vector<std::future<std::pair<bool, QString>>> results;
  for (std::size_t i = 0; i < 3; ++i) {
    results.push_back(std::async(std::launch::async, [&, i] {
      QString error;
      const bool ok = store.Run(insert(cases[i].n, runs[i]), error);
      return std::pair{ok, error};
    }));
  }
  ASSERT_TRUE(eventually([&] { return store.Waiting() == 3; }));
  release_.set_value();

  EXPECT_TRUE(first.get());
  EXPECT_EQ(firstRuns.load(), 1);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].n);
    const auto [ok, error] = results[i].get();
    EXPECT_EQ(ok, cases[i].ok);
    EXPECT_EQ(error.isEmpty(), cases[i].ok) << error.toStdString();
    // Work after the failure in the queue did not run in the shared transaction.
    if (cases[i].ok) {
      EXPECT_GE(runs[i].load(), 1);
      EXPECT_LE(runs[i].load(), 2);
    } else {
      EXPECT_EQ(runs[i].load(), 2);
    }
  }
  EXPECT_EQ(marks(), QStringLiteral("1,2,3"));
}

// Work handed over together shares one transaction (one commit for all); when one of them fails,
// the others are still done and its failure is its own.
TEST_F(StoreThreadTest, WorkHandedOverTogetherSharesOneTransaction) {
  StoreThread store(module_->connection());
  std::vector<qint64> transactions(3, 0);
  std::vector<StoreThread::Work> works;
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    works.push_back([&transactions, i](QSqlDatabase& db, QString& error) {
      QSqlQuery query(db);
      if (!runSql(query, QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"), {},
                  error) ||
          !query.next()) {
        return false;
      }
      transactions[i] = query.value(0).toLongLong();
      return true;
    });
  }
  for (const auto& outcome : store.RunEach(std::move(works))) {
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
  }
  EXPECT_GT(transactions[0], 0);
  EXPECT_EQ(transactions[1], transactions[0]);
  EXPECT_EQ(transactions[2], transactions[0]);

  std::atomic<int> runs[3]{};
  std::vector<StoreThread::Work> inserts{insert(5, runs[0]), insert(-1, runs[1]),
                                         insert(6, runs[2])};
  const auto outcomes = store.RunEach(std::move(inserts));
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_TRUE(outcomes[0].ok);
  EXPECT_FALSE(outcomes[1].ok);
  EXPECT_FALSE(outcomes[1].error.isEmpty());
  EXPECT_TRUE(outcomes[2].ok);
  EXPECT_EQ(marks(), QStringLiteral("5,6"));

  store.Stop();
  const auto afterStop = store.RunEach({insert(7, runs[0])});
  ASSERT_EQ(afterStop.size(), 1u);
  EXPECT_FALSE(afterStop[0].ok);
  EXPECT_FALSE(afterStop[0].error.isEmpty());
}

// Work run alone commits its own transaction and is never run twice.
TEST_F(StoreThreadTest, WorkRunAloneRunsOnce) {
  StoreThread store(module_->connection());
  std::atomic<int> runs{0};
  QString error;
  EXPECT_FALSE(store.RunAlone(insert(-1, runs), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(runs.load(), 1);
  EXPECT_TRUE(store.Run(insert(4, runs), error)) << error.toStdString();
  EXPECT_EQ(marks(), QStringLiteral("4"));
}

// A worker still running when the console stops gets an error rather than waiting for good; work
// handed over before the stop is still done.
TEST_F(StoreThreadTest, WorkAfterStopFailsAtOnceWorkBeforeItIsDone) {
  StoreThread store(module_->connection());
  std::atomic<int> runs{0};
  auto first = runHeld(store, 1, runs);
  ASSERT_TRUE(eventually([&] { return started_.load(); }));
  auto queued = std::async(std::launch::async, [&] {
    QString error;
    return store.Run(insert(2, runs), error);
  });
  ASSERT_TRUE(eventually([&] { return store.Waiting() == 1; }));
  auto stopped = std::async(std::launch::async, [&] { store.Stop(); });
  release_.set_value();
  stopped.get();
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(queued.get());

  using Submit = bool (StoreThread::*)(StoreThread::Work, QString&);
  const std::pair<const char*, Submit> calls[] = {{"Run", &StoreThread::Run},
                                                  {"RunAlone", &StoreThread::RunAlone}};
  for (const auto& [name, submit] : calls) {
    SCOPED_TRACE(name);
    QString error;
    EXPECT_FALSE((store.*submit)(insert(3, runs), error));
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(runs.load(), 2);
  EXPECT_EQ(marks(), QStringLiteral("1,2"));
}

// A Qt connection belongs to the thread that opened it: another thread neither takes it over nor
// closes it while it is in use, and may open it once its thread has closed it.
TEST_F(StoreThreadTest, ConnectionOpenInOneThreadIsLeftToIt) {
  StoreConnection connection;
  AssignConnection(connection, module_->connection());
  std::promise<void> opened;
  std::promise<void> tried;
  std::promise<void> closed;
  auto holder = std::async(std::launch::async, [&] {
    EXPECT_TRUE(connection.open()) << connection.lastError().toStdString();
    opened.set_value();
    tried.get_future().wait();
    QSqlQuery query(connection.database());
    const bool stillWorks =
        connection.isOpen() && query.exec(QStringLiteral("SELECT COUNT(*) FROM MARKS"));
    connection.close();
    closed.set_value();
    return stillWorks;
  });
  opened.get_future().wait();
  EXPECT_FALSE(connection.open());
  EXPECT_FALSE(connection.lastError().isEmpty());
  EXPECT_FALSE(connection.database().isValid());
  connection.close();
  tried.set_value();
  EXPECT_TRUE(holder.get());
  closed.get_future().wait();
  EXPECT_TRUE(connection.open()) << connection.lastError().toStdString();
  connection.close();
}

}  // namespace
}  // namespace dw::test
