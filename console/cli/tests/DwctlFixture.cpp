/*
 * Test helpers that read a file whole and write straight into a data folder's console database.
 * The database is reached through its own Firebird connection, outside any dwctl run.
 */
#include "DwctlFixture.h"

#include <QSqlQuery>
#include <fstream>
#include <iterator>

#include "store/Database.h"
#include "store/SqlSupport.h"

namespace dw::testing {

std::string fileText(const std::filesystem::path& file) {
  // The file is read in binary mode, so the \r\n line ends of exported reports reach the
  // comparisons unchanged.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunOnDatabase(const std::filesystem::path& dataFolder,
                   const std::vector<Statement>& statements) {
  StorageSettings storage;
  storage.path = QString::fromStdString(dataFolder.string());
  // Only the path is set, so the connection goes to the database file in the data folder rather
  // than to a server.
  TFirebirdDataModule module(storage);
  ASSERT_TRUE(module.Connect()) << module.LastError().toStdString();
  {
    // The query is kept in its own scope so that it is destroyed before Disconnect closes the
    // connection it uses.
    QSqlQuery query(module.connection().database());
    for (const Statement& statement : statements) {
      QString error;
      // ASSERT_TRUE ends only this helper at the first failed statement. The statements after it
      // do not run, and the caller's test goes on, marked as failed.
      ASSERT_TRUE(runSql(query, statement.sql, statement.values, error))
          << statement.sql.toStdString() << ": " << error.toStdString();
    }
  }
  module.Disconnect();
}

}  // namespace dw::testing
