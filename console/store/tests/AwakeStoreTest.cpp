#include <gmock/gmock.h>

#include "StoreFixture.h"
#include "store/AwakeStore.h"
#include "store/SqlSupport.h"

namespace dw::test {
namespace {

constexpr DateTime kMinute = 1.0 / (24 * 60);
const DateTime kEvening = encodeDateTime({2026, 12, 14, 18, 0, 0, 0}).value();

class AwakeStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    openAt(TFirebirdDataModule::kCurrentVersion);
    for (const char* name : {"PC01", "PC02"}) {
      exec(QStringLiteral("INSERT INTO COMPUTERS (COMPUTER, DAY1SCHEMEID, DAY2SCHEMEID, "
                          "DAY3SCHEMEID, DAY4SCHEMEID, DAY5SCHEMEID, DAY6SCHEMEID, DAY7SCHEMEID) "
                          "VALUES (?, -1, -1, -1, -1, -1, -1, -1)"),
           {QString::fromLatin1(name)});
    }
  }

  // The stored rows as "COMPUTER minutes-from-the-evening length CAUSE".
  std::vector<std::string> stored() {
    std::vector<std::string> lines;
    for (const AwakeRow& row : LoadAwakeRows(module_->connection()).rows) {
      lines.push_back(row.computer.toStdString() + " " +
                      std::to_string(std::lround((row.start - kEvening) / kMinute)) + " " +
                      std::to_string(std::lround((row.end - row.start) / kMinute)) + " " +
                      row.cause.toStdString());
    }
    return lines;
  }
};

TEST_F(AwakeStoreTest, AStretchThatGrewReplacesItsStoredRowsAndTheNewestEndIsWhereTheNextBegins) {
  StoreThread store(module_->connection());
  TComputerAwake pc1(store, 1);
  TComputerAwake pc2(store, 2);
  EXPECT_EQ(pc1.LastAwakeTime(), 0);
  QString error;
  ASSERT_TRUE(pc1.ImportAwake(
      {{kEvening, kEvening + 3 * kMinute, {"program Updater.exe"}},
       {kEvening + 3 * kMinute, kEvening + 5 * kMinute, {"program Updater.exe", "remote carol"}}},
      error))
      << error.toStdString();
  ASSERT_TRUE(pc2.ImportAwake({{kEvening, kEvening + 10 * kMinute, {"unknown"}}}, error));
  EXPECT_NEAR(pc1.LastAwakeTime(), kEvening + 5 * kMinute, kMinute / 1000);
  // The agent's last stretch has grown since: it comes again and takes the place of the old one.
  ASSERT_TRUE(pc1.ImportAwake(
      {{kEvening + 3 * kMinute, kEvening + 9 * kMinute, {"program Updater.exe", "remote carol"}}},
      error));
  EXPECT_THAT(stored(),
              ::testing::ElementsAre("PC01 0 3 program Updater.exe", "PC02 0 10 unknown",
                                     "PC01 3 6 program Updater.exe", "PC01 3 6 remote carol"));
  // A period takes the stretches that began on its days.
  ReportPeriod tomorrow{QDate(2026, 12, 15), QDate(2026, 12, 15)};
  EXPECT_TRUE(LoadAwakeRows(module_->connection(), tomorrow).rows.empty());
}

TEST_F(AwakeStoreTest, AFailedImportStoresNothing) {
  StoreThread store(module_->connection());
  TComputerAwake pc1(store, 1);
  QString error;
  // The second entry's time lies outside what the database can hold.
  EXPECT_FALSE(pc1.ImportAwake(
      {{kEvening, kEvening + kMinute, {"unknown"}}, {-800000, -800000 + kMinute, {"unknown"}}},
      error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(stored().empty());
  // A cause longer than the column is cut to it, not refused.
  ASSERT_TRUE(pc1.ImportAwake(
      {{kEvening, kEvening + kMinute, {"program " + std::string(400, 'x')}}}, error))
      << error.toStdString();
  EXPECT_EQ(LoadAwakeRows(module_->connection()).rows.at(0).cause.size(), 255);
}

}  // namespace
}  // namespace dw::test
