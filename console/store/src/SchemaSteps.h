#pragma once

#include <QStringList>

namespace dw {

// One upgrade of the schema by one version (or two, from version 0 or 1).
struct SchemaStep {
  int target = 0;
  // Run in one transaction.
  QStringList statements;
  // Statements that need the first ones committed (data copies, rows of a new table); run in a
  // second transaction together with the version.
  QStringList followUp;
  // Takes the first statements back when the second transaction fails.
  QStringList undo;
  // How many of the first statements create the system table, whose failure has a message of
  // its own; their table is committed before the version is stored in it.
  qsizetype systemTableStatements = 0;
};

// The step that starts from the version; nullptr when there is none.
[[nodiscard]] const SchemaStep* schemaStepFrom(int version);

}  // namespace dw
