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
  [[nodiscard]] QString marks() {
    return scalar(QStringLiteral("SELECT LIST(N, ',') FROM (SELECT N FROM MARKS ORDER BY N)"))
        .toString();
  }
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
  StoreThread store(module_->ZConnection1());
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> firstRuns{0};
  std::atomic<bool> started{false};
  auto first = std::async(std::launch::async, [&] {
    QString error;
    return store.Run(
        [&](QSqlDatabase& db, QString& e) {
          started = true;
          released.wait();
          return insert(1, firstRuns)(db, e);
        },
        error);
  });
  ASSERT_TRUE(eventually([&] { return started.load(); }));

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
  release.set_value();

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

// Work run alone commits its own transaction and is never run twice.
TEST_F(StoreThreadTest, WorkRunAloneRunsOnce) {
  StoreThread store(module_->ZConnection1());
  std::atomic<int> runs{0};
  QString error;
  EXPECT_FALSE(store.RunAlone(insert(-1, runs), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(runs.load(), 1);
  EXPECT_TRUE(store.Run(insert(4, runs), error)) << error.toStdString();
  EXPECT_EQ(marks(), QStringLiteral("4"));
}

}  // namespace
}  // namespace dw::test
