#pragma once

#include <QString>

#include "shared/uPowerSchemes.h"
#include "store/StoreConnection.h"

namespace dw {

// The power schemes of the SCHEMES table with their tasks.
class TPowerSchemesDB : public TPowerSchemes {
 public:
  // Takes the connection settings of source.
  explicit TPowerSchemesDB(const StoreConnection& source);

  // Rebuilds the list, tasks included, from the database.
  [[nodiscard]] bool LoadSchemes();
  // Inserts new schemes and updates modified ones with their tasks, each scheme in a transaction
  // of its own; the records take the ids their new rows and tasks were given. False with
  // LastError() at the first scheme that could not be written, which is left as it was.
  [[nodiscard]] bool SaveSchemes();
  // Deletes the scheme's tasks and row together.
  [[nodiscard]] bool DeleteScheme(std::int32_t schemeID);

  [[nodiscard]] const QString& LastError() const { return lastError_; }
  [[nodiscard]] StoreConnection& connection() { return connection_; }
  [[nodiscard]] const StoreConnection& connection() const { return connection_; }

 private:
  [[nodiscard]] bool saveScheme(TPowerScheme& scheme, QString& error);

  StoreConnection connection_;
  QString lastError_;
};

}  // namespace dw
